// The transactions run with values alone, no window open: what they write and
// what they ask of the windows afterwards through the core's hooks.
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/ShownGauges.h"

#include "core/Core.h"
#include "transactions/ops/CheckRecords.h"
#include "transactions/ops/Everyday.h"
#include "transactions/ops/Recorder.h"
#include "transactions/ops/RunUndo.h"

#include <QApplication>

namespace {

// Runs the transactions directly from values and checks both the rows they write and the requests
// they make of the windows. The fixture replaces the core's hooks with lambdas that log into
// calls, so tests can compare which requests came and in what order. SetUp fills the database and
// pins the clock before a transaction runs, which keeps dates independent of the real day. A
// refused transaction returns false but can still leave requests in the log.
class Operations : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        // The answered boxes of earlier tests go with their deferred deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        openDatabase(QStringLiteral("ops"));
        fixtures::addGaugeHistory(*conn);
        core().metasearchtab = true;
        core().pref_databaseuser = QStringLiteral("tester");
        core().stationkey = QStringLiteral("st_1");
        transactions::setClock([] { return QDateTime(QDate(2024, 5, 7), QTime(9, 5, 42)); });
        CoreHooks& h = core().hooks;
        h = {};
        h.reloadList = [this] { calls << QStringLiteral("reload"); };
        h.selectGauge = [this](int id) { calls << QStringLiteral("select %1").arg(id); };
        h.gaugeStateChanged = [this](int id) { calls << QStringLiteral("state %1").arg(id); };
        h.reloadListAsShown = [this] { calls << QStringLiteral("reload as shown"); };
    }
    void TearDown() override {
        // The lambdas capture this fixture's pointer, so they must go before it is destroyed; a
        // later call through them would reach a dead object.
        core().hooks = {};
        transactions::setClock({});
        AppDatabaseTest::TearDown();
    }
    // Several columns of every row, joined by "|".
    QStringList rows(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = conn->query(sql, params);
        EXPECT_FALSE(c.isNil()) << sql.toStdString();
        QStringList out;
        for (; !c.isNil() && !c.eof(); c.moveNext()) {
            QStringList cells;
            // Cursor fields are numbered from 1. An empty column still takes its place between the
            // bars, as in 3|X||| for five columns.
            for (int f = 1; f <= c.fieldCount(); ++f)
                cells << c.text(f);
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    QStringList calls;
};
TARVELO_ON_ALL_BACKENDS(Operations);

TEST_P(Operations, NoWindowIsOpenWhileTheyRun) {
    ASSERT_TRUE(AddVorgangSperre(shownNow(2), QStringLiteral("x")));
    // topLevelWidgets also returns hidden windows, so a box of an earlier test still waiting for
    // its deletion would be counted. That is why SetUp flushes deferred deletions first.
    EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty());
}

TEST_P(Operations, TheIssueTakesItsValuesAndAsksForTheListWithTheGaugeSelected) {
    // The apostrophe in the remark must reach the row unchanged; pasted raw into an SQL literal it
    // would end the string early.
    ASSERT_TRUE(AddVorgangAusgabe(shownNow(1), 3, QStringLiteral("an O'Brien"), 0));
    EXPECT_EQ(rows(QStringLiteral("select vorgangart_id, kostenstelle_id, notes, user_id, artikel_id"
                                  " from vorgang where vorgang_id = 6")),
              QStringList{"1|1|an O'Brien|3|1"});
    // Marked before the load starts, so the load can select it.
    EXPECT_EQ(calls, (QStringList{"select 1", "reload"}));
    EXPECT_TRUE(responder.shown.empty());
}

// A refusal for the state another desk left selects the gauge and reloads
// the list, so that it shows the state that refused; it changes no state.
TEST_P(Operations, StateChangesTellTheProgramARefusalShowsTheGaugeAsStored) {
    // The cases share one database and depend on their order: the second transfer to external is
    // refused because the first one stands, and the first return is accepted for the same reason.
    // The lambdas delay shownNow until their case runs, after the earlier changes.
    const struct {
        const char* name;
        std::function<bool()> run;
        bool stands;
        QStringList calls;
    } cases[] = {
        {"lock",
         [] { return AddVorgangSperre(shownNow(2), QString()); },
         true,
         {"select 2", "reload", "state 2"}},
        {"unlock of a gauge in use",
         [] { return AddVorgangEntsperre(shownNow(1), QString()); },
         false,
         {"select 1", "reload"}},
        {"to external",
         [] { return AddVorgangNachExtern(shownNow(1)); },
         true,
         {"select 1", "reload", "state 1"}},
        {"to external again",
         [] { return AddVorgangNachExtern(shownNow(1)); },
         false,
         {"select 1", "reload"}},
        {"back from external",
         [] { return AddVorgangVonExtern(shownNow(1)); },
         true,
         {"select 1", "reload", "state 1"}},
        {"back again", [] { return AddVorgangVonExtern(shownNow(1)); }, false, {"select 1", "reload"}},
    };
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.name);
        calls.clear();
        EXPECT_EQ(tc.run(), tc.stands);
        EXPECT_EQ(calls, tc.calls);
    }
}

TEST_P(Operations, EmptyHooksAreSkipped) {
    // With no hook set, the transaction must still succeed and write its row. The expected next
    // date lies 6 months after the pinned 2024-05-07.
    core().hooks = {};
    ASSERT_TRUE(AddVorgangExtendInterval(shownNow(1), QStringLiteral("6"), QStringLiteral("r")));
    EXPECT_EQ(rows(QStringLiteral("select nextkal, vorgangart_id from artikel where artikel_id = 1")),
              QStringList{"2024-11-07|13"});
    ASSERT_FALSE(responder.shown.empty()); // the note of success
}

TEST_P(Operations, ACheckWritesTheStepsItIsHanded) {
    CheckValues v;
    v.artikelId = 1;
    v.ident = shownNow(1).ident;
    v.date = QStringLiteral("2024-05-06");
    v.remark = QStringLiteral("ok");
    // All 19 cells, indices 0 to 18, exist from the start so that single positions can be
    // assigned. Index 2 ends up as sollwert and index 5 as istwert, both scaled by 100000: 12.5 is
    // written as 1250000 and 12.501 as 1250100.
    QStringList measured(19);
    measured[2] = QStringLiteral("12.5");
    measured[5] = QStringLiteral("12.501");
    measured[8] = QStringLiteral("1");
    measured[10] = QStringLiteral("1");
    measured[18] = QStringLiteral("1");
    v.steps.measured.push_back(measured);
    // An attributive step has no measurements: it becomes position 3 with the mark X, and its
    // value columns stay empty.
    v.steps.attributive.push_back({true, QStringLiteral("3")});
    ASSERT_TRUE(AddVorgangCheck(v));
    EXPECT_EQ(rows(QStringLiteral("select pruefpos_id, mark, sollwert, istwert, befund_id from vorgangpos"
                                  " where vorgang_id = 6 order by pruefpos_id")),
              (QStringList{"1||1250000|1250100|1", "3|X|||"}));
    EXPECT_EQ(rows(QStringLiteral("select vorgangart_id, notes from vorgang where vorgang_id = 6")),
              QStringList{"9|ok"});
    EXPECT_EQ(calls, (QStringList{"select 1", "reload"}));
}

TEST_P(Operations, TheUndoAsksForTheListAsShown) {
    ASSERT_TRUE(AddVorgangSperre(shownNow(2), QString()));
    const QStringList undo = rows(QStringLiteral("select undo_id from vorgangundo where artikel_id = 2"));
    ASSERT_EQ(undo.size(), 1);
    // Drops the lock's own requests, so that the single reload below is known to come from the
    // undo.
    calls.clear();
    ASSERT_TRUE(RunUndoVorgang(undo.first().toInt(), shownNow(2)));
    EXPECT_EQ(calls, QStringList{"reload as shown"});
    EXPECT_EQ(rows(QStringLiteral("select status_id from artikel where artikel_id = 2")), QStringList{"1"});
}

} // namespace
