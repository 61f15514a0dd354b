// The program started a second time with a lab file, while this one works:
// the file is handed over through the real second start, and waits until
// the window is idle. A box open meanwhile answers for the rows it asked
// about; rows the user worked on are replaced only after a question.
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
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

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
        const QString generic = db->field(
            "select pruefkatalog_id from pruefkatalog where benennung1 = 'Externe Kalibrierung (Allgemein)'");
        ASSERT_FALSE(generic.isEmpty());
        db->exec(
            "insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)");
        int id = 1;
        for (const char* ident : {"DC-0001", "DC-0002", "DC-0003"})
            db->exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id, "
                     "intervall, status_id, intern, pruefkatalog_id) values (?, ?, 'Messschieber 150', 1, 1, "
                     "12, 5, 0, ?)",
                     {id++, u(ident), generic.toInt()});
        // This program is the running one: later starts hand their files to it.
        single = std::make_unique<SingleStart>(station::loadOrCreateKey(), &vendrix::answerHandOver,
                                               &vendrix::takeHandedOver);
        ASSERT_EQ(single->claimOrHandOver({}), SingleStart::Outcome::First);
        a = write("A.dat", FileA);
        b = write("B2.dat", FileB);
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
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
    static void closeReports() {
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();
        if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
    }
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
    // Hands B over while the box is open; the later start is told and ends.
    BoxResponder::Rule handOverWhile(std::function<bool(const controls::DialogRequest&)> box,
                                     QVariant answer) {
        return {std::move(box),
                [this] {
                    told = startAgain(b, &turnInTheBox);
                    // Still inside the box: its rows are A's.
                    inTheBox = staged();
                },
                std::move(answer)};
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
    Told told;
    QStringList inTheBox;
};

const QStringList RowsOfB = {"DC-0001 15.12.2026", "DC-0003 15.12.2026", "DC-0002 15.12.2026"};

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
    EXPECT_TRUE(told.ended && told.code == 0) << told.words.toStdString();
    EXPECT_TRUE(
        told.words.contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon und öffnet die Datei "
                              "dort.")))
        << told.words.toStdString();
    EXPECT_EQ(inTheBox, QStringList({"DC-0001 30.11.2026", "DC-0002 30.11.2026", "DC-0003 30.11.2026"}));
    ASSERT_TRUE(settle([&] { return asked(Replace) && controls::Job::runningCount() == 0; }));
    const QStringList afterDelete = {"DC-0001 30.11.2026", "DC-0003 30.11.2026"};
    EXPECT_EQ(whenAsked, afterDelete);
    vtest::flush();
    EXPECT_EQ(staged(), afterDelete) << "\"Nein\" keeps the rows read";
    EXPECT_TRUE(w->PushButtonTransfer->isEnabled());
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
    EXPECT_TRUE(told.ended && told.code == 0) << told.words.toStdString();
    ASSERT_TRUE(settle([&] { return asked(Replace) && controls::Job::runningCount() == 0; }));
    vtest::flush();
    EXPECT_EQ(staged(),
              QStringList({"DC-0001 30.11.2026", "DC-0002 30.11.2026 KS-2.pdf", "DC-0003 30.11.2026"}));
}

TEST_P(HandOverWindow, TheTransferConfirmedInTheOpenQuestionBooksTheRowsItAskedAbout) {
    openA();
    pruefen();
    responder.rules.push_back(handOverWhile(
        [](const controls::DialogRequest& r) {
            return isText(r, "Sie haben keine Kalibrierscheindatei ausgewählt?");
        },
        0));
    w->PushButtonTransfer->click();
    EXPECT_TRUE(told.ended && told.code == 0) << told.words.toStdString();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(booked("DC-0001"), "2026-11-30");
    EXPECT_EQ(booked("DC-0002"), "2026-11-30");
    // The booked rows were the user's work no more: B replaces them unasked,
    // once the transfer's report has gone, and waits for its own check.
    vtest::flush();
    closeReports();
    ASSERT_TRUE(settle([&] { return staged() == RowsOfB && controls::Job::runningCount() == 0; }))
        << staged().join('|').toStdString();
    EXPECT_FALSE(asked(Replace));
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(booked("DC-0001"), "2026-11-30");
}

// B handed over to the idle window, after the user's work on A: asked only
// where that work would go, and "Nein" keeps it.
struct Work {
    const char* name;
    std::function<void(HandOverWindow&)> on; // what the user did with A
    bool asks;
    int answer; // to the question: 0 "Ja", 1 "Nein"
};

TEST_P(HandOverWindow, ReplacingTheUsersWorkAsksFirst) {
    const Work cases[] = {
        {"nur eingelesen", [](HandOverWindow&) {}, false, 0},
        {"geprüft, ersetzt", [](HandOverWindow& t) { t.pruefen(); }, true, 0},
        {"geprüft, behalten", [](HandOverWindow& t) { t.pruefen(); }, true, 1},
        {"Kalibrierschein",
         [](HandOverWindow& t) {
             t.responder.queueAnswer(t.certificate("KS-alle.pdf"));
             t.w->Toolbar11->TBOpenKS->trigger();
             vtest::flush();
         },
         true, 1},
        {"korrigiert",
         [](HandOverWindow& t) {
             t.select("DC-0002");
             ASSERT_TRUE(t.w->PushButton2->isEnabled());
             t.w->EditField3->setText(QStringLiteral("24"));
             t.w->PushButton2->click();
             vtest::flush();
         },
         true, 1},
    };
    for (const Work& c : cases) {
        SCOPED_TRACE(c.name);
        reopen();
        openA();
        c.on(*this);
        const QStringList before = staged();
        const bool transferBefore = w->PushButtonTransfer->isEnabled();
        responder.shown.clear();
        responder.rules.push_back(
            {[](const controls::DialogRequest& r) { return isText(r, Replace); }, {}, c.answer});
        const Told t = startAgain(b, &turnAtTheProgramsLoop);
        EXPECT_TRUE(t.ended && t.code == 0) << t.words.toStdString();
        const bool replaced = !c.asks || c.answer == 0;
        ASSERT_TRUE(settle([&] {
            return controls::Job::runningCount() == 0 && (replaced ? staged() == RowsOfB : asked(Replace));
        })) << staged().join('|').toStdString();
        vtest::flush();
        closeReports();
        EXPECT_EQ(asked(Replace), c.asks);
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

VENDRIX_ON_ALL_BACKENDS(HandOverWindow);

// The start lock names this program's process, like the files beside it
// that are the user's alone, also where new files are made readable for everyone.
TEST(VendrixHandOver, TheStartLockIsTheUsersAlone) {
    const mode_t mask = ::umask(022);
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver);
    ASSERT_EQ(single.claimOrHandOver({}), SingleStart::Outcome::First);
    ::umask(mask);
    const QDir prefs(paths::preferencesFolder());
    const QStringList locks =
        prefs.entryList({QStringLiteral("TarveloVendrix-*.start.lock")}, QDir::Files | QDir::Hidden);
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
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver);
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

// A program that could not connect cannot open the file: the later start
// says so to its user and ends with an error.
TEST(VendrixHandOver, AProgramWithoutDatabaseRefusesTheFileInWords) {
    QFile::remove(vendrix::preferencesFilePath());
    QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    // No database file where the preferences send the program.
    QFile::remove(vtest::prefsFile("tarvelo30.rsd"));
    QFile::remove(vtest::prefsFile("tarvelo30.rsd.000"));
    ASSERT_TRUE(vtest::writeBothPreferences(0, QStringLiteral("K-100"), QString()));
    Fenster1* w = Fenster1::get();
    vtest::flush();
    ASSERT_NE(w->connected, 1);
    SingleStart single(station::loadOrCreateKey(), &vendrix::answerHandOver, &vendrix::takeHandedOver);
    ASSERT_EQ(single.claimOrHandOver({}), SingleStart::Outcome::First);
    QTemporaryDir dir;
    const QString file = writeIn(dir, "B.dat", FileB);
    responder.shown.clear();
    const Told t = startAgain(file, &turnAtTheProgramsLoop);
    EXPECT_TRUE(t.ended);
    EXPECT_EQ(t.code, 1);
    EXPECT_TRUE(t.words.contains(u("TarveloVendrix läuft auf diesem Arbeitsplatz schon, ist aber mit keiner "
                                   "Datenbank verbunden; die Datei wurde nicht geöffnet.")))
        << t.words.toStdString();
    QDeadlineTimer awhile(500);
    settle([&] { return awhile.hasExpired(); });
    EXPECT_TRUE(vtest::texts(responder).isEmpty()) << vtest::texts(responder).join('|').toStdString();
    w->close();
    vtest::flush();
    vendrix::App.reset();
}

} // namespace
