// The background rating job over the whole database, on every back-end.
#include "RatingDb.h"
#include "support/ShownGauges.h"

#include "certificates/Status2.h"
#include "controls/JobTestHelper.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/StatementGroup.h"
#include "db/SqliteConnection.h"
#include "mainwindow/Window1.h"
#include "measurement/ClassStartRating.h"
#include "measurement/ops/Rating.h"
#include "support/DeadlockingDesk.h"
#include "support/HeldRow.h"
#include "support/OtherProgram.h"
#include "support/StepPatience.h"
#include "support/TestEnv.h"
#include "transactions/TransactionHandlers.h"
#include "transactions/wizzard12.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <thread>

using rating_test::examplePositions;
using rating_test::Pos;
using rating_test::RatingDb;
using testenv::DeadlockingDesk;

namespace {

// Records every show and hide of the two progress windows, in order.
class WindowLog : public QObject {
  public:
    WindowLog() { qApp->installEventFilter(this); }
    ~WindowLog() override { qApp->removeEventFilter(this); }
    QStringList events;

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        const QString name = o->objectName();
        if ((e->type() == QEvent::Show || e->type() == QEvent::Hide) && o->isWidgetType() &&
            (name == QLatin1String("Status2") || name == QLatin1String("Status4")))
            events << name +
                          (e->type() == QEvent::Show ? QStringLiteral(" shown") : QStringLiteral(" closed"));
        return false;
    }
};

// Every text the labels of the rating's two windows paint, as
// "Status2: text", each once a run of the same text ends.
class PaintedWords : public QObject {
  public:
    PaintedWords() { qApp->installEventFilter(this); }
    ~PaintedWords() override { qApp->removeEventFilter(this); }
    QStringList words() const { return words_; }

  protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Paint) return false;
        const auto* label = qobject_cast<QLabel*>(o);
        if (!label) return false;
        const QString name = label->window()->objectName();
        if (name != QLatin1String("Status2") && name != QLatin1String("Status4")) return false;
        const QString said = name + QStringLiteral(": ") + label->text();
        if (words_.isEmpty() || words_.last() != said) words_ << said;
        return false;
    }

  private:
    QStringList words_;
};

class RatingJob : public RatingDb {
  protected:
    void runJob(int mode) {
        App.ratingtype = mode;
        ASSERT_TRUE(ClassStartRating::start());
        ASSERT_TRUE(controls::waitForAllJobs());
    }
    // The two failing checks of gauges 1 and 2 rated in linear mode, their
    // gauges and index rows with them, and nothing said.
    void expectBothChecksRatedWithoutABox() {
        EXPECT_EQ(vorgangRating(10), "80");
        EXPECT_EQ(vorgangRating(12), "60");
        EXPECT_EQ(gauge(1), "80|80|10");
        EXPECT_EQ(gauge(2), "60|60|12");
        EXPECT_EQ((QStringList{indexRow(1, 15), indexRow(1, 16), indexRow(2, 15), indexRow(2, 16)}),
                  (QStringList{"020", "20", "040", "40"}));
        EXPECT_EQ(storedMode(), "0");
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
    }
    QString names(int id) {
        trvdb::Cursor c = otherDesk().query(
            QStringLiteral("select user_erstellt, user_geaendert from artikel where artikel_id = ?"), {id});
        return (c.isNull(1) ? QStringLiteral("<null>") : c.text(1)) + QLatin1Char('|') +
               (c.isNull(2) ? QStringLiteral("<null>") : c.text(2));
    }
};
TARVELO_ON_ALL_BACKENDS(RatingJob);

// Five counted steps: "lost" of them failed, the rest passed.
std::vector<Pos> failing(int lost) {
    std::vector<Pos> p;
    for (int i = 0; i < 5; ++i)
        p.push_back({0, "", i < lost ? "-" : "X", 0, 0, "1"});
    return p;
}

TEST_P(RatingJob, EveryGaugeGetsItsLatestCheckAverageAndIndexRows) {
    addCheck(10, 1, -1, failing(1));    // 80
    addCheck(12, 1, -1, failing(2), 8); // 60
    addCheck(14, 2, -1, examplePositions());
    addCheck(15, 2, 70, {}); // no counted step: keeps 70
    exec(QStringLiteral("update artikel set kalib_vorgangid = '10', rating = 5 where artikel_id = 1"));
    exec(QStringLiteral(
        "update artikel set rating = 42, ratingavg = 43, kalib_vorgangid = '7' where artikel_id = 3"));
    WindowLog windows;
    runJob(2);
    EXPECT_EQ(vorgangRating(10), "80");
    EXPECT_EQ(vorgangRating(12), "60");
    EXPECT_EQ(vorgangRating(14), "64");
    EXPECT_EQ(vorgangRating(15), "70");
    EXPECT_EQ(gauge(1), "60|70|12");
    EXPECT_EQ(gauge(2), "70|67|15");
    // Never rated: neither a rating nor an average, whatever was left.
    EXPECT_EQ(gauge(3), "||0");
    EXPECT_EQ(storedMode(), "2");
    EXPECT_EQ(App.ratingtype, 2);
    const QStringList rows{indexRow(1, 15), indexRow(1, 16), indexRow(2, 15),
                           indexRow(2, 16), indexRow(3, 15), indexRow(3, 16)};
    EXPECT_EQ(rows, (QStringList{"040", "30", "030", "33", "", ""}));
    EXPECT_EQ(windows.events,
              (QStringList{"Status2 shown", "Status2 closed", "Status4 shown", "Status4 closed"}));
    EXPECT_FALSE(Status2::isOpen());
    EXPECT_FALSE(Status4::isOpen());
    EXPECT_TRUE(responder.shown.empty());

    // A second run in the same mode changes nothing.
    const QStringList before{gauge(1), gauge(2), gauge(3), vorgangRating(14)};
    runJob(2);
    EXPECT_EQ((QStringList{gauge(1), gauge(2), gauge(3), vorgangRating(14)}), before);
}

TEST_P(RatingJob, IdsFarApartAndAtTheTopOfTheRange) {
    exec(QStringLiteral(
        "insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id, kostenstelle_id)"
        " values (2147483647, 'PM-MAX', 1, 3, 2)"));
    CreateMetasearchDataItem(2147483647);
    addCheck(2147483646, 2147483647, -1, failing(1));
    addCheck(5, 1, -1, failing(2));
    runJob(0);
    EXPECT_EQ(gauge(2147483647), "80|80|2147483646");
    EXPECT_EQ(gauge(1), "60|60|5");
    EXPECT_EQ(indexRow(2147483647, 15), "020");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(RatingJob, EmptyNamesBecomeAdminMissingOnesStay) {
    exec(QStringLiteral(
        "update artikel set user_erstellt = '', user_geaendert = '', datum_geaendert = '2024-01-01'"
        " where artikel_id = 1"));
    exec(QStringLiteral("update artikel set user_erstellt = null, user_geaendert = '', datum_geaendert = ''"
                        " where artikel_id = 2"));
    exec(QStringLiteral("update artikel set user_erstellt = 'anna', user_geaendert = null,"
                        " datum_geaendert = '2024-01-01' where artikel_id = 3"));
    runJob(0);
    EXPECT_EQ(names(1), "admin|admin");
    EXPECT_EQ(names(2), "<null>|");
    EXPECT_EQ(names(3), "anna|<null>");
    EXPECT_EQ(storedMode(), "0");
}

// More gauges and checks than one update takes: each keeps its own values,
// a gauge never rated among rated ones included.
TEST_P(RatingJob, ManyGaugesInOneRangeKeepTheirOwnValues) {
    for (int g = 101; g <= 350; ++g) {
        exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, artikelart_id, hersteller_id,"
                            " kostenstelle_id, rating, ratingavg, kalib_vorgangid, user_erstellt,"
                            " user_geaendert, datum_geaendert) values (?,?,1,3,2,5,6,'7','','',?)"),
             {g, QStringLiteral("PM-%1").arg(g), g % 2 ? QStringLiteral("2024-01-01") : QString()});
        CreateMetasearchDataItem(g);
        if (g % 7 == 0) continue; // no check at all
        // Every eleventh check has no counted step: never rated.
        const char* yn = g % 11 == 0 ? "0" : "1";
        const int lost = g % 3;
        addCheck(1000 + g, g, -1,
                 {{0, "", lost > 0 ? "-" : "X", 0, 0, yn}, {0, "", lost > 1 ? "-" : "X", 0, 0, yn}});
    }
    runJob(0);
    for (int g = 101; g <= 350; ++g) {
        SCOPED_TRACE(g);
        const QString rating = QString::number(100 - 50 * (g % 3));
        const QString check = QString::number(1000 + g);
        if (g % 7 == 0) {
            EXPECT_EQ(gauge(g), "||0");
            EXPECT_EQ(indexRow(g, 15), "");
        } else if (g % 11 == 0) {
            EXPECT_EQ(vorgangRating(1000 + g), "");
            EXPECT_EQ(gauge(g), "||" + check);
            EXPECT_EQ(indexRow(g, 16), "");
        } else {
            EXPECT_EQ(vorgangRating(1000 + g), rating);
            EXPECT_EQ(gauge(g), rating + "|" + rating + "|" + check);
            EXPECT_EQ(indexRow(g, 15), QString::number(50 * (g % 3)).rightJustified(3, u'0'));
            EXPECT_EQ(indexRow(g, 16), QString::number(50 * (g % 3)));
        }
        EXPECT_EQ(names(g), g % 2 ? "admin|admin" : "admin|");
    }
    EXPECT_TRUE(responder.shown.empty());
}

// A gauge row another desk holds makes the job's group wait for the server:
// the window goes on meanwhile, and once the desk lets go the ratings stand.
TEST_P(RatingJob, AGaugeHeldAtAnotherDeskKeepsTheWindowTurning) {
    if (GetParam() != trvdb::BackendKind::Mysql) GTEST_SKIP() << "a row lock of a server session";
    addCheck(10, 1, -1, failing(1));
    // Held here, the group would give up after this wait and be reported.
    exec(QStringLiteral("set session innodb_lock_wait_timeout = 5"));
    auto holder = db->backend->connect();
    auto watch = db->backend->connect();
    // The desk holds the row in a group of its own thread: a read left open
    // would end at this loop's first idle turn, and a group of this thread
    // would stand around the job.
    std::promise<bool> holding;
    std::promise<void> letGo;
    std::future<void> toldToLetGo = letGo.get_future();
    std::thread desk([&] {
        trvdb::TransactionGuard g(*holder);
        trvdb::Cursor held =
            holder->query(QStringLiteral("select rating from artikel where artikel_id = 1 for update"));
        const bool ok = !held.isNil();
        held.close();
        holding.set_value(ok);
        if (ok) toldToLetGo.wait_for(std::chrono::minutes(2));
    }); // left without its commit: the lock goes
    const bool held = holding.get_future().get();
    if (!held) desk.join();
    ASSERT_TRUE(held);
    bool sawItWait = false;
    bool released = false;
    const auto release = [&] {
        if (!released) letGo.set_value();
        released = true;
    };
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (sawItWait) return;
        trvdb::Cursor c = watch->query(
            QStringLiteral("select count(*) from information_schema.processlist where db = database() and"
                           " id <> connection_id() and command <> 'Sleep' and info like 'update artikel%'"
                           " and time_ms >= 200"));
        sawItWait = !c.isNil() && c.integer(1) > 0;
        c.close();
        watch->endIdleReads();
        if (sawItWait) release();
    });
    poll.start(20);
    runJob(0);
    poll.stop();
    release();
    desk.join();
    EXPECT_TRUE(sawItWait);
    EXPECT_EQ(vorgangRating(10), "80");
    EXPECT_EQ(gauge(1), "80|80|10");
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
}

// A window's save fired while a rating step is written beside the loop waits
// for that step's group and stands on its own, though the next step is
// refused: what the save was told is what another desk reads, and each step
// of the run is there whole or not at all.
TEST_P(RatingJob, AWindowsSaveDuringARatingStepStandsThoughTheNextStepIsRefused) {
    if (GetParam() != trvdb::BackendKind::Mysql) GTEST_SKIP() << "a step beside the loop on a server";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    // The transactions' step is slow; the gauges' step that follows is
    // refused at gauge 2, whose latest check it would write.
    exec(QStringLiteral("create trigger slow_rating before update on vorgang for each row begin"
                        " set @slept = sleep(0.2); end"));
    exec(QStringLiteral("create trigger refuse_gauge2 before update on artikel for each row begin"
                        " if new.artikel_id = 2 and not (new.kalib_vorgangid <=> old.kalib_vorgangid) then"
                        " signal sqlstate '45000' set message_text = 'refused'; end if; end"));
    // What the gauges' step alone would write of gauge 1, beside gauge 2 in
    // its group (the index pass after it writes the mean with its row).
    const QString latest = QStringLiteral("select kalib_vorgangid from artikel where artikel_id = 1");
    const QString latestBefore = value(latest);
    ASSERT_NE(latestBefore, "10");
    auto watch = db->backend->connect();
    std::optional<bool> saved;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (saved) return;
        trvdb::Cursor c = watch->query(QStringLiteral("select count(*) from information_schema.processlist"
                                                      " where db = database() and state = 'User sleep'"));
        const bool inStep = !c.isNil() && c.integer(1) > 0;
        c.close();
        watch->endIdleReads();
        if (!inStep) return;
        StatementGroup save(core().netdb);
        save.add(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (50, ?, 1)"),
                 {QStringLiteral("Fenster")});
        trvdb::DbError error;
        saved = save.tryRun(&error);
    });
    probe.start(1);
    runJob(0);
    probe.stop();
    ASSERT_TRUE(saved.has_value()) << "no save while a step was written";
    EXPECT_TRUE(*saved);
    EXPECT_EQ(value(QStringLiteral("select count(*) from merkmale where merkmal_id = 50")),
              *saved ? "1" : "0")
        << "window save told stood=" << *saved;
    // The transactions' step stood whole; the gauges' step left nothing.
    EXPECT_EQ(vorgangRating(10), "80");
    EXPECT_EQ(vorgangRating(12), "60");
    EXPECT_EQ(value(latest), latestBefore);
    EXPECT_FALSE(shownTexts().isEmpty()) << "the refused step was not reported";
}

// A window's save fired while a range of the run stands between its reads
// and its writes waits for that range's commit and stands on its own; the
// run's ratings are all there, the file's as the server's. A check saved so
// is one of the gauge's rated checks once the run is over: its rating, its
// mean and the mean's index row, one rounding for both.
TEST_P(RatingJob, AWindowsSaveWhileARangeIsHeldStandsBesideTheRatings) {
    if (!core().servingAnyThread(core().netdb)) GTEST_SKIP() << "no range beside the loop";
    const struct {
        const char* what;
        rating::Table held;
        bool check;        // the window saves a check of gauge 1 rated 0, else a master-data row
        int firstRating;   // gauge 1's first check: stored with no counted step, or -1 rated 80
        const char* gauge; // rating|ratingavg, kalib_vorgangid follows
        const char* row15;
        const char* row16;
    } cases[] = {
        {"a master-data row, the checks held", rating::Table::Transactions, false, -1, "80|80", "020", "20"},
        {"a check, the checks held", rating::Table::Transactions, true, -1, "0|40", "100", "60"},
        {"a check, the gauges held", rating::Table::Gauges, true, -1, "0|40", "100", "60"},
        // (91 + 0) / 2 = 45.5: the mean 46 and its row 100 - 46.
        {"a check beside a 91, the gauges held", rating::Table::Gauges, true, 91, "0|46", "100", "54"},
    };
    struct Ended {
        ~Ended() { rating::afterRangeRead() = nullptr; }
    } ended;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("delete from vorgangpos"));
        exec(QStringLiteral("delete from vorgang"));
        exec(QStringLiteral("delete from merkmale where merkmal_id = 50"));
        addCheck(10, 1, c.firstRating, c.firstRating < 0 ? failing(1) : std::vector<Pos>{});
        addCheck(12, 2, -1, failing(2));
        std::atomic<int> held{0};
        std::atomic<bool> saving{false};
        rating::afterRangeRead() = [&](rating::Table table) {
            if (table != c.held || held++ > 0) return;
            // Held until the window's save is under way, and a little beyond,
            // so that it meets the range's group.
            testenv::waitFor([&] { return saving.load(); }, 30);
            QThread::msleep(50);
        };
        std::optional<bool> saved;
        QTimer window;
        QObject::connect(&window, &QTimer::timeout, [&] {
            if (saved || held == 0) return;
            saving = true;
            if (c.check) {
                // The check wizard's last step confirmed, no step counted.
                wizzard12::get()->index = 1;
                wizzard12::get()->toolid = shownNow(1).ident;
                saved = AddVorgangCheck(QStringLiteral("2024-05-06"), 0, 0, 0, QString(), QString(), 1,
                                        QString(), false, 0);
                return;
            }
            StatementGroup save(core().netdb);
            save.add(QStringLiteral("insert into merkmale (merkmal_id, benennung1, art) values (50, ?, 1)"),
                     {QStringLiteral("Fenster")});
            trvdb::DbError error;
            saved = save.tryRun(&error);
        });
        window.start(1);
        runJob(0);
        window.stop();
        rating::afterRangeRead() = nullptr;
        ASSERT_EQ(held, 1);
        ASSERT_TRUE(saved.has_value()) << "no save while a range was held";
        EXPECT_TRUE(*saved);
        const QString latest =
            c.check ? value(QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = 1"))
                    : QStringLiteral("10");
        if (c.check) {
            ASSERT_NE(latest, "10");
            EXPECT_EQ(vorgangRating(latest.toInt()), "0");
        } else {
            EXPECT_EQ(value(QStringLiteral("select benennung1 from merkmale where merkmal_id = 50")),
                      "Fenster");
        }
        EXPECT_EQ(vorgangRating(10), c.firstRating < 0 ? "80" : QString::number(c.firstRating));
        EXPECT_EQ(vorgangRating(12), "60");
        EXPECT_EQ(gauge(1), QLatin1String(c.gauge) + QLatin1Char('|') + latest);
        EXPECT_EQ(indexRow(1, 15), c.row15);
        EXPECT_EQ(indexRow(1, 16), c.row16);
        EXPECT_EQ(gauge(2), "60|60|12");
        EXPECT_EQ(indexRow(2, 16), "40");
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join("|").toStdString();
    }
}

TEST_P(RatingJob, TheModeIsFixedWhenTheRunStartsAndASecondStartIsRefused) {
    addCheck(10, 1, -1, examplePositions());
    App.ratingtype = 1;
    ASSERT_TRUE(ClassStartRating::start());
    EXPECT_TRUE(ClassStartRating::busy());
    // A history load or another mode choice while the run is under way.
    App.ratingtype = 0;
    EXPECT_FALSE(ClassStartRating::start());
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_FALSE(ClassStartRating::busy());
    EXPECT_EQ(vorgangRating(10), "55");
    EXPECT_EQ(storedMode(), "1");
    EXPECT_EQ(App.ratingtype, 1);
}

TEST_P(RatingJob, AFailedQueryClosesTheWindowReportsAndKeepsTheStoredMode) {
    addCheck(10, 1, 33, failing(1));
    exec(QStringLiteral("alter table vorgangpos rename to vorgangpos_alt"));
    WindowLog windows;
    runJob(2);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:Thread:ClassStartRating"});
    EXPECT_EQ(windows.events, (QStringList{"Status2 shown", "Status2 closed"}));
    EXPECT_EQ(storedMode(), "0");
    EXPECT_EQ(App.ratingtype, 0);
    EXPECT_EQ(vorgangRating(10), "33");
    EXPECT_FALSE(ClassStartRating::busy());
}

TEST_P(RatingJob, AFailedIndexPassIsReportedAndTheRunGoesOn) {
    addCheck(10, 1, -1, failing(1));
    exec(QStringLiteral("alter table hersteller rename to hersteller_alt"));
    WindowLog windows;
    runJob(1);
    // Once for row 15 and once for row 16; the ratings and the mode stand.
    EXPECT_EQ(shownTexts(), (QStringList{"Keine Daten gefunden:Thread:UpdateMetaSearchData",
                                         "Keine Daten gefunden:Thread:UpdateMetaSearchData"}));
    EXPECT_EQ(gauge(1), "80|80|10");
    EXPECT_EQ(storedMode(), "1");
    EXPECT_EQ(windows.events.last(), "Status4 closed");
}

// An index row the database refuses takes back the rows of its group only:
// each pass reports it, the ratings and the mode stand.
TEST_P(RatingJob, ARefusedIndexRowIsReportedAndTheRatingsStand) {
    addCheck(10, 1, -1, failing(1));
    const QStringList rowsBefore{indexRow(1, 15), indexRow(1, 16)};
    if (db->backend->isServer())
        exec(
            QStringLiteral("create trigger refuse3 before update on metasearch for each row begin"
                           " if new.artikel_id = 3 then signal sqlstate '45000' set message_text = 'refused';"
                           " end if; end"));
    else
        exec(QStringLiteral("create trigger refuse3 before update on metasearch when new.artikel_id = 3"
                            " begin select raise(abort, 'refused'); end"));
    runJob(1);
    EXPECT_EQ(shownTexts().size(), 2) << shownTexts().join("|").toStdString();
    EXPECT_EQ(gauge(1), "80|80|10");
    EXPECT_EQ(vorgangRating(10), "80");
    EXPECT_EQ(storedMode(), "1");
    // Gauge 1 shares its group with gauge 3.
    EXPECT_EQ((QStringList{indexRow(1, 15), indexRow(1, 16)}), rowsBefore);
    EXPECT_FALSE(ClassStartRating::busy());
}

} // namespace

namespace {

// The View menu's rating modes: each asks first, then marks itself and starts
// the job in its mode; "Abbrechen" starts nothing; a running job is not doubled.
TEST_P(RatingJob, TheRatingMenuItemsAskThenStartTheirMode) {
    addCheck(10, 1, -1, examplePositions());
    Window1* w = Window1::get();
    responder.queueAnswer(1); // "Abbrechen"
    w->_menupruefmittelbewertungprogressivx2_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Bewertung neu erstellen (Progessiv x2)");
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{"Bewertung neu erstellen", "Abbrechen"}));
    EXPECT_FALSE(ClassStartRating::busy());

    responder.queueAnswer(0);
    w->_menupruefmittelbewertungprogressivx2_Action();
    EXPECT_TRUE(ClassStartRating::busy());
    EXPECT_TRUE(w->menupruefmittelbewertungprogressivx2->isChecked() ||
                !w->menupruefmittelbewertungprogressivx2->isCheckable());
    responder.queueAnswer(0);
    w->_menupruefmittelbewertungLinear_Action();
    EXPECT_EQ(responder.shown.back().text, QString::fromUtf8("Die Bewertung läuft bereits."));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(vorgangRating(10), "55");
    EXPECT_EQ(storedMode(), "1");
    // No main window is left to the next test.
    delete w;
}

} // namespace

// The server ends the program's session while "Bewertung starten" runs:
// the one box tells it, and the run stops at its first failed statement
// instead of walking every remaining step into the log.
TEST_P(RatingJob, ALostSessionEndsTheRunAtItsFirstFailure) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a server's session";
    ASSERT_TRUE(QTest::qWaitFor([] { return !lostconn::told(); }, 5000));
    // Gauges and checks over a wide range of ids: the walk takes many steps.
    for (const int id : {400, 900, 2500, 6000, 15000, 40000, 90000})
        exec(QStringLiteral("insert into artikel (artikel_id, ident_nr, status_id) values (?, ?, 1)"),
             {id, QStringLiteral("WEIT-%1").arg(id)});
    for (const int id : {10, 3000, 9000, 30000, 70000, 150000})
        addCheck(id, 1, -1, examplePositions());
    trvdb::Cursor c = core().connectionFor(App.netdb)->query(QStringLiteral("select connection_id()"));
    ASSERT_FALSE(c.isNil());
    const QString session = c.text(1);
    c.close();
    QFile log(logFilePath());
    const qint64 before = log.exists() ? log.size() : 0;
    QTimer::singleShot(0, [&] { otherDesk().execute(QStringLiteral("kill ") + session); });
    runJob(0);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(before);
    const QList<QByteArray> lines = log.readAll().split('\n');
    int failures = 0;
    for (const QByteArray& l : lines)
        if (l.contains("failed") || l.contains("skipped")) ++failures;
    EXPECT_LE(failures, 3) << lines.join('\n').toStdString();
    EXPECT_EQ(shownTexts().size(), 1) << shownTexts().join(" | ").toStdString();
    // The program idle again, as after the user closed the box: the next
    // action meets a connection told anew.
    EXPECT_TRUE(QTest::qWaitFor([] { return !lostconn::told(); }, 5000));
}

// Another desk saves a check of rating 0 through the check road while a range
// of the gauge pass stands between its reads and its writes. Its save waits
// for the range's commit, so the run never writes its older reading over it:
// the gauge's rating is its latest check's, and its mean that of both checks.
TEST_P(RatingJob, ACheckSavedAtAnotherDeskWhileARangeIsRatedStands) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "another desk's process on a server";
    addCheck(10, 1, 73, {});
    exec(QStringLiteral(
        "update artikel set rating = 73, ratingavg = 73, kalib_vorgangid = '10' where artikel_id = 1"));
    std::unique_ptr<trvdb::Connection> watch = testenv::odbcTo(db->backend->name());
    ASSERT_TRUE(watch);
    std::atomic<bool> deskDone{false};
    std::atomic<bool> sawItWait{false};
    QByteArray deskOutput;
    std::thread desk;
    // However the test ends, the run is no longer held and the desk is waited for.
    struct Ended {
        std::thread& desk;
        ~Ended() {
            rating::afterRangeRead() = nullptr;
            if (desk.joinable()) desk.join();
        }
    } ended{desk};
    int held = 0;
    rating::afterRangeRead() = [&](rating::Table table) {
        if (table != rating::Table::Gauges || held++ > 0) return;
        desk = std::thread([&] {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.start(
                QStringLiteral(TARVELO_DESK_DRIVER),
                {GetParam() == trvdb::BackendKind::Odbc ? QStringLiteral("odbc") : QStringLiteral("mysql"),
                 db->backend->name(), QStringLiteral("check"), QStringLiteral("1")});
            p.waitForFinished(240000);
            deskOutput = p.readAllStandardOutput() + p.readAllStandardError().right(2000);
            deskDone = true;
        });
        // Held here until the desk's save waits on the rows this range read,
        // or has stood without waiting.
        testenv::waitFor([&] {
            if (deskDone) return true;
            // The check road's first read, the gauge's row with a lock.
            trvdb::Cursor c = watch->query(QStringLiteral(
                "select count(*) from information_schema.processlist where db = database() and"
                " id <> connection_id() and command <> 'Sleep' and"
                " info like 'select vorgang_id, vorgangart_id, status_id%' and time_ms >= 200"));
            sawItWait = !c.isNil() && c.integer(1) > 0;
            c.close();
            watch->endIdleReads();
            if (!sawItWait) QThread::msleep(20);
            return sawItWait.load();
        });
    };
    runJob(0);
    rating::afterRangeRead() = nullptr;
    ASSERT_EQ(held, 1);
    ASSERT_TRUE(desk.joinable());
    desk.join();
    EXPECT_TRUE(deskOutput.contains("stood 1")) << deskOutput.toStdString();
    EXPECT_TRUE(sawItWait) << "the desk's save did not wait for the range";
    const QString saved = value(
        QStringLiteral("select max(vorgang_id) from vorgang where artikel_id = 1 and vorgangart_id = 9"));
    ASSERT_NE(saved, "10");
    EXPECT_EQ(vorgangRating(saved.toInt()), "0");
    // The check saved last is the gauge's latest: its 0 stands. The mean and
    // its index row, written after the desk's save, are both checks':
    // (73 + 0) / 2 = 36.5, halves up, and 100 - 37.
    EXPECT_EQ(gauge(1), "0|37|" + saved);
    EXPECT_EQ(indexRow(1, 15), "100");
    EXPECT_EQ(indexRow(1, 16), "63");
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();

    // The next run finds the same.
    runJob(0);
    EXPECT_EQ(gauge(1), "0|37|" + saved);
    EXPECT_EQ(indexRow(1, 16), "63");
}

namespace {

using testenv::HeldRow;

// The lines the log got since the test began.
class LogSince {
  public:
    LogSince() {
        QFile log(logFilePath());
        before_ = log.exists() ? log.size() : 0;
    }
    QString text() const {
        QFile log(logFilePath());
        if (!log.open(QIODevice::ReadOnly)) return {};
        log.seek(before_);
        return QString::fromUtf8(log.readAll());
    }

  private:
    qint64 before_ = 0;
};

} // namespace

// Another desk takes its row locks first and keeps them past the job's lock
// wait: every pass of the run (checks, gauges, index rows) waits it out,
// tries again and completes; no box, every gauge rated.
TEST_P(RatingJob, ARunWaitsOutAnotherDesksLocksAndRatesEveryGauge) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    const struct {
        const char* what;
        const char* lockingRead;
    } cases[] = {
        {"a check", "select rating from vorgang where vorgang_id = 12 for update"},
        {"a gauge", "select rating from artikel where artikel_id = 2 for update"},
        {"an index row",
         "select metadata from metasearch where artikel_id = 2 and metadata_id = 16 for update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update vorgang set rating = null"));
        exec(QStringLiteral("update artikel set rating = null, ratingavg = null"));
        exec(QStringLiteral("update metasearch set metadata = 'old' where metadata_id in (15, 16)"));
        // The job's waits end soon, so that it must try again while the
        // desk still holds the row.
        exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
        const LogSince log;
        // Let go by the desk's own clock: on a back-end whose steps run on
        // the window's thread the loop does not turn while a step waits.
        HeldRow desk(db->backend->connect(), QString::fromLatin1(c.lockingRead),
                     std::chrono::milliseconds(2500));
        ASSERT_TRUE(desk.held());
        runJob(0);
        desk.letGo();
        EXPECT_TRUE(log.text().contains(QLatin1String("clash with another desk"))) << "the job never waited";
        expectBothChecksRatedWithoutABox();
    }
}

// A desk that holds a gauge without checks longer than the job's patience: the
// gauges' range goes again narrower down to the one held, the run says in
// words which gauge it left, never the bare failure, keeps the stored mode,
// and the next run completes it.
TEST_P(RatingJob, ARunStoppedByLocksSaysWhatItLeftAndTheNextRunCompletesIt) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    exec(QStringLiteral("update trv_version set benennung1 = '1' where id = 5"));
    exec(QStringLiteral("update artikel set ratingavg = null"));
    exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    const testenv::ShortPatience patience;
    {
        HeldRow desk(db->backend->connect(),
                     QStringLiteral("select rating from artikel where artikel_id = 3 for update"));
        ASSERT_TRUE(desk.held());
        runJob(0);
    }
    const QString told = shownTexts().join(" | ");
    EXPECT_TRUE(told.contains(QString::fromUtf8("Die Bewertung ist nicht vollständig")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("1 Prüfmittel (ab PM-ÄÖ)"))) << told.toStdString();
    EXPECT_TRUE(told.contains(QLatin1String("noch einmal"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("Keine Daten gefunden"))) << told.toStdString();
    // The checks' pass stood; of the gauges only the held one was left; the mode stays.
    EXPECT_EQ(vorgangRating(12), "60");
    EXPECT_EQ(value(QStringLiteral("select ratingavg from artikel where artikel_id = 2")), "60");
    EXPECT_EQ(storedMode(), "1");
    EXPECT_EQ(App.ratingtype, 1);
    EXPECT_FALSE(Status2::isOpen());
    EXPECT_FALSE(Status4::isOpen());

    responder.shown.clear();
    runJob(0);
    EXPECT_EQ(gauge(1), "80|80|10");
    EXPECT_EQ(gauge(2), "60|60|12");
    EXPECT_EQ((QStringList{indexRow(2, 15), indexRow(2, 16)}), (QStringList{"040", "40"}));
    EXPECT_EQ(storedMode(), "0");
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
}

// Another program (a sqlite3 shell) holds the file's write lock past the
// job's patience: the run waits for it as for that program, not for desks,
// stops once in the words of a run left incomplete that name it, rates
// nothing by halves, and the run after its commit rates everything.
TEST_P(RatingJob, ARunTheOtherProgramHoldsTheFileFromStopsOnceNamingIt) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    // Longer than one of SQLite's busy waits, so that the step waits again.
    const testenv::ShortPatience patience(8000);
    const LogSince log;
    auto shell = std::make_unique<otherprogram::WritingShell>(sqlite->databaseFile());
    QStringList said;
    QTimer timer;
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (Status2::isOpen() && Status2::get()->isVisible() && !said.contains(Status2::get()->message()))
            said << Status2::get()->message();
    });
    timer.start();
    runJob(0);
    timer.stop();
    EXPECT_TRUE(said.contains(
        QString::fromUtf8("Warte auf das andere Programm, das gerade in die Datenbankdatei schreibt …")))
        << said.join(" | ").toStdString();
    EXPECT_FALSE(
        said.contains(QString::fromUtf8("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …")));
    QStringList stops;
    for (const controls::DialogRequest& d : responder.shown)
        if (d.kind == controls::DialogKind::Stop) stops << d.text;
    ASSERT_EQ(stops.size(), 1) << shownTexts().join(" | ").toStdString();
    EXPECT_TRUE(stops.front().startsWith(QString::fromUtf8(
        "Die Bewertung ist nicht vollständig: Ein anderes Programm schrieb so lange in die Datenbankdatei, "
        "dass sie abgebrochen wurde. Die Prüfvorgänge ab Nummer")))
        << stops.front().toStdString();
    EXPECT_TRUE(stops.front().contains(QLatin1String("noch einmal"))) << stops.front().toStdString();
    EXPECT_TRUE(log.text().contains(QLatin1String("held by another program"))) << log.text().toStdString();
    EXPECT_FALSE(log.text().contains(QLatin1String("clash with another desk"))) << log.text().toStdString();
    EXPECT_EQ(vorgangRating(10), "");
    EXPECT_EQ(vorgangRating(12), "");
    EXPECT_FALSE(Status2::isOpen());

    ASSERT_TRUE(shell->commit());
    shell.reset();
    responder.shown.clear();
    runJob(0);
    expectBothChecksRatedWithoutABox();
}

// The waits between the attempts of a step that a desk's locks hold go
// beside the window's loop: from the first clash to the run's giving up the
// window paints (a timer fires), also where the steps run on the window's
// own thread.
TEST_P(RatingJob, TheWindowPaintsBetweenTheAttemptsOfAStepADeskHolds) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    const testenv::ShortPatience patience;
    const LogSince log;
    int turnsBetween = 0;
    QTimer timer;
    timer.setInterval(2);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        const QString text = log.text();
        if (text.contains(QLatin1String("clash with another desk")) &&
            !text.contains(QLatin1String("given up")))
            ++turnsBetween;
    });
    timer.start();
    {
        HeldRow desk(db->backend->connect(),
                     QStringLiteral("select rating from artikel where artikel_id = 3 for update"));
        ASSERT_TRUE(desk.held());
        runJob(0);
    }
    timer.stop();
    ASSERT_TRUE(log.text().contains(QLatin1String("given up"))) << log.text().toStdString();
    EXPECT_GT(turnsBetween, 0);
}

// While a step waits for another desk's locks, the run's waiting box says so
// in the user's language; the desk lets go, the run completes without a box.
TEST_P(RatingJob, TheWaitingBoxSaysThatTheRunWaitsForOtherDesks) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    const struct {
        int language;
        const char* words;
    } languages[] = {
        {0, "Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …"},
        {1, "Waiting for other desks working on the same data …"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.language);
        App.sprachversion = l.language;
        unrateBesideADeadlock();
        // The job's waits end soon, so that it waits between attempts.
        exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
        // Every text the run's windows paint, in order: on a back-end whose
        // steps run on the window's thread the loop may not turn between two
        // of them, but each is painted as it is set.
        const PaintedWords painted;
        {
            HeldRow desk(db->backend->connect(),
                         QStringLiteral("select rating from artikel where artikel_id = 2 for update"),
                         std::chrono::milliseconds(2500));
            ASSERT_TRUE(desk.held());
            runJob(0);
            desk.letGo();
        }
        const QStringList said = painted.words();
        const qsizetype waited = said.indexOf(QStringLiteral("Status2: ") + QString::fromUtf8(l.words));
        EXPECT_GE(waited, 0) << said.join(" | ").toStdString();
        // Once the step stands, the run's windows say their own words again:
        // the rating's, or the index's after it where the wait ended with the
        // gauges' last step (a window opened meanwhile would say the words
        // still standing).
        const QStringList after = said.mid(waited + 1);
        EXPECT_TRUE(
            waited >= 0 &&
            (after.contains(QString::fromUtf8("Status2: Bewertung der Prüfmittel läuft. Bitte warten...")) ||
             after.contains(QString::fromUtf8("Status4: Aktualisiere die Metadaten. Bitte warten..."))))
            << said.join(" | ").toStdString();
        expectBothChecksRatedWithoutABox();
    }
    App.sprachversion = 0;
}

// A desk holds a gauge's row past the run's second clash, so that the run
// takes its gauges in narrower steps: the window says that it waits until
// the desk lets go, never its own words in between.
TEST_P(RatingJob, TheWaitingWordsStandWhileTheRunTakesItsGaugesNarrower) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    const QString waiting =
        QString::fromUtf8("Status2: Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …");
    unrateBesideADeadlock();
    exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    const LogSince log;
    HeldRow desk(db->backend->connect(),
                 QStringLiteral("select rating from artikel where artikel_id = 2 for update"));
    ASSERT_TRUE(desk.held());
    const PaintedWords painted;
    // What the windows had painted when the desk let go.
    QStringList whileHeld;
    QTimer timer;
    timer.setInterval(2);
    QElapsedTimer since;
    since.start();
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Past the second clash and into the narrower steps' first waits.
        if (!whileHeld.isEmpty() || since.elapsed() < 5000) return;
        whileHeld = painted.words();
        desk.letGo();
    });
    timer.start();
    runJob(0);
    timer.stop();
    desk.letGo();
    ASSERT_TRUE(log.text().contains(QLatin1String("attempt 2:"))) << log.text().toStdString();
    const qsizetype waited = whileHeld.indexOf(waiting);
    ASSERT_GE(waited, 0) << whileHeld.join(" | ").toStdString();
    EXPECT_EQ(whileHeld.mid(waited), QStringList{waiting})
        << "the window said other words while the desk still held the row: "
        << whileHeld.join(" | ").toStdString();
    expectBothChecksRatedWithoutABox();
}

// The session keeps the server's own lock wait (50 s): the run's steps wait
// for a held row no longer than the program's bound, so that the waiting box
// says from the first such wait that the run waits for other desks. A desk
// that lets go before the patience is waited out and every gauge is rated;
// one that holds past it ends the run in its words. The session's own wait
// is back once the run ends.
TEST_P(RatingJob, AHeldRowIsAClashWithinTheProgramsBoundNotTheServers) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    const QString words =
        QString::fromUtf8("Warte auf andere Arbeitsplätze, die dieselben Daten bearbeiten …");
    const struct {
        const char* what;
        bool pastThePatience;
    } cases[] = {
        {"let go before the patience", false},
        {"held past the patience", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update vorgang set rating = null"));
        exec(QStringLiteral("update artikel set rating = null, ratingavg = null"));
        exec(QStringLiteral("set session innodb_lock_wait_timeout = 50"));
        responder.shown.clear();
        // Past the bound, so that the run waits (and says so) before it gives up.
        std::optional<testenv::ShortPatience> patience;
        if (c.pastThePatience) patience.emplace(5000);
        // Longer than the program's bound, shorter than the job's patience
        // and the server's wait: a run without a bound of its own sits it out
        // inside the server and never says that it waits.
        HeldRow desk(db->backend->connect(),
                     QStringLiteral("select rating from artikel where artikel_id = 3 for update"),
                     c.pastThePatience ? std::chrono::milliseconds(std::chrono::minutes(2))
                                       : std::chrono::milliseconds(20000));
        ASSERT_TRUE(desk.held());
        bool waitingSaid = false;
        QTimer timer;
        timer.setInterval(2);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            if (waitingSaid || !Status2::isOpen() || !Status2::get()->isVisible() ||
                Status2::get()->message() != words)
                return;
            waitingSaid = true;
            if (!c.pastThePatience) desk.letGo();
        });
        timer.start();
        runJob(0);
        timer.stop();
        desk.letGo();
        EXPECT_TRUE(waitingSaid);
        EXPECT_EQ(vorgangRating(10), "80");
        EXPECT_EQ(vorgangRating(12), "60");
        if (c.pastThePatience) {
            const QString told = shownTexts().join(" | ");
            EXPECT_TRUE(told.contains(QString::fromUtf8("Die Bewertung ist nicht vollständig")))
                << told.toStdString();
        } else {
            EXPECT_EQ(gauge(1), "80|80|10");
            EXPECT_EQ(gauge(2), "60|60|12");
            EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
        }
        trvdb::Cursor wait =
            core().SQLSELEKT(QStringLiteral("select @@session.innodb_lock_wait_timeout"), core().netdb);
        EXPECT_EQ(wait.text(1), "50");
        wait.close();
    }
}

// Another desk takes its rows first and then asks for one the job holds, so
// the server answers the job with a deadlock, in each pass of the run: the
// step runs again and the run completes without a box. Two desks that do so
// in turn before every attempt of the step, for longer than a save would
// try, are waited out as well.
TEST_P(RatingJob, ARunAnotherDeskDeadlocksRunsItsStepAgainAndRatesEveryGauge) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, failing(1));
    addCheck(12, 2, -1, failing(2));
    const struct {
        const char* what;
        const char* first;
        const char* second;
        bool everyAttempt = false;
    } cases[] = {
        {"the checks", "select rating from vorgang where vorgang_id = 12 for update",
         "select rating from vorgang where vorgang_id = 10 for update"},
        // Gauge 3 has no check: only the gauges' pass reads it.
        {"the gauges", "select rating from artikel where artikel_id = 3 for update",
         "select rating from artikel where artikel_id = 1 for update"},
        {"the index rows",
         "select metadata from metasearch where artikel_id = 2 and metadata_id = '15' for update",
         "select rating from artikel where artikel_id = 1 for update"},
        // Both rows are the one gauge's: a narrower step meets the desks as well.
        {"the index rows, before every attempt for two seconds",
         "select metadata from metasearch where artikel_id = 2 and metadata_id = '15' for update",
         "select rating from artikel where artikel_id = 2 for update", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unrateBesideADeadlock();
        if (!c.everyAttempt) {
            testenv::runDeadlockedBy(db->backend->connect(), c.first, c.second, [&] { runJob(0); });
        } else {
            // More rounds than a save's twelve attempts. How many the desks
            // get is the server's and the machine's race: a round in which
            // the job slips between the desks lets it through early.
            testenv::RelockingDesks desks([&] { return db->backend->connect(); },
                                          QString::fromLatin1(c.first), QString::fromLatin1(c.second), 14,
                                          std::chrono::seconds(2));
            ASSERT_TRUE(desks.held());
            runJob(0);
            EXPECT_GE(desks.finish(), 1);
        }
        expectBothChecksRatedWithoutABox();
    }
}
