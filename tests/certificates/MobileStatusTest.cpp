// The mobile states of the gauges: one gauge, the listed gauges, all back.
#include "certificates/ops/MobileStatus.h"

#include "controls/JobTestHelper.h"
#include "core/Core.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <chrono>
#include <future>
#include <thread>

namespace {

class MobileStatus : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override {
        openDatabase(QStringLiteral("mobile"));
        fixtures::addListGauges(*conn);
        fixtures::addGaugeHistory(*conn);
        core().pref_databaseuser = QString::fromUtf8("Jürgen");
        core().metasearchtab = true;
        mobile::setClock([] { return QDate(2008, 11, 9); });
        core().hooks.reloadList = [this] { ++reloads; };
        core().hooks.gaugeStateChanged = [this](int) { ++stateReads; };
        core().hooks.mobileProgress = [this](bool open) { progress << open; };
        exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id) values (2, 10), (3, 17)"));
    }
    void TearDown() override {
        otherDeskDone();
        mobile::setClock({});
        core().hooks = CoreHooks{};
        AppDatabaseTest::TearDown();
    }

    // state|date|user of a gauge.
    QString gauge(int id) {
        trvdb::Cursor c = otherDesk().query(
            QStringLiteral(
                "select status_id, datum_geaendert, user_geaendert from artikel where artikel_id=?"),
            {id});
        return c.isNil() || c.eof() ? QStringLiteral("<none>")
                                    : QStringLiteral("%1|%2|%3").arg(c.text(1), c.text(2), c.text(3));
    }
    int count(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::Cursor c = otherDesk().query(sql, params);
        return c.isNil() ? -1 : c.integer(1);
    }
    QString indexRow(int id, int kind) {
        trvdb::Cursor c = otherDesk().query(
            QStringLiteral("select metadata from metasearch where artikel_id=? and metadata_id=?"),
            {id, kind});
        return c.isNil() || c.eof() ? QStringLiteral("<none>") : c.text(1);
    }

    // Another desk's statement, sent on a connection of its own from the
    // moment this desk prepares its change of the gauge's state, that is,
    // after this desk has read the state its change depends on. The desk
    // gets a second to commit before this one goes on: where this desk's
    // read holds the gauge, the other desk waits until its commit.
    void otherDeskBeforeTheWrite(const QString& sql) {
        trvdb::Connection* mine = core().connectionFor(core().netdb);
        ASSERT_NE(mine, nullptr);
        other_ = db->backend->connect();
        ASSERT_NE(other_, nullptr);
        mine->setPrepareHook([this, sql](const QString& prepared) {
            if (racer_.joinable() || !prepared.startsWith(QStringLiteral("update artikel set status_id")))
                return;
            std::promise<void> ended;
            otherEnded_ = ended.get_future();
            racer_ = std::thread([this, sql, ended = std::move(ended)]() mutable {
                otherStood_ = trvdb::executeAlone(*other_, sql);
                ended.set_value();
            });
            otherEnded_.wait_for(std::chrono::seconds(1));
        });
    }
    // The other desk's statement ended (it may have waited for this desk's commit).
    void otherDeskDone() {
        if (trvdb::Connection* mine = core().connectionFor(core().netdb)) mine->setPrepareHook({});
        if (racer_.joinable()) racer_.join();
        other_.reset();
    }

    void bookedMeanwhile(int id, const char* other, const std::function<void()>& change,
                         const char* changed) {
        CreateMetasearchDataItem(id);
        const QString before = gauge(id).section(QLatin1Char('|'), 0, 0);
        ASSERT_EQ(indexRow(id, 10), before);
        ASSERT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=?"), {id}), 1);
        ASSERT_NO_FATAL_FAILURE(otherDeskBeforeTheWrite(QString::fromLatin1(other)));
        change();
        const bool raced = racer_.joinable();
        otherDeskDone();
        ASSERT_TRUE(raced) << "the other desk's moment never came";
        const QString state = gauge(id).section(QLatin1Char('|'), 0, 0);
        const int undoRows =
            count(QStringLiteral("select count(*) from vorgangundo where artikel_id=?"), {id});
        if (state == QLatin1String("4")) {
            EXPECT_EQ(undoRows, 1) << "the other desk's issue lost the gauge's undo rows";
        } else {
            // This desk's read held the gauge: the other desk waited and
            // then found it in the new state.
            EXPECT_NE(state, before);
            EXPECT_EQ(state, QString::fromLatin1(changed));
            EXPECT_EQ(undoRows, 0);
        }
        EXPECT_EQ(indexRow(id, 10), state);
        EXPECT_TRUE(shownTexts().isEmpty()) << shownTexts().join('|').toStdString();
    }

    int reloads = 0;
    int stateReads = 0;
    std::unique_ptr<trvdb::Connection> other_;
    std::thread racer_;
    std::future<void> otherEnded_;
    bool otherStood_ = false;
    QList<bool> progress;
};
TARVELO_ON_ALL_BACKENDS(MobileStatus);

} // namespace

TEST_P(MobileStatus, OneGaugeInUseBecomesMobileAndLosesItsUndo) {
    const int transactions = count(QStringLiteral("select count(*) from vorgang"));
    MobileAddItem(10, QStringLiteral("A-100"));
    EXPECT_EQ(gauge(10), QString::fromUtf8("7|2008-11-09|Jürgen"));
    EXPECT_EQ(indexRow(10, 10), "7");
    EXPECT_EQ(indexRow(10, 9), "2008-11-09");
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=10")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgang")), transactions);

    // A locked gauge keeps its state and its undo, but its index rows are written.
    const QString locked = gauge(11);
    exec(QStringLiteral("insert into vorgangundo (undo_id, artikel_id) values (4, 11)"));
    MobileAddItem(11, QStringLiteral("A-101"));
    EXPECT_EQ(gauge(11), locked);
    EXPECT_EQ(indexRow(11, 10), "2");
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=11")), 1);
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(stateReads, 2);
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Another desk deleted A-100 and, as an older version gives ids, its new
// gauge NEU-100 took id 10 while the question stood.
TEST_P(MobileStatus, AGaugeReplacedUnderItsIdIsNotSetMobile) {
    const auto replace = [this] {
        ASSERT_TRUE(
            otherDesk().execute(QStringLiteral("update artikel set ident_nr='NEU-100' where artikel_id=10")));
    };
    replace();
    const QString stored = gauge(10);
    MobileAddItem(10, QStringLiteral("A-100"));
    EXPECT_EQ(gauge(10), stored);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=10")), 1);
    EXPECT_EQ(shownTexts(), QStringList{QString::fromUtf8("Das Prüfmittel wurde inzwischen an einem anderen "
                                                          "Arbeitsplatz gelöscht. Der Vorgang wurde nicht "
                                                          "gespeichert.")});

    // The list job leaves it too, names it once at its end, and sets the rest.
    responder.shown.clear();
    exec(QStringLiteral("update artikel set status_id=1 where artikel_id=19"));
    startClassMobileAddList({{10, QStringLiteral("A-100")}, {19, QStringLiteral("C-300")}});
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(gauge(10), stored);
    EXPECT_EQ(gauge(19), QString::fromUtf8("7|2008-11-09|Jürgen"));
    EXPECT_EQ(shownTexts(),
              QStringList{QString::fromUtf8("Diese Prüfmittel wurden inzwischen an einem anderen "
                                            "Arbeitsplatz gelöscht und nicht auf mobil gesetzt: "
                                            "A-100")});
}

TEST_P(MobileStatus, OnlyAMobileGaugeIsPutBackInUse) {
    const QString scrapped = gauge(14);
    MobileReset(14);
    EXPECT_EQ(gauge(14), scrapped);
    MobileReset(17);
    EXPECT_EQ(gauge(17), QString::fromUtf8("1|2008-11-09|Jürgen"));
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=17")), 0);
    EXPECT_EQ(indexRow(17, 10), "1");
}

TEST_P(MobileStatus, SyncStatusSeesStateEight) {
    EXPECT_TRUE(SyncStatus());
    exec(QStringLiteral("update artikel set status_id=1 where status_id=8"));
    EXPECT_FALSE(SyncStatus());
    exec(QStringLiteral("alter table artikel rename to artikel_alt"));
    EXPECT_FALSE(SyncStatus());
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:SyncStatus"});
}

TEST_P(MobileStatus, TheListJobTakesTheIdsItWasGiven) {
    const QString locked = gauge(11);
    startClassMobileAddList(
        {{10, QStringLiteral("A-100")}, {11, QStringLiteral("A-101")}, {17, QStringLiteral("B-203")}});
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(gauge(10), QString::fromUtf8("7|2008-11-09|Jürgen"));
    EXPECT_EQ(gauge(11), locked);
    EXPECT_EQ(progress, (QList<bool>{true, false}));
    EXPECT_EQ(reloads, 1);

    progress.clear();
    startClassMobileAddList({});
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(progress, (QList<bool>{true, false}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(MobileStatus, TheResetJobPutsSevenAndEightBackAndWritesOnlyTheStateRow) {
    CreateMetasearchDataItem(17);
    CreateMetasearchDataItem(18);
    const QString row9 = indexRow(17, 9);
    startClassMobileResetAll();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(gauge(17), QString::fromUtf8("1|2008-11-09|Jürgen"));
    EXPECT_EQ(gauge(18), QString::fromUtf8("1|2008-11-09|Jürgen"));
    EXPECT_EQ(indexRow(17, 10), "1");
    EXPECT_EQ(indexRow(18, 10), "1");
    EXPECT_EQ(indexRow(17, 9), row9);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=17")), 0);
    EXPECT_EQ(count(QStringLiteral("select count(*) from artikel where status_id in (7,8)")), 0);
    EXPECT_EQ(progress, (QList<bool>{true, false}));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(MobileStatus, TheResetJobWithoutAnIndexOrACursor) {
    // No index kept: no index statement is sent, so no box per gauge.
    core().metasearchtab = false;
    exec(QStringLiteral("drop table metasearch"));
    startClassMobileResetAll();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(count(QStringLiteral("select count(*) from artikel where status_id in (7,8)")), 0);
    EXPECT_TRUE(shownTexts().isEmpty());

    progress.clear();
    exec(QStringLiteral("alter table artikel rename to artikel_alt"));
    startClassMobileResetAll();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:classMobileResetAll"});
    EXPECT_EQ(progress, (QList<bool>{true, false}));
}

// Another desk books the gauge (issues A-100; issues the mobile B-203 after
// putting it back in use) between this desk's reading of its state and its
// change: the change does not stand, and the gauge keeps its undo rows with
// the other desk's state; or the other desk waited, and the change stood.
// One test each: a connection keeps its prepared statements, so the other
// desk's moment comes only at a statement's first use.
TEST_P(MobileStatus, AGaugeIssuedMeanwhileKeepsItsUndoRowsWhenSetMobile) {
    bookedMeanwhile(
        10, "update artikel set status_id = 4 where artikel_id = 10 and status_id = 1",
        [] { MobileAddItem(10, QStringLiteral("A-100")); }, "7");
}

TEST_P(MobileStatus, AGaugeIssuedMeanwhileKeepsItsUndoRowsWhenPutBackInUse) {
    bookedMeanwhile(
        17, "update artikel set status_id = 4 where artikel_id = 17 and status_id in (7, 8)",
        [] { MobileReset(17); }, "1");
}

TEST_P(MobileStatus, AGaugeIssuedMeanwhileKeepsItsUndoRowsInTheResetJob) {
    bookedMeanwhile(
        17, "update artikel set status_id = 4 where artikel_id = 17 and status_id in (7, 8)",
        [] {
            startClassMobileResetAll();
            ASSERT_TRUE(controls::waitForAllJobs());
        },
        "1");
}

// The window showed A-100 in use; another desk issued it before "Mobil
// setzen": refused in the words every transaction uses, nothing written.
TEST_P(MobileStatus, AGaugeWhoseStateChangedSinceTheWindowShowedItIsRefused) {
    ASSERT_TRUE(
        otherDesk().execute(QStringLiteral("update artikel set status_id = 4 where artikel_id = 10")));
    const QString issued = gauge(10);
    MobileAddItem(10, QStringLiteral("A-100"), 1);
    EXPECT_EQ(gauge(10), issued);
    EXPECT_EQ(count(QStringLiteral("select count(*) from vorgangundo where artikel_id=10")), 1);
    EXPECT_EQ(
        shownTexts(),
        QStringList{QString::fromUtf8(
            "Das Prüfmittel A-100 hat inzwischen den Status \"Ausgegeben\". Der Vorgang wurde nicht "
            "gespeichert. Angezeigt wird jetzt das Prüfmittel, wie es gespeichert ist; bitte führen Sie "
            "den Vorgang bei Bedarf erneut aus.")});
    // The list and the selected gauge are read anew, as the words say.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(stateReads, 1);

    // Shown as it stands: a locked gauge keeps its state, its index rows written.
    responder.shown.clear();
    const QString locked = gauge(11);
    MobileAddItem(11, QStringLiteral("A-101"), 2);
    EXPECT_EQ(gauge(11), locked);
    EXPECT_TRUE(shownTexts().isEmpty());
    MobileAddItem(10, QStringLiteral("A-100"), 4);
    EXPECT_EQ(gauge(10), issued);
    EXPECT_TRUE(shownTexts().isEmpty());
}
