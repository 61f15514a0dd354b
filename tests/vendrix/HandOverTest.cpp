// The program started a second time with a lab file, while this one works:
// the file is handed over through the real second start, and waits until
// the window is idle. A box open meanwhile answers for the rows it asked
// about, a report open is read first; rows the user worked on and that are
// not booked are replaced only after a question. The later start waits and
// says what became of its file.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "core/StationKey.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/HandOver.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/SingleStart.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/prefs/Preferences.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

#include <csignal>
#include <sys/stat.h>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::SingleStart;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

struct Block {
    int id;
    const char* ident;
    const char* datum;
};

// A Decabase file of one order: a block per gauge, its verdict passed.
QByteArray decabaseFile(std::initializer_list<Block> blocks) {
    QStringList all;
    for (const Block& b : blocks)
        all << QStringLiteral("[STAMMDATEN (%1)]").arg(b.id) << u("Identnr=") + u(b.ident)
            << u("Benennung=Messschieber 150") << QStringLiteral("[MESSDATEN (%1)]").arg(b.id)
            << u("Prüfer=Jürgen Weiß") << u("Prüfentscheid=bedingt i.O.") << u("Datum=") + u(b.datum)
            << u("==");
    return vtest::decabaseFile(all);
}

// A lab file of the bytes in the folder.
QString writeIn(const QTemporaryDir& dir, const char* name, const QByteArray& bytes) {
    const QString path = dir.filePath(QLatin1String(name));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

// A: the order as first read. B: the same order sent again, DC-0002 and
// DC-0003 swapped and DC-0001 with a later date.
const QByteArray FileA =
    decabaseFile({{1, "DC-0001", "30.11.2026"}, {2, "DC-0002", "30.11.2026"}, {3, "DC-0003", "30.11.2026"}});
const QByteArray FileB =
    decabaseFile({{1, "DC-0001", "15.12.2026"}, {2, "DC-0003", "15.12.2026"}, {3, "DC-0002", "15.12.2026"}});

// Answers as a user would, and for the box a rule names does something while
// that box is open (its own loop turning), then gives the rule's answer.
class BoxResponder : public controls::RecordingResponder {
  public:
    struct Rule {
        std::function<bool(const controls::DialogRequest&)> box;
        std::function<void()> meanwhile;
        QVariant answer;
    };
    std::deque<Rule> rules;

    QVariant respond(const controls::DialogRequest& request) override {
        for (auto it = rules.begin(); it != rules.end(); ++it) {
            if (!it->box(request)) continue;
            const Rule rule = *it;
            rules.erase(it);
            shown.push_back(request);
            if (rule.meanwhile) rule.meanwhile();
            return rule.answer;
        }
        return RecordingResponder::respond(request);
    }
};

bool isText(const controls::DialogRequest& r, const char* text) {
    return r.text == u(text);
}

const char* const Replace = "Die eingelesenen Daten ersetzen?";

// What a later start told its user, and how it ended.
struct Told {
    bool ended = false;
    int code = -1;
    QString words;
};

// Turns the loop, as the caller's place turns it, until done() holds.
using Turn = std::function<void(const std::function<bool()>&)>;

void turnInTheBox(const std::function<bool()>& done) {
    QTimer tick;
    tick.start(10);
    controls::turnUntil(done, controls::Input::Taken, true);
}

void turnAtTheProgramsLoop(const std::function<bool()>& done) {
    QTimer tick;
    tick.start(10);
    controls::runTheProgramLoopUntil(done);
}

// The program started once more with the file, as "Öffnen mit" starts it.
Told startAgain(const QString& file, const Turn& turn) {
    QProcess p;
    p.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
    p.setArguments({file});
    p.start();
    Told t;
    if (!p.waitForStarted()) return t;
    QDeadlineTimer deadline(90000);
    turn([&] { return p.state() == QProcess::NotRunning || deadline.hasExpired(); });
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished();
        return t;
    }
    t.ended = p.exitStatus() == QProcess::NormalExit;
    t.code = p.exitCode();
    t.words = QString::fromUtf8(p.readAllStandardError());
    return t;
}

// A later start running beside this program, as "Öffnen mit" starts it while
// this one works: what it has said so far, and how it ended.
class LaterStart {
  public:
    explicit LaterStart(const QString& file) {
        p_.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
        p_.setArguments({file});
        p_.start();
        EXPECT_TRUE(p_.waitForStarted());
    }
    ~LaterStart() {
        if (p_.state() == QProcess::NotRunning) return;
        p_.kill();
        p_.waitForFinished();
    }
    LaterStart(const LaterStart&) = delete;
    LaterStart& operator=(const LaterStart&) = delete;
    QString words() {
        words_ += QString::fromUtf8(p_.readAllStandardError());
        return words_;
    }
    bool ended() const { return p_.state() == QProcess::NotRunning; }
    // The end the system asks of it.
    void terminate() { ::kill(static_cast<pid_t>(p_.processId()), SIGTERM); }
    // It has said that its file waits in the running program.
    bool waits() { return words().contains(u("die Datei wartet dort")); }
    // Turns the loop until it has ended (or 90 s have passed), and what it told.
    Told end(const Turn& turn) {
        QDeadlineTimer deadline(90000);
        turn([&] { return ended() || deadline.hasExpired(); });
        Told t;
        if (!ended()) return t;
        t.ended = p_.exitStatus() == QProcess::NormalExit;
        t.code = p_.exitCode();
        t.words = words();
        return t;
    }

  private:
    QProcess p_;
    QString words_;
};

// Turns the loop at the caller's place until the start has said its file
// waits there, or has ended (or 60 s have passed).
bool untilItWaits(LaterStart& later, const Turn& turn) {
    QDeadlineTimer deadline(60000);
    turn([&] { return later.waits() || later.ended() || deadline.hasExpired(); });
    return later.waits();
}

// What a later start says of its file.
const char* const Opens = "TarveloVendrix läuft auf diesem Arbeitsplatz schon und öffnet die Datei dort.";
const char* const Kept = "TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wurde dort nicht "
                         "geöffnet: die eingelesenen Daten wurden behalten.";

// Turns the program's own loop until done() holds or a minute has passed.
bool settle(const std::function<bool()>& done) {
    QDeadlineTimer deadline(60000);
    turnAtTheProgramsLoop([&] { return done() || deadline.hasExpired(); });
    return done();
}

class HandOverWindow : public ::testing::TestWithParam<BackendKind> {
  public:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam(), false);
        ASSERT_TRUE(vtest::writeBothPreferences(static_cast<int>(GetParam()), QStringLiteral("K-100"),
                                                QStringLiteral("<EXPERTMODE>1</EXPERTMODE>")));
        w = Fenster1::get();
        vtest::flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        core().pref_kspath = testenv::freshDir(QStringLiteral("ks-handover"));
        // Three gauges at the lab, on the catalogue every database has for lab files.
        db->exec(
            "insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)");
        ASSERT_NO_FATAL_FAILURE(
            vtest::addLabGaugesOnTheGenericCatalogue(*db, {"DC-0001", "DC-0002", "DC-0003"}, 1));
        // This program is the running one: later starts hand their files to it.
        single = std::make_unique<SingleStart>(station::loadOrCreateKey(), &vendrix::answerHandOver,
                                               &vendrix::takeHandedOver, vendrix::databaseIdentity());
        ASSERT_EQ(single->claimOrHandOver({}), SingleStart::Outcome::First);
        a = write("A.dat", FileA);
        b = write("B2.dat", FileB);
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        later.reset();
        single.reset();
        if (Fenster1::isOpen()) Fenster1::get()->close();
        closeReports();
        vtest::flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }

    QString write(const char* name, const QByteArray& bytes) { return writeIn(dir, name, bytes); }
    // A new run of the window: nothing of the case before is left.
    void reopen() {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(Fenster1::isOpen());
        w = Fenster1::get();
        vtest::flush();
        ASSERT_EQ(w->connected, 1);
        core().pref_kspath = testenv::freshDir(QStringLiteral("ks-handover"));
    }
    static void closeReports() { vtest::closeReportWindows(); }
    // The menu's road to A: the item, the file chosen, the load to its end.
    void openA() {
        emit w->menu->UntitledMenu5->aboutToShow();
        responder.queueAnswer(a);
        w->menu->OpenDecabaseDAT->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        vtest::flush();
        closeReports();
        ASSERT_EQ(staged(), QStringList({"DC-0001 30.11.2026", "DC-0002 30.11.2026", "DC-0003 30.11.2026"}));
    }
    void pruefen() {
        ASSERT_TRUE(w->PushButtonPruefen->isEnabled());
        w->PushButtonPruefen->click();
        ASSERT_TRUE(controls::waitForAllJobs());
        vtest::flush();
        closeReports();
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled()) << vtest::texts(responder).join('|').toStdString();
    }
    void select(const char* ident) {
        for (int row = 0; row < w->ListBox1->listCount(); ++row)
            if (w->ListBox1->cell(row, 0) == u(ident)) {
                w->ListBox1->setListIndex(row);
                vtest::flush();
                return;
            }
        ADD_FAILURE() << "no row " << ident;
    }
    // The certificate file a user keeps for one gauge.
    QString certificate(const char* name) { return write(name, "%PDF-1.4\n%%EOF\n"); }
    // The staged rows of this desk as another desk reads them, by data_id:
    // "ident date" and the certificate, where one is recorded.
    QStringList staged() const {
        QStringList out;
        auto c = db->direct();
        for (auto cur = c->query(
                 "select d.pmidentnr, p.wert, d.kalib_schein from vendrixdaten d left join vendrixdatenpos p "
                 "on "
                 "p.data_id = d.data_id and p.stationkey = d.stationkey and p.benennung = 'Datum' and "
                 "p.sektion = 'MESSDATEN' where d.stationkey = 'desk-a' order by d.data_id");
             !cur.isNil() && !cur.eof(); cur.moveNext())
            out << (cur.text(1) + ' ' + cur.text(2) +
                    (cur.text(3).isEmpty() ? QString() : ' ' + cur.text(3)));
        return out;
    }
    // The check Tarvelo holds for a gauge: the date of its last external calibration.
    QString booked(const char* ident) const {
        return db->field(
            "select max(vorgangdatum) from vorgang v join artikel a on a.artikel_id = v.artikel_id "
            "where a.ident_nr = ? and v.vorgangart_id = 8",
            {u(ident)});
    }
    // Hands B over while the box is open; the later start hears that its
    // file waits, and waits itself.
    BoxResponder::Rule handOverWhile(std::function<bool(const controls::DialogRequest&)> box,
                                     QVariant answer) {
        return {std::move(box),
                [this] {
                    later = std::make_unique<LaterStart>(b);
                    waitedInTheBox = untilItWaits(*later, &turnInTheBox);
                    // Still inside the box: its rows are A's.
                    inTheBox = staged();
                },
                std::move(answer)};
    }
    // "Übertragen" pressed, its question (if any) answered as the responder's rules say.
    void transfer() {
        ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
        w->PushButtonTransfer->click();
        ASSERT_TRUE(controls::waitForAllJobs());
        vtest::flush();
    }
    // The reports of the last job closed as the user closes them, by their OK.
    static void closeReportsByHand() {
        if (vendrix::DialogNotTransferred::isOpen())
            QTest::mouseClick(vendrix::DialogNotTransferred::get()->PushButton1, Qt::LeftButton);
        if (vendrix::DialogStatusTransfer::isOpen())
            QTest::mouseClick(vendrix::DialogStatusTransfer::get()->PushButton1, Qt::LeftButton);
        if (vendrix::DialogStatus::isOpen())
            QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
        vtest::flush();
    }
    // A transfer of file A with DC-0003 refused by the database, a file
    // handed over meanwhile: both reports open, "Nein" answers the question
    // the file will ask.
    void transferLeavingDC3Unbooked() {
        openA();
        pruefen();
        refuseBookingOfDC3();
        responder.rules.push_back(handOverWhile(
            [](const controls::DialogRequest& r) {
                return isText(r, "Sie haben keine Kalibrierscheindatei ausgewählt?");
            },
            0));
        responder.rules.push_back(
            {[](const controls::DialogRequest& r) { return isText(r, Replace); }, {}, 1});
        w->PushButtonTransfer->click();
        ASSERT_TRUE(later);
        ASSERT_TRUE(controls::waitForAllJobs());
        vtest::flush();
        EXPECT_EQ(booked("DC-0001"), "2026-11-30");
        EXPECT_EQ(booked("DC-0003"), "");
        ASSERT_TRUE(vendrix::DialogNotTransferred::isOpen());
        EXPECT_TRUE(vendrix::DialogNotTransferred::get()->text().startsWith(u("DC-0003\t")))
            << vendrix::DialogNotTransferred::get()->text().toStdString();
    }
    // The database refuses to book DC-0003, as a trigger another desk put there does.
    void refuseBookingOfDC3() const {
        if (db->server())
            db->exec("create trigger refuse_dc3 before insert on vorgang for each row if new.artikel_id = 3 "
                     "then signal sqlstate '45000' set message_text = 'kein DC'; end if");
        else
            db->exec("create trigger refuse_dc3 before insert on vorgang when new.artikel_id = 3 "
                     "begin select raise(abort, 'kein DC'); end");
    }
    // A report the user still sees.
    static bool reportsOpen() {
        return (vendrix::DialogStatus::isOpen() && vendrix::DialogStatus::get()->isVisible()) ||
               (vendrix::DialogStatusTransfer::isOpen() &&
                vendrix::DialogStatusTransfer::get()->isVisible()) ||
               (vendrix::DialogNotTransferred::isOpen() && vendrix::DialogNotTransferred::get()->isVisible());
    }
    bool asked(const char* text) const {
        for (const controls::DialogRequest& r : responder.shown)
            if (isText(r, text)) return true;
        return false;
    }

    BoxResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    std::unique_ptr<SingleStart> single;
    QTemporaryDir dir;
    QString a, b;
    Fenster1* w = nullptr;
    std::unique_ptr<LaterStart> later;
    bool waitedInTheBox = false;
    QStringList inTheBox;
};

const QStringList RowsOfB = {"DC-0001 15.12.2026", "DC-0003 15.12.2026", "DC-0002 15.12.2026"};
const QStringList RowsOfA = {"DC-0001 30.11.2026", "DC-0002 30.11.2026", "DC-0003 30.11.2026"};

// The three boxes the issue names, each answered while B waits: the answer
// acts on A's rows, and B is offered once the box has gone.
TEST_P(HandOverWindow, AnOpenBoxAnswersForTheRowsItAskedAbout) {
    openA();
    pruefen();
    select("DC-0002");
    responder.rules.push_back(handOverWhile(
        [](const controls::DialogRequest& r) {
            return isText(r, "Soll das Prüfmittel „DC-0002“ aus den eingelesenen Daten gelöscht werden?");
        },
        0));
    // Asked after the box, with A's rows left as the answer left them: kept.
    QStringList whenAsked;
    responder.rules.push_back({[](const controls::DialogRequest& r) { return isText(r, Replace); },
                               [&] { whenAsked = staged(); }, 1});
    emit w->menu->UntitledMenu2->aboutToShow();
    w->ListBox1->treeWidget()->setFocus();
    ASSERT_TRUE(w->menu->EditClear->isEnabled());
    w->menu->EditClear->trigger();
    ASSERT_TRUE(later);
    // Inside the box the start says the file waits, not that it opens.
    EXPECT_TRUE(waitedInTheBox) << later->words().toStdString();
    EXPECT_FALSE(later->words().contains(u(Opens)));
    EXPECT_EQ(inTheBox, RowsOfA);
    ASSERT_TRUE(settle([&] { return asked(Replace) && controls::Job::runningCount() == 0; }));
    const QStringList afterDelete = {"DC-0001 30.11.2026", "DC-0003 30.11.2026"};
    EXPECT_EQ(whenAsked, afterDelete);
    vtest::flush();
    EXPECT_EQ(staged(), afterDelete) << "\"Nein\" keeps the rows read";
    EXPECT_TRUE(w->PushButtonTransfer->isEnabled());
    // "Nein": the start says its file was not opened, and why.
    const Told told = later->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(told.ended && told.code == 1) << told.words.toStdString();
    EXPECT_TRUE(told.words.contains(u(Kept))) << told.words.toStdString();
}

TEST_P(HandOverWindow, TheCertificateChosenInTheOpenDialogIsRecordedOnItsGauge) {
    openA();
    pruefen();
    const QString pdf = certificate("KS-2.pdf");
    // One file for one gauge.
    if (w->CheckBox2->isChecked()) w->CheckBox2->click();
    ASSERT_FALSE(w->CheckBox2->isChecked());
    select("DC-0002");
    responder.rules.push_back(handOverWhile(
        [](const controls::DialogRequest& r) { return r.kind == controls::DialogKind::OpenFile; }, pdf));
    responder.rules.push_back({[](const controls::DialogRequest& r) { return isText(r, Replace); }, {}, 1});
    w->menu->DateiKalibrierscheinoeffnen->trigger();
    ASSERT_TRUE(later);
    EXPECT_TRUE(waitedInTheBox) << later->words().toStdString();
    ASSERT_TRUE(settle([&] { return asked(Replace) && controls::Job::runningCount() == 0; }));
    vtest::flush();
    EXPECT_EQ(staged(),
              QStringList({"DC-0001 30.11.2026", "DC-0002 30.11.2026 KS-2.pdf", "DC-0003 30.11.2026"}));
    EXPECT_TRUE(later->end(&turnAtTheProgramsLoop).words.contains(u(Kept)));
}

// The transfer's reports tell what it did: a file handed over during the
// transfer waits until the user has closed them, and every row booked, it
// replaces them unasked.
TEST_P(HandOverWindow, TheTransferConfirmedInTheOpenQuestionBooksTheRowsItAskedAbout) {
    openA();
    pruefen();
    responder.rules.push_back(handOverWhile(
        [](const controls::DialogRequest& r) {
            return isText(r, "Sie haben keine Kalibrierscheindatei ausgewählt?");
        },
        0));
    w->PushButtonTransfer->click();
    ASSERT_TRUE(later);
    EXPECT_TRUE(waitedInTheBox) << later->words().toStdString();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(booked("DC-0001"), "2026-11-30");
    EXPECT_EQ(booked("DC-0002"), "2026-11-30");
    vtest::flush();
    ASSERT_TRUE(vendrix::DialogStatusTransfer::isOpen());
    // A while later the report still stands, over A's rows.
    QDeadlineTimer awhile(1500);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_TRUE(vendrix::DialogStatusTransfer::isOpen() && vendrix::DialogStatusTransfer::get()->isVisible());
    EXPECT_EQ(staged(), RowsOfA);
    EXPECT_FALSE(later->ended()) << later->words().toStdString();
    closeReportsByHand();
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
    EXPECT_FALSE(asked(Replace));
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(booked("DC-0001"), "2026-11-30");
    const Told told = later->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(told.ended && told.code == 0) << told.words.toStdString();
    EXPECT_TRUE(told.words.contains(u(Opens))) << told.words.toStdString();
}

// A row the database refused is told in "Nicht übertragen": the file handed
// over waits for both reports, then asks, since that row would go unbooked.
TEST_P(HandOverWindow, ARowLeftUnbookedIsToldBeforeTheHandedFileAsksForIt) {
    ASSERT_NO_FATAL_FAILURE(transferLeavingDC3Unbooked());
    // One report closed, the other still open: the file waits on.
    QTest::mouseClick(vendrix::DialogNotTransferred::get()->PushButton1, Qt::LeftButton);
    QDeadlineTimer awhile(1500);
    settle([&] { return awhile.hasExpired(); });
    ASSERT_TRUE(vendrix::DialogStatusTransfer::isOpen());
    EXPECT_FALSE(asked(Replace));
    EXPECT_FALSE(later->ended());
    closeReportsByHand();
    ASSERT_TRUE(settle([&] { return asked(Replace); }));
    vtest::flush();
    EXPECT_EQ(staged(), RowsOfA) << "\"Nein\" keeps the row left unbooked";
    EXPECT_TRUE(later->end(&turnAtTheProgramsLoop).words.contains(u(Kept)));
    db->exec("drop trigger refuse_dc3");
}

// "Ergebnis der Übertragung" closed first: "Nicht übertragen", still open,
// keeps the handed file waiting on its own.
TEST_P(HandOverWindow, NichtUebertragenAloneKeepsTheHandedFileWaiting) {
    ASSERT_NO_FATAL_FAILURE(transferLeavingDC3Unbooked());
    ASSERT_TRUE(vendrix::DialogStatusTransfer::isOpen());
    QTest::mouseClick(vendrix::DialogStatusTransfer::get()->PushButton1, Qt::LeftButton);
    QDeadlineTimer awhile(1500);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_FALSE(vendrix::DialogStatusTransfer::isOpen() &&
                 vendrix::DialogStatusTransfer::get()->isVisible());
    ASSERT_TRUE(vendrix::DialogNotTransferred::isOpen() && vendrix::DialogNotTransferred::get()->isVisible());
    EXPECT_FALSE(asked(Replace));
    EXPECT_FALSE(later->ended());
    closeReportsByHand();
    ASSERT_TRUE(settle([&] { return asked(Replace); }));
    vtest::flush();
    EXPECT_EQ(staged(), RowsOfA);
    EXPECT_TRUE(later->end(&turnAtTheProgramsLoop).words.contains(u(Kept)));
    db->exec("drop trigger refuse_dc3");
}

// "Status der Prüfung" tells what the check found: a file handed over while
// the check runs waits until the user has closed it, then asks.
TEST_P(HandOverWindow, TheChecksStatusIsReadBeforeTheHandedFileAsks) {
    openA();
    responder.rules.push_back({[](const controls::DialogRequest& r) { return isText(r, Replace); }, {}, 0});
    ASSERT_TRUE(w->PushButtonPruefen->isEnabled());
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    // Handed over while the check runs or while its status shows.
    later = std::make_unique<LaterStart>(b);
    ASSERT_TRUE(untilItWaits(*later, &turnAtTheProgramsLoop)) << later->words().toStdString();
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    QDeadlineTimer awhile(1500);
    settle([&] { return awhile.hasExpired(); });
    ASSERT_TRUE(vendrix::DialogStatus::isOpen() && vendrix::DialogStatus::get()->isVisible());
    EXPECT_EQ(staged(), RowsOfA);
    EXPECT_FALSE(asked(Replace));
    closeReportsByHand();
    // Checked rows: asked, and "Ja" replaces them.
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }));
    EXPECT_TRUE(asked(Replace));
    const Told told = later->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(told.ended && told.code == 0) << told.words.toStdString();
    EXPECT_TRUE(told.words.contains(u(Opens)));
}

// Two files handed over while a box is open: the later one is opened, and
// the start of the one it replaced hears so.
TEST_P(HandOverWindow, AFileReplacedByALaterOneIsToldSoToItsStart) {
    openA();
    const QString c = write("C.dat", decabaseFile({{1, "DC-0001", "01.12.2026"},
                                                   {2, "DC-0002", "01.12.2026"},
                                                   {3, "DC-0003", "01.12.2026"}}));
    std::unique_ptr<LaterStart> second;
    select("DC-0002");
    responder.rules.push_back(
        {[](const controls::DialogRequest& r) {
             return isText(r, "Soll das Prüfmittel „DC-0002“ aus den eingelesenen Daten gelöscht werden?");
         },
         [&] {
             later = std::make_unique<LaterStart>(b);
             waitedInTheBox = untilItWaits(*later, &turnInTheBox);
             second = std::make_unique<LaterStart>(c);
             EXPECT_TRUE(untilItWaits(*second, &turnInTheBox)) << second->words().toStdString();
         },
         1});
    emit w->menu->UntitledMenu2->aboutToShow();
    w->ListBox1->treeWidget()->setFocus();
    ASSERT_TRUE(w->menu->EditClear->isEnabled());
    w->menu->EditClear->trigger();
    ASSERT_TRUE(later && second);
    EXPECT_TRUE(waitedInTheBox);
    const Told first = later->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(first.ended && first.code == 1) << first.words.toStdString();
    EXPECT_TRUE(first.words.contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei wurde "
                                       "dort nicht geöffnet, weil ihm danach die Datei %1 übergeben wurde.")
                                         .arg(QDir::toNativeSeparators(c))))
        << first.words.toStdString();
    EXPECT_FALSE(first.words.contains(u(Opens)));
    const Told last = second->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(last.ended && last.code == 0) << last.words.toStdString();
    EXPECT_TRUE(last.words.contains(u(Opens)));
    const QStringList rowsOfC = {"DC-0001 01.12.2026", "DC-0002 01.12.2026", "DC-0003 01.12.2026"};
    ASSERT_TRUE(settle([&] { return staged() == rowsOfC && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
    // B was never opened over it.
    QDeadlineTimer awhile(1000);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_EQ(staged(), rowsOfC);
}

// The Voreinstellungen window takes the user's input over the main window:
// a file handed over meanwhile waits until it is closed.
TEST_P(HandOverWindow, AFileWaitsWhileVoreinstellungenIsOpen) {
    openA();
    w->menu->BearbeitenVoreinstellungen->trigger();
    ASSERT_TRUE(vendrix::Preferences::get()->isVisible());
    later = std::make_unique<LaterStart>(b);
    EXPECT_TRUE(untilItWaits(*later, &turnAtTheProgramsLoop)) << later->words().toStdString();
    QDeadlineTimer awhile(1000);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_EQ(staged(), RowsOfA);
    EXPECT_FALSE(later->ended());
    QTest::mouseClick(vendrix::Preferences::get()->PushButton2, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
    EXPECT_TRUE(later->end(&turnAtTheProgramsLoop).words.contains(u(Opens)));
}

// A later start that waits for the running program's window ends when the
// system asks it to, saying that its file waits there; the file is opened
// there once the window lets it.
TEST_P(HandOverWindow, AWaitingStartEndsOnTermAndSaysItsFileWaits) {
    openA();
    w->menu->BearbeitenVoreinstellungen->trigger();
    ASSERT_TRUE(vendrix::Preferences::get()->isVisible());
    later = std::make_unique<LaterStart>(b);
    ASSERT_TRUE(untilItWaits(*later, &turnAtTheProgramsLoop)) << later->words().toStdString();
    later->terminate();
    const Told t = later->end(&turnAtTheProgramsLoop);
    ASSERT_TRUE(t.ended) << "the waiting start did not end on TERM: " << later->words().toStdString();
    EXPECT_TRUE(t.words.trimmed().endsWith(u("die Datei wartet dort, bis die offenen Fenster und Arbeiten "
                                             "beendet sind.")))
        << t.words.toStdString();
    EXPECT_EQ(staged(), RowsOfA);
    QTest::mouseClick(vendrix::Preferences::get()->PushButton2, Qt::LeftButton);
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
}

// A name the window cannot open as a transfer file: the window says why, and
// the start says it was not opened, never that it opens there.
TEST_P(HandOverWindow, AFileThatIsNotThereOrNoFileIsNotSaidToOpen) {
    const QString missing = dir.filePath(QStringLiteral("fehlt.dat"));
    const QString folder = dir.filePath(QStringLiteral("Ordner.dat"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString notes = write("notizen.txt", "Bitte DC-0002 zuerst.\n");
    const struct {
        QString file;
        QString start;  // what the start says
        QString window; // the window's box
    } cases[] = {
        {missing,
         u("TarveloVendrix läuft auf diesem Arbeitsplatz schon; die Datei %1 wurde nicht gefunden.")
             .arg(QDir::toNativeSeparators(missing)),
         u("Die Datei %1 wurde nicht gefunden.").arg(QDir::toNativeSeparators(missing))},
        {folder,
         u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, kann %1 aber nicht öffnen: der Name ist der "
           "eines Ordners, nicht einer Datei.")
             .arg(QDir::toNativeSeparators(folder)),
         u("TarveloVendrix kann %1 nicht öffnen: der Name ist der eines Ordners, nicht einer Datei.")
             .arg(QDir::toNativeSeparators(folder))},
        {notes,
         u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, hat die Datei aber nicht geöffnet; sein "
           "Fenster "
           "sagt, warum."),
         u("Die Datei %1 ist keine Transferdatei, die TarveloVendrix öffnen kann.")
             .arg(QDir::toNativeSeparators(notes))},
        // An empty name names no file: said so, with the way to open one.
        {QString(),
         u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, hat die Datei aber nicht geöffnet; sein "
           "Fenster sagt, warum."),
         u("TarveloVendrix wurde keine Datei übergeben, nur ein leerer Name. Öffnen Sie die Transferdatei "
           "mit "
           "„Ablage“ > „Transferdatei öffnen“ oder ziehen Sie sie auf das Fenster.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        responder.shown.clear();
        const Told t = startAgain(c.file, &turnAtTheProgramsLoop);
        EXPECT_TRUE(t.ended && t.code == 1) << t.words.toStdString();
        EXPECT_TRUE(t.words.contains(c.start)) << t.words.toStdString();
        EXPECT_FALSE(t.words.contains(u(Opens)));
        EXPECT_TRUE(vtest::texts(responder).contains(c.window))
            << vtest::texts(responder).join('|').toStdString();
    }
    EXPECT_EQ(staged(), QStringList());
}

// B handed over to the idle window, after the user's work on A: asked only
// where that work would go (rows a transfer booked are in the database), and
// "Nein" keeps it.
struct Work {
    const char* name;
    std::function<void(HandOverWindow&)> on; // what the user did with A
    bool asks;
    int answer;       // to the question: 0 "Ja", 1 "Nein"
    const char* work; // what the question says was done with them
};

// A TRVXML order whose file names the certificate of its one gauge, loaded
// through the menu in place of A, and its row chosen: the field shows the
// file's own certificate, which the file brings back.
void loadCertifiedByTheLab(HandOverWindow& t) {
    const QString path = t.write(
        "labor.xml",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT><HEAD><VERSION>1000</VERSION>"
        "<ORDERNO>A-17</ORDERNO><CUSTOMERNO>K-100</CUSTOMERNO><DATE>2026-12-01</DATE></HEAD><BODY><GAGE>"
        "<GAGEDATA><GAGEID>1</GAGEID><IDENTNO>DC-0001</IDENTNO><GAGETYPE>1</GAGETYPE><INSPCATALOG>NA"
        "</INSPCATALOG><CERTIFICATEID>KS-Labor.pdf</CERTIFICATEID><INSPECTOR>NA</INSPECTOR><RESULT>1"
        "</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA></INSPDATA></GAGE></BODY></ROOT>\n");
    t.certificate("KS-Labor.pdf");
    t.responder.queueAnswer(path);
    emit t.w->menu->UntitledMenu5->aboutToShow();
    t.w->menu->OpenTRVXML->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    vtest::flush();
    t.closeReports();
    ASSERT_EQ(t.staged(), QStringList{"DC-0001  KS-Labor.pdf"})
        << vtest::texts(t.responder).join('|').toStdString();
    // A certificate for each gauge: the field shows the chosen row's.
    if (t.w->CheckBox2->isChecked()) t.w->CheckBox2->click();
    ASSERT_FALSE(t.w->CheckBox2->isChecked());
    t.select("DC-0001");
    ASSERT_EQ(t.w->EditField2->text(), u("KS-Labor.pdf"));
}

void certificateForAll(HandOverWindow& t) {
    t.responder.queueAnswer(t.certificate("KS-alle.pdf"));
    t.w->Toolbar11->TBOpenKS->trigger();
    vtest::flush();
}

void correctDC2(HandOverWindow& t) {
    t.select("DC-0002");
    ASSERT_TRUE(t.w->PushButton2->isEnabled());
    t.w->EditField3->setText(QStringLiteral("24"));
    t.w->PushButton2->click();
    vtest::flush();
}

// Checked and transferred, the reports read and closed.
void checkAndTransfer(HandOverWindow& t) {
    t.pruefen();
    t.transfer();
    t.closeReportsByHand();
}

TEST_P(HandOverWindow, ReplacingTheUsersWorkAsksFirst) {
    const char* const checked = "Die eingelesenen Daten wurden geprüft";
    const Work cases[] = {
        {"nur eingelesen", [](HandOverWindow&) {}, false, 0, ""},
        // Only loaded: the certificate the file named comes back with it.
        {"Kalibrierschein der Datei", loadCertifiedByTheLab, false, 0, ""},
        {"geprüft, ersetzt", [](HandOverWindow& t) { t.pruefen(); }, true, 0, checked},
        {"geprüft, behalten", [](HandOverWindow& t) { t.pruefen(); }, true, 1, checked},
        {"Kalibrierschein", certificateForAll, true, 1,
         "Die eingelesenen Daten wurden mit Kalibrierscheinen versehen"},
        {"korrigiert", correctDC2, true, 1, "Die eingelesenen Daten wurden korrigiert"},
        {"korrigiert, Kalibrierschein, geprüft",
         [](HandOverWindow& t) {
             correctDC2(t);
             certificateForAll(t);
             t.pruefen();
         },
         true, 1, "Die eingelesenen Daten wurden geprüft, korrigiert und mit Kalibrierscheinen versehen"},
        // Every row booked: nothing unbooked would be lost.
        {"Kalibrierschein, alle übertragen",
         [](HandOverWindow& t) {
             certificateForAll(t);
             checkAndTransfer(t);
         },
         false, 0, ""},
        {"korrigiert, alle übertragen",
         [](HandOverWindow& t) {
             correctDC2(t);
             checkAndTransfer(t);
         },
         false, 0, ""},
        // DC-0003 refused by the database: left unbooked, the user's still.
        {"übertragen, einer abgelehnt",
         [](HandOverWindow& t) {
             t.refuseBookingOfDC3();
             checkAndTransfer(t);
             t.db->exec("drop trigger refuse_dc3");
         },
         true, 1, checked},
        // The same file loaded again over the user's work: the rows are the
        // file's as it stands, whatever was done to the earlier ones.
        {"korrigiert, dann dieselbe Datei neu eingelesen",
         [](HandOverWindow& t) {
             correctDC2(t);
             t.openA();
         },
         false, 0, ""},
        {"übertragen, einer abgelehnt, dann dieselbe Datei neu eingelesen",
         [](HandOverWindow& t) {
             t.refuseBookingOfDC3();
             checkAndTransfer(t);
             t.db->exec("drop trigger refuse_dc3");
             t.openA();
         },
         false, 0, ""},
    };
    for (const Work& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        // A transfer before put the gauges in use; they are at the lab again.
        db->exec("update artikel set status_id = 5");
        openA();
        c.on(*this);
        ASSERT_FALSE(reportsOpen());
        const QStringList before = staged();
        const bool transferBefore = w->PushButtonTransfer->isEnabled();
        responder.shown.clear();
        responder.rules.push_back(
            {[](const controls::DialogRequest& r) { return isText(r, Replace); }, {}, c.answer});
        const Told t = startAgain(b, &turnAtTheProgramsLoop);
        const bool replaced = !c.asks || c.answer == 0;
        EXPECT_TRUE(t.ended && t.code == (replaced ? 0 : 1)) << t.words.toStdString();
        EXPECT_TRUE(t.words.contains(u(replaced ? Opens : Kept))) << t.words.toStdString();
        ASSERT_TRUE(settle([&] {
            return controls::Job::runningCount() == 0 && (replaced ? staged() == RowsOfB : asked(Replace));
        })) << staged().join('|').toStdString();
        vtest::flush();
        closeReports();
        EXPECT_EQ(asked(Replace), c.asks);
        for (const controls::DialogRequest& r : responder.shown) {
            if (!isText(r, Replace)) continue;
            EXPECT_EQ(r.explanation, u("TarveloVendrix wurde die Datei %1 übergeben. %2; ersetzt die Datei "
                                       "sie, geht diese Arbeit verloren.")
                                         .arg(QDir::toNativeSeparators(b), u(c.work)));
        }
        if (replaced) {
            EXPECT_EQ(staged(), RowsOfB);
            // B waits for its own check before it may be booked.
            EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
        } else {
            EXPECT_EQ(staged(), before);
            EXPECT_EQ(w->PushButtonTransfer->isEnabled(), transferBefore);
        }
        responder.rules.clear();
    }
}

// A file handed over and checked, then its gauge DC-0003 deleted at another
// desk and a gauge NEU-0003 added under its id and sent out: "Übertragen"
// books the other rows and names DC-0003 as not transferred; NEU-0003
// carries nothing of the lab's.
TEST_P(HandOverWindow, AHandedFileBooksNothingOntoAGaugeThatTookItsGaugesId) {
    later = std::make_unique<LaterStart>(b);
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
    closeReportsByHand();
    EXPECT_TRUE(later->end(&turnAtTheProgramsLoop).words.contains(u(Opens)));
    pruefen();
    db->exec("delete from artikel where artikel_id = 3");
    db->exec(
        "insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id, intervall,"
        " status_id, intern, pruefkatalog_id, nextkal) values (3, 'NEU-0003', 'Messschieber 150', 1, 1,"
        " 12, 5, 0, 1, '2031-01-31')");
    responder.rules.push_back({[](const controls::DialogRequest& r) {
                                   return isText(r, "Sie haben keine Kalibrierscheindatei ausgewählt?");
                               },
                               {},
                               0});
    transfer();
    EXPECT_EQ(booked("DC-0001"), "2026-12-15");
    EXPECT_EQ(booked("DC-0002"), "2026-12-15");
    EXPECT_EQ(booked("NEU-0003"), "");
    EXPECT_EQ(db->field("select count(*) from vorgang where artikel_id = 3"), "0");
    EXPECT_EQ(db->field("select status_id from artikel where artikel_id = 3"), "5");
    EXPECT_EQ(db->field("select nextkal from artikel where artikel_id = 3"), "2031-01-31");
    ASSERT_TRUE(vendrix::DialogNotTransferred::isOpen());
    const QString told = vendrix::DialogNotTransferred::get()->text();
    EXPECT_TRUE(told.startsWith(u("DC-0003\t")) && told.contains(u("NEU-0003")) && !told.contains("DC-0001"))
        << told.toStdString();
    EXPECT_EQ(staged(), RowsOfB);
}

VENDRIX_ON_ALL_BACKENDS(HandOverWindow);

// The start lock names this program's process, like the files beside it
// that are the user's alone, also where new files are made readable for everyone.
TEST(VendrixHandOver, TheStartLockIsTheUsersAlone) {
    const QDir prefs(paths::preferencesFolder());
    const auto startLocks = [&prefs] {
        return prefs.entryList({QStringLiteral("TarveloVendrix-*.start.lock")}, QDir::Files | QDir::Hidden);
    };
    // A program killed by an earlier test leaves its lock behind; this
    // claim's lock must be one made now.
    for (const QString& old : startLocks())
        QFile::remove(prefs.filePath(old));
    const mode_t mask = ::umask(022);
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver,
                       vendrix::databaseIdentity());
    ASSERT_EQ(single.claimOrHandOver({}), SingleStart::Outcome::First);
    ::umask(mask);
    const QStringList locks = startLocks();
    ASSERT_EQ(locks.size(), 1) << locks.join(' ').toStdString();
    EXPECT_EQ(QFile::permissions(prefs.filePath(locks.first())) &
                  (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                   QFileDevice::WriteOther),
              QFileDevice::Permissions());
}

// The running program stopped (a debugger, a machine under load) while a
// later start waits: that start gives up and says so, and its file is never
// opened, also once the program goes on.
TEST(VendrixHandOver, AFileWhoseStartGaveUpIsNeverOpened) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"), QString()));
    Fenster1* w = Fenster1::get();
    vtest::flush();
    ASSERT_EQ(w->connected, 1);
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver,
                       vendrix::databaseIdentity());
    ASSERT_EQ(single.claimOrHandOver({}), SingleStart::Outcome::First);
    QTemporaryDir dir;
    const QString file = writeIn(dir, "B.dat", FileB);
    QFile::remove(logFilePath());
    // This program's loop stands still while the later start waits.
    QProcess second;
    second.setProgram(QStringLiteral(TARVELO_BIN_DIR "/TarveloVendrix"));
    second.setArguments({file});
    second.start();
    ASSERT_TRUE(second.waitForStarted());
    ASSERT_TRUE(second.waitForFinished(120000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(second.readAllStandardError())
            .contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, antwortet aber nicht.")));
    // Going on, it finds the start's files and the start gone.
    const auto logged = [] {
        QFile log(logFilePath());
        return log.open(QIODevice::ReadOnly) && log.readAll().contains("gave up before it heard");
    };
    EXPECT_TRUE(settle(logged));
    QDeadlineTimer awhile(1000);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    EXPECT_EQ(db.field("select count(*) from vendrixdaten"), "0");
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    w->close();
    vtest::flush();
}

// One station key on two databases is two programs: a program that works on
// a server's database takes no file of a later start whose preferences now
// name the file; that start works on the file itself and stages it there.
TEST(VendrixHandOver, AFileGoesOnlyToTheProgramOnItsDatabase) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    vtest::Database db(BackendKind::SqliteFile);
    App.pref_hostip = QStringLiteral("127.0.0.1");
    App.pref_portnumber = QStringLiteral("3306");
    App.pref_databasename = QStringLiteral("tarvelo");
    App.pref_databaseuser = QStringLiteral("tarvelo");
    App.pref_databasepasswd = QStringLiteral("NA");
    ASSERT_TRUE(vtest::writeBothPreferences(2, QStringLiteral("K-100"), QString()));
    const QString key = station::loadOrCreateKey();
    QStringList handed;
    SingleStart onTheServer(
        key, [](const QStringList&) { return SingleStart::Answer::Take; },
        [&handed](const QStringList& files, const SingleStart::Tell& tell) {
            handed << files;
            if (tell) tell(SingleStart::Fate::Opened, QString());
        },
        vendrix::databaseIdentity());
    ASSERT_EQ(onTheServer.claimOrHandOver({}), SingleStart::Outcome::First);
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"),
                                            QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));

    LaterStart onTheFile(vtest::decabaseFixture("three.dat"));
    QDeadlineTimer nextLook(0);
    int staged = 0;
    settle([&] {
        if (!handed.isEmpty() || onTheFile.ended()) return true;
        if (!nextLook.hasExpired()) return false;
        nextLook.setRemainingTime(200);
        staged = db.field("select count(*) from vendrixdaten where stationkey = ?", {key}).toInt();
        return staged > 0;
    });
    EXPECT_EQ(handed, QStringList());
    EXPECT_FALSE(onTheFile.ended()) << onTheFile.words().toStdString();
    EXPECT_GT(staged, 0);
    // A start after it on the file hands its file to the program on the file,
    // never to the one on the server that listened first.
    LaterStart alsoOnTheFile(vtest::decabaseFixture("three.dat"));
    settle([&] { return !handed.isEmpty() || alsoOnTheFile.ended() || alsoOnTheFile.waits(); });
    EXPECT_EQ(handed, QStringList());
    EXPECT_TRUE(alsoOnTheFile.ended() || alsoOnTheFile.waits()) << alsoOnTheFile.words().toStdString();
    alsoOnTheFile.terminate();
    alsoOnTheFile.end(&turnAtTheProgramsLoop);
    onTheFile.terminate();
    const Told t = onTheFile.end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(t.ended) << t.words.toStdString();
    EXPECT_EQ(handed, QStringList());
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
}

// A program that could not connect cannot open the file. A start while its
// connect still shows a box hears that the file waits there; once the box
// is answered, the program's window says it cannot open it, and so does the
// later start, which ends with an error; a start at the idle program too.
TEST(VendrixHandOver, AProgramWithoutDatabaseRefusesTheFileInWords) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    BoxResponder responder;
    controls::ScopedResponder scope(&responder);
    // No database file where the preferences send the program.
    QFile::remove(vtest::prefsFile("tarvelo30.rsd"));
    QFile::remove(vtest::prefsFile("tarvelo30.rsd.000"));
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"), QString()));
    QTemporaryDir dir;
    const QString file = writeIn(dir, "B.dat", FileB);
    const QString refused = u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, ist aber mit keiner "
                              "Datenbank verbunden; die Datei wurde nicht geöffnet.");
    const QString inTheWindow = u("Die Datei %1 wurde nicht geöffnet: TarveloVendrix ist mit keiner "
                                  "Datenbank verbunden.")
                                    .arg(QDir::toNativeSeparators(file));
    // As the program starts: it listens before its window connects.
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver,
                       vendrix::databaseIdentity());
    ASSERT_EQ(single.claimOrHandOver({}), SingleStart::Outcome::First);
    std::unique_ptr<LaterStart> later;
    bool waited = false;
    // The connect's first box, answered once the later start has heard from this program.
    responder.rules.push_back({[](const controls::DialogRequest&) { return true; },
                               [&] {
                                   later = std::make_unique<LaterStart>(file);
                                   waited = untilItWaits(*later, &turnInTheBox);
                               },
                               0});
    Fenster1* w = nullptr;
    {
        const controls::EndHold starting;
        w = Fenster1::get();
    }
    ASSERT_NE(w->connected, 1);
    ASSERT_TRUE(later);
    EXPECT_TRUE(waited) << later->words().toStdString();
    Told t = later->end(&turnAtTheProgramsLoop);
    EXPECT_TRUE(t.ended && t.code == 1) << t.words.toStdString();
    EXPECT_TRUE(t.words.contains(refused)) << t.words.toStdString();
    EXPECT_FALSE(t.words.contains(u("antwortet aber nicht")));
    EXPECT_TRUE(vtest::texts(responder).contains(inTheWindow))
        << vtest::texts(responder).join('|').toStdString();

    responder.shown.clear();
    t = startAgain(file, &turnAtTheProgramsLoop);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.code, 1);
    EXPECT_TRUE(t.words.contains(refused)) << t.words.toStdString();
    EXPECT_EQ(vtest::texts(responder), QStringList({inTheWindow}))
        << vtest::texts(responder).join('|').toStdString();
    w->close();
    vtest::flush();
    vendrix::App.reset();
}

} // namespace
