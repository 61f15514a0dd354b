// Rating the checks of one gauge and the gauge, and the rating flags.
#include "RatingDb.h"

#include "measurement/ops/Rating.h"
#include "search/ops/GiveWay.h"
#include "support/DeadlockingDesk.h"
#include "support/StepPatience.h"

#include "controls/Job.h"
#include "core/Backup.h"
#include "db/NilObject.h"
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QSemaphore>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

using rating_test::examplePositions;
using rating_test::Pos;
using rating_test::RatingDb;
using testenv::DeadlockingDesk;

namespace {

// Points lost and maximum of one transaction's positions, through a cursor
// over (vorgang_id, sollwert, istwert, mark, ot, ut, rating_yn).
rating::Points pointsOf(const std::vector<std::vector<const char*>>& rows, int mode) {
    auto rs = std::make_shared<trvdb::ResultSet>();
    rs->columnCount = 7;
    for (const auto& r : rows) {
        std::vector<std::optional<QString>> cells{QStringLiteral("1")};
        for (const char* c : r)
            cells.push_back(c ? std::optional<QString>(QString::fromUtf8(c)) : std::nullopt);
        rs->addTextRow(cells);
    }
    trvdb::Cursor c(rs);
    rating::Points p;
    for (; !c.eof(); c.moveNext())
        rating::addPosition(p, c, mode);
    return p;
}

TEST(PositionPoints, ByMarkValueAndMode) {
    const struct {
        const char* what;
        std::vector<const char*> row; // sollwert, istwert, mark, ot, ut, rating_yn
        int mode, lost, maximum;
    } cases[] = {
        {"attribute passed", {"0", "", "X", "0", "0", "1"}, 0, 0, 11},
        {"attribute failed", {"0", "", "-", "0", "0", "1"}, 0, 11, 11},
        {"on nominal", {"500", "500", "", "20", "-20", "1"}, 2, 0, 11},
        {"on ot linear", {"500", "520", "", "20", "-20", "1"}, 0, 10, 11},
        {"on ot x4", {"500", "520", "", "20", "-20", "1"}, 2, 10, 11},
        {"on ut x2", {"500", "480", "", "20", "-20", "1"}, 1, 10, 11},
        {"beyond ot", {"500", "521", "", "20", "-20", "1"}, 0, 11, 11},
        {"beyond ut", {"500", "479", "", "20", "-20", "1"}, 2, 11, 11},
        {"quarter 2.5 up", {"500", "505", "", "20", "-20", "1"}, 0, 3, 11},
        {"half x2 2.5 up", {"500", "510", "", "20", "-20", "1"}, 1, 3, 11},
        {"half of ut x4", {"500", "490", "", "20", "-20", "1"}, 2, 1, 11},
        {"0.6 ot linear", {"1000", "1060", "", "100", "-100", "1"}, 0, 6, 11},
        {"0.6 ot x2", {"1000", "1060", "", "100", "-100", "1"}, 1, 4, 11},
        {"0.6 ot x4", {"1000", "1060", "", "100", "-100", "1"}, 2, 1, 11},
        {"mode 3 linear", {"1000", "1060", "", "100", "-100", "1"}, 3, 6, 11},
        {"no tolerance on nominal", {"7", "7", "", "0", "0", "1"}, 0, 0, 11},
        {"no tolerance off nominal", {"7", "8", "", "0", "0", "1"}, 0, 11, 11},
        // not counted at all
        {"flag 0", {"500", "600", "", "20", "-20", "0"}, 0, 0, 0},
        {"flag empty", {"500", "600", "", "20", "-20", nullptr}, 0, 0, 0},
        {"flag 2", {"500", "600", "", "20", "-20", "2"}, 0, 0, 0},
        {"never measured", {"500", nullptr, "", "20", "-20", "1"}, 0, 0, 0},
        {"measured value no number", {"500", "1e5", "", "20", "-20", "1"}, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const rating::Points p = pointsOf({c.row}, c.mode);
        EXPECT_EQ(p.lost, c.lost);
        EXPECT_EQ(p.maximum, c.maximum);
    }
}

TEST(PositionPoints, TransactionRating) {
    EXPECT_EQ(rating::transactionRating({0, 0}), -1);
    EXPECT_EQ(rating::transactionRating({0, 22}), 100);
    EXPECT_EQ(rating::transactionRating({10, 11}), 9);
    EXPECT_EQ(rating::transactionRating({3, 11}), 73);
    EXPECT_EQ(rating::transactionRating({33, 33}), 0);
    EXPECT_EQ(rating::transactionRating({17, 33}), 48);
    EXPECT_EQ(rating::transactionRating({15, 33}), 55);
    EXPECT_EQ(rating::transactionRating({12, 33}), 64);
}

class RatingItem : public RatingDb {};
TARVELO_ON_ALL_BACKENDS(RatingItem);

TEST_P(RatingItem, TheWorkedExampleInEveryMode) {
    addCheck(10, 1, -1, examplePositions());
    exec(QStringLiteral("update artikel set kalib_vorgangid = '10' where artikel_id = 1"));
    const struct {
        int mode;
        const char* rating;
        const char* row15;
        const char* row16;
    } cases[] = {
        {0, "48", "052", "52"}, {1, "55", "045", "45"}, {2, "64", "036", "36"}, {3, "48", "052", "52"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        App.ratingtype = c.mode;
        startratingitem(1);
        EXPECT_EQ(vorgangRating(10), c.rating);
        EXPECT_EQ(gauge(1), QStringLiteral("%1|%1|10").arg(QLatin1String(c.rating)));
        EXPECT_EQ(storedMode(), QString::number(c.mode));
        EXPECT_EQ(indexRow(1, 15), c.row15);
        EXPECT_EQ(indexRow(1, 16), c.row16);
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(RatingItem, LatestCheckByIdAndRoundedMeanOfOneGaugeOnly) {
    // Checks without a counted position keep their ratings: 80, 95, 90.
    addCheck(11, 2, 80, {});
    addCheck(13, 2, 95, {{0, "", "X", 0, 0, "0"}}, 8);
    addCheck(12, 2, 90, {});
    addCheck(20, 3, 7, {{0, "", "-", 0, 0, "1"}});
    exec(QStringLiteral("update artikel set rating = 42, ratingavg = 43 where artikel_id = 3"));
    startratingitem(2);
    EXPECT_EQ(gauge(2), QStringLiteral("95|88|"));
    EXPECT_EQ(indexRow(2, 15), "005");
    EXPECT_EQ(indexRow(2, 16), "12"); // 100 - floor(88.33)
    EXPECT_EQ(vorgangRating(20), "7");
    EXPECT_EQ(gauge(3), QStringLiteral("42|43|"));
}

TEST_P(RatingItem, AHalfInTheAverageRoundsUp) {
    addCheck(30, 3, 80, {});
    addCheck(31, 3, 85, {});
    startratingitem(3);
    // 82.5: the gauge's mean and its index row rounded alike.
    EXPECT_EQ(gauge(3), QStringLiteral("85|83|"));
    EXPECT_EQ(indexRow(3, 16), "17");
}

TEST_P(RatingItem, AGaugeWithoutChecksHasNoRatingAndNoAverage) {
    exec(QStringLiteral("update artikel set rating = 42, ratingavg = 43 where artikel_id = 3"));
    startratingitem(3);
    EXPECT_EQ(gauge(3), QStringLiteral("||"));
    EXPECT_EQ(indexRow(3, 15), "");
    EXPECT_EQ(indexRow(3, 16), "");
}

TEST_P(RatingItem, ChecksAllRatedZeroKeepRow16) {
    addCheck(10, 1, -1, {{0, "", "-", 0, 0, "1"}});
    addCheck(11, 1, -1, {{1000, "1200", "", 100, -100, "1"}}, 8);
    startratingitem(1);
    EXPECT_EQ(gauge(1), QStringLiteral("0|0|"));
    EXPECT_EQ(indexRow(1, 15), "100");
    EXPECT_EQ(indexRow(1, 16), "100");
}

TEST_P(RatingItem, AFailedQueryIsReportedAndWritesNothing) {
    addCheck(10, 1, 33, {{0, "", "X", 0, 0, "1"}});
    exec(QStringLiteral("alter table vorgangpos rename to vorgangpos_alt"));
    startratingitem(1);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:startratingitem"});
    EXPECT_EQ(vorgangRating(10), "33");
    EXPECT_EQ(storedMode(), "0");
}

// The rating of one gauge after a transaction or an undo, when another desk
// takes its rows first and then asks for one the rating holds: the server
// answers the rating with a deadlock in its checks' step or in its index
// rows' step; the step runs again and the gauge is rated, without a box.
TEST_P(RatingItem, ADeadlockWithAnotherDeskRunsTheStepAgainAndRatesTheGauge) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, {{0, "", "X", 0, 0, "1"}, {0, "", "-", 0, 0, "1"}}); // 50
    addCheck(12, 1, -1, {{0, "", "X", 0, 0, "1"}});                          // 100
    const struct {
        const char* what;
        const char* first;
        const char* second;
    } cases[] = {
        {"the checks", "select rating from vorgang where vorgang_id = 12 for update",
         "select rating from vorgang where vorgang_id = 10 for update"},
        {"the index rows",
         "select metadata from metasearch where artikel_id = 1 and metadata_id = '15' for update",
         "select rating from artikel where artikel_id = 1 for update"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        unrateBesideADeadlock();
        testenv::runDeadlockedBy(db->backend->connect(), c.first, c.second, [&] { startratingitem(1); });
        EXPECT_EQ(vorgangRating(10), "50");
        EXPECT_EQ(vorgangRating(12), "100");
        EXPECT_EQ(gauge(1), "100|75|");
        EXPECT_EQ(indexRow(1, 15), "000");
        EXPECT_EQ(indexRow(1, 16), "25");
        EXPECT_EQ(storedMode(), "0");
        EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
    }
}

// A desk that holds one of the gauge's checks longer than every retry: the
// rating after a transaction says in words which gauge it left, never the
// bare failure, writes nothing of it, and the next rating completes it.
TEST_P(RatingItem, ARatingStoppedByLocksSaysWhichGaugeItLeftAndTheNextOneCompletesIt) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "row locks of a server session";
    addCheck(10, 1, -1, {{0, "", "X", 0, 0, "1"}, {0, "", "-", 0, 0, "1"}}); // 50
    addCheck(12, 1, -1, {{0, "", "X", 0, 0, "1"}});                          // 100
    exec(QStringLiteral("set session innodb_lock_wait_timeout = 1"));
    const testenv::ShortPatience patience;
    {
        // Another desk's group, open on its own session while the rating waits.
        const std::unique_ptr<trvdb::Connection> desk = db->backend->connect();
        trvdb::TransactionGuard held(*desk);
        trvdb::Cursor row =
            desk->query(QStringLiteral("select rating from vorgang where vorgang_id = 12 for update"));
        ASSERT_FALSE(row.isNil());
        row.close();
        startratingitem(1);
    }
    const QString told = shownTexts().join(" | ");
    EXPECT_TRUE(told.contains(QString::fromUtf8("Das Prüfmittel PM-001 ist nicht neu bewertet")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QString::fromUtf8("Die nächste Bewertung"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("Keine Daten gefunden"))) << told.toStdString();
    EXPECT_EQ(vorgangRating(10), "");
    EXPECT_EQ(gauge(1), "||");
    EXPECT_EQ(indexRow(1, 15), "");

    responder.shown.clear();
    startratingitem(1);
    EXPECT_EQ(vorgangRating(10), "50");
    EXPECT_EQ(gauge(1), "100|75|");
    EXPECT_EQ((QStringList{indexRow(1, 15), indexRow(1, 16)}), (QStringList{"000", "25"}));
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
}

TEST_P(RatingItem, FlagsOfOneStepOneTransactionAndAll) {
    addCheck(10, 1, 33, {{0, "", "X", 0, 0, "1"}, {0, "", "X", 0, 0, "1"}});
    addCheck(11, 1, 44, {{0, "", "X", 0, 0, "1"}, {0, "", "X", 0, 0, "1"}});
    const QString flags = QStringLiteral("select rating_yn from vorgangpos order by vorgang_id, pruefpos_id");
    const auto all = [&] {
        QStringList v;
        for (trvdb::Cursor c = otherDesk().query(flags); !c.eof(); c.moveNext())
            v << c.text(1);
        return v.join(QLatin1Char(','));
    };
    UpdateRatingVorgangPos(10, 2, 0);
    EXPECT_EQ(all(), "1,0,1,1");
    UpdateRatingVorgangPos(11, 1, 2);
    EXPECT_EQ(all(), "1,0,2,1");
    ResetratingVorgangPos(10);
    EXPECT_EQ(all(), "1,1,2,1");
    ResetratingExceptions();
    EXPECT_EQ(all(), "1,1,1,1");
    // Only a rating run changes ratings.
    EXPECT_EQ(vorgangRating(10), "33");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(RatingItem, ForegroundRunRatesEveryCheckAndGauge) {
    addCheck(10, 1, -1, examplePositions());
    addCheck(11, 2, -1, {{0, "", "-", 0, 0, "1"}, {0, "", "X", 0, 0, "1"}});
    App.ratingtype = 2;
    StartRating();
    EXPECT_EQ(vorgangRating(10), "64");
    EXPECT_EQ(vorgangRating(11), "50");
    EXPECT_EQ(gauge(1), "64|64|");
    EXPECT_EQ(gauge(2), "50|50|");
    EXPECT_EQ(gauge(3), "||");
    EXPECT_EQ(storedMode(), "2");
}

class RatingWalk : public RatingDb {};
TARVELO_ON_ALL_BACKENDS(RatingWalk);

// The width of the next range follows from the last range's work alone: a
// commit that waits long for the disk narrows nothing, while work that takes
// long does. The clock is the test's own, moved on by the range's work and by
// its commit, so the row holds on any machine at any speed.
TEST_P(RatingWalk, ARangesWidthFollowsItsWorkNotItsCommitsWait) {
    if (!core().servingAnyThread(core().netdb)) GTEST_SKIP() << "no commit beside the loop to time";
    // 32 checks of one counted step each, ids 1 to 32: a range meets as many
    // rows as it is wide. Eight rows a range, no longer than 25 ms of work,
    // no narrower than two.
    for (int id = 1; id <= 32; ++id)
        addCheck(id, 1, -1, {{0, "", "X", 0, 0, "1"}});
    const struct {
        const char* what;
        qint64 workMs;
        qint64 commitMs;
        std::vector<int> widths;
    } cases[] = {
        // Quick work widens while a range meets no more rows than its target.
        {"quick work, a commit of ten seconds", 1, 10000, {8, 16, 8}},
        {"work of half the limit, a commit of ten seconds", 20, 10000, {8, 8, 8, 8}},
        {"work over the limit, a commit of no time", 40, 0, {8, 4, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2}},
    };
    std::atomic<qint64> now{0};
    std::atomic<int> commits{0};
    struct Reset {
        ~Reset() {
            searchops::stepClock() = nullptr;
            searchops::duringCommit() = nullptr;
            rating::afterRangeRead() = nullptr;
            searchops::commitBudgetMs() = 1000;
        }
    } reset;
    searchops::stepClock() = [&] { return now.load(); };
    // Every range commits, so that each commit's wait falls inside a range.
    searchops::commitBudgetMs() = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        commits = 0;
        rating::afterRangeRead() = [&](rating::Table) { now += c.workMs * 1000000; };
        searchops::duringCommit() = [&] {
            ++commits;
            now += c.commitMs * 1000000;
        };
        std::vector<int> widths;
        int next = 1;
        rating::walkRanges(
            rating::Table::Transactions, 8,
            [&](int first, int last) {
                EXPECT_EQ(first, next);
                next = last + 1;
                widths.push_back(last - first + 1);
                return rating::rateTransactions(first, last, 0, false, true);
            },
            nullptr, 25, 2);
        EXPECT_EQ(widths, c.widths);
        EXPECT_EQ(next, 33);
        // Every range was committed, and so rated.
        EXPECT_EQ(commits, int(c.widths.size()));
        EXPECT_EQ(vorgangRating(32), "100");
        exec(QStringLiteral("update vorgang set rating = null"));
    }
    EXPECT_TRUE(responder.shown.empty());
}

// A long job on the file and a window's saves beside it: 32 checks, four
// ranges of eight, each range's step beside the loop.
class JobCommits : public RatingDb {
  protected:
    void SetUp() override {
        RatingDb::SetUp();
        if (!core().servingAnyThread(core().netdb)) GTEST_SKIP() << "no steps beside the loop";
        for (int id = 1; id <= 32; ++id)
            addCheck(id, 1 + id % 3, -1, {{0, "", "X", 0, 0, "1"}});
    }
    void TearDown() override {
        searchops::stepClock() = nullptr;
        searchops::duringCommit() = nullptr;
        rating::afterRangeRead() = nullptr;
        RatingDb::TearDown();
    }
    bool onTheFile() const { return core().netdb == 0; }
    // Ranges of 400 ms of work on the test's clock (`now`), a budget of a
    // second, so the third range's step commits the work of all three; the
    // job's waits for another program end soon. That other program's
    // connection to the file.
    std::unique_ptr<trvdb::Connection> slowRangesBesideAnotherProgram(std::atomic<qint64>& now) {
        searchops::stepClock() = [&now] { return now.load(); };
        rating::afterRangeRead() = [&now](rating::Table) { now += 400 * 1000000LL; };
        exec(QStringLiteral("PRAGMA busy_timeout = 20"));
        std::unique_ptr<trvdb::Connection> reader = db->backend->connect();
        EXPECT_TRUE(reader && reader->isOpen());
        return reader;
    }
    // Walks the checks in ranges of eight; each range's first id is noted,
    // then afterEach runs (as the job, between two ranges).
    void walk(const std::function<void(int first)>& afterEach = {}) {
        rating::walkRanges(
            rating::Table::Transactions, 8,
            [&](int first, int last) {
                firsts.push_back(first);
                const int rows = rating::rateTransactions(first, last, 0, false, true);
                if (afterEach) afterEach(first);
                return rows;
            },
            [] { controls::turnTheLoop(); }, 0, 8);
    }
    // A window's save, as SQLEXE sends it, with its commit.
    static void windowSaves(const QString& name) {
        ASSERT_TRUE(core().SQLEXE(
            core().netdb, QStringLiteral("update artikel set notes = ? where artikel_id = 1"), 1, {name}));
    }
    QString savedName() { return value(QStringLiteral("select notes from artikel where artikel_id = 1")); }
    std::vector<int> firsts;
};
TARVELO_ON_ALL_BACKENDS(JobCommits);

// On the file the ranges' work waits for the budget: a range whose step ends
// past it commits all before it, the walk's end the rest. Another desk sees
// nothing of a range before its commit.
TEST_P(JobCommits, TheJobCommitsWhenItsBudgetHasPassedAndAtItsEnd) {
    if (!onTheFile()) GTEST_SKIP() << "a server's ranges commit each";
    std::atomic<qint64> now{0};
    std::atomic<int> commits{0};
    searchops::stepClock() = [&] { return now.load(); };
    searchops::duringCommit() = [&] { ++commits; };
    // 400 ms of work a range, a budget of a second: the third range's step
    // commits the first three.
    rating::afterRangeRead() = [&](rating::Table) { now += 400 * 1000000LL; };
    std::vector<QString> seen;
    std::vector<int> committedBy;
    walk([&](int first) {
        seen.push_back(vorgangRating(first));
        committedBy.push_back(commits);
    });
    EXPECT_EQ(firsts, (std::vector<int>{1, 9, 17, 25}));
    EXPECT_EQ(seen, (std::vector<QString>{"", "", "100", ""}));
    EXPECT_EQ(committedBy, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(commits, 2);
    for (int id : {1, 8, 24, 32})
        EXPECT_EQ(vorgangRating(id), "100") << id;
    EXPECT_TRUE(responder.shown.empty());
}

// The other program waits for the file (its wait byte locked from a file of
// its own, as its busy wait locks it): the range under way commits the job's
// work and leaves the file a moment, with no budget passed and no window
// waiting. A wait of this program's own is none of the other program's.
TEST_P(JobCommits, ARangeCommitsOnceTheOtherProgramWaitsForTheFile) {
    if (!onTheFile()) GTEST_SKIP() << "a server's ranges commit each";
    // The clock stands still: the budget never passes.
    searchops::stepClock() = [] { return qint64(0); };
    std::atomic<int> commits{0};
    searchops::duringCommit() = [&] { ++commits; };
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    const QString file = sqlite->databaseFile();
    int otherWaits = -1;
    std::vector<QString> seen;
    std::vector<int> committedBy;
    walk([&](int first) {
        seen.push_back(vorgangRating(first));
        committedBy.push_back(commits);
        if (first == 1) DatabaseLock::noteWaiting(file, true);
        if (first == 9) {
            DatabaseLock::noteWaiting(file, false);
            otherWaits = ::open(QFile::encodeName(file).constData(), O_RDWR);
            struct flock lock {};
            lock.l_type = F_RDLCK;
            lock.l_whence = SEEK_SET;
            lock.l_start = (off_t(1) << 41) + 4;
            lock.l_len = 1;
            EXPECT_EQ(::fcntl(otherWaits, F_OFD_SETLK, &lock), 0);
        }
        // Its save got in and it waits no more.
        if (first == 17) ::close(std::exchange(otherWaits, -1));
    });
    if (otherWaits >= 0) ::close(otherWaits);
    EXPECT_EQ(firsts, (std::vector<int>{1, 9, 17, 25}));
    // The third range, under way while the other program waited, committed
    // all three; the walk's end the fourth.
    EXPECT_EQ(seen, (std::vector<QString>{"", "", "100", ""}));
    EXPECT_EQ(committedBy, (std::vector<int>{0, 0, 1, 1}));
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(vorgangRating(32), "100");
    EXPECT_TRUE(responder.shown.empty());
}

// A window's save asked while a range's work runs beside the loop waits for
// that range alone: the step commits the job's work itself (its commit timed
// beside the loop), then the save runs and stands.
TEST_P(JobCommits, AWindowsSaveDuringARangeLandsAfterThatRangeAlone) {
    std::atomic<int> rangesDone{0};
    std::atomic<int> commitsForTheWindow{0};
    int asked = -1, ran = -1;
    QString jobWorkSeenAfterTheSave;
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    // A commit of the step's while the window waits for the connection.
    searchops::duringCommit() = [&] {
        if (conn->othersWaiting()) ++commitsForTheWindow;
    };
    rating::afterRangeRead() = [&](rating::Table) {
        if (rangesDone != 1 || asked >= 0) return;
        // On the step's thread: the window's save is asked now, through the
        // window's loop, and waits for the connection before the step goes on.
        asked = rangesDone;
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                windowSaves(QStringLiteral("saved during the run"));
                ran = rangesDone;
                jobWorkSeenAfterTheSave = vorgangRating(9);
            },
            Qt::QueuedConnection);
        for (int i = 0; i < 500 && !conn->othersWaiting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(conn->othersWaiting());
    };
    walk([&](int) { ++rangesDone; });
    EXPECT_EQ(asked, 1);
    // The second range was under way; the save ran as it ended, no range later.
    EXPECT_EQ(ran, asked);
    // That range's step committed for the waiting window, beside the loop.
    EXPECT_EQ(commitsForTheWindow, 1);
    EXPECT_EQ(jobWorkSeenAfterTheSave, "100");
    EXPECT_EQ(savedName(), "saved during the run");
    EXPECT_EQ(vorgangRating(32), "100");
    EXPECT_TRUE(responder.shown.empty());
}

// A window's save that waits for the job on the file leaves the window's
// loop turning (a timer fires) until the job's commit is made: the commit
// of a range under way, and the commit of the work the job left uncommitted
// between two ranges, which here waits for a reader of the file to let go.
// The save then stands, after the job's work.
TEST_P(JobCommits, TheLoopTurnsWhileAWindowsSaveWaitsForTheJobsCommit) {
    if (!onTheFile()) GTEST_SKIP() << "a server's ranges commit each, as before";
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    std::atomic<int> ticks{0};
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // How often the timer had fired when the save could go on, per save.
    std::vector<int> ticksBeforeTheSave;
    std::vector<QString> jobWorkSeenBySave;
    auto save = [&](const QString& name, int seenId) {
        ticks = 0;
        timer.start();
        windowSaves(name);
        timer.stop();
        jobWorkSeenBySave.push_back(vorgangRating(seenId));
    };
    auto tickedAFewTimes = [&] {
        const QDeadlineTimer deadline(5000);
        while (ticks < 3 && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    // During the second range: its step commits for the waiting save, and
    // that commit waits a while (on the step's thread).
    std::atomic<bool> saveAsked{false};
    searchops::duringCommit() = [&] {
        if (saveAsked && conn->othersWaiting()) {
            tickedAFewTimes();
            ticksBeforeTheSave.push_back(ticks);
        }
    };
    rating::afterRangeRead() = [&](rating::Table) {
        if (firsts.size() != 2 || saveAsked) return;
        saveAsked = true;
        QMetaObject::invokeMethod(
            qApp, [&] { save(QStringLiteral("saved during a range"), 9); }, Qt::QueuedConnection);
        for (int i = 0; i < 500 && !conn->othersWaiting(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    };
    // Between the third and fourth range: the job's work stands uncommitted,
    // another reader holds the file, and lets go once the timer has fired.
    std::unique_ptr<trvdb::Connection> reader = db->backend->connect();
    walk([&](int first) {
        if (first != 17) return;
        ASSERT_TRUE(reader->beginRead());
        ASSERT_FALSE(reader->query(QStringLiteral("select count(*) from vorgang")).isNil());
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                QTimer letGo;
                letGo.setInterval(10);
                QObject::connect(&letGo, &QTimer::timeout, [&] {
                    if (ticks < 3) return;
                    ticksBeforeTheSave.push_back(ticks);
                    letGo.stop();
                    reader->endIdleReads();
                });
                letGo.start();
                // Another window's save, asked while this one waits: it waits
                // too, and neither joins the other's group.
                QTimer::singleShot(0, qApp, [] {
                    ASSERT_TRUE(core().SQLEXE(
                        core().netdb, QStringLiteral("update artikel set notes = ? where artikel_id = 2"), 1,
                        {QStringLiteral("saved meanwhile")}));
                });
                save(QStringLiteral("saved between ranges"), 24);
            },
            Qt::QueuedConnection);
    });
    ASSERT_EQ(ticksBeforeTheSave.size(), 2u);
    EXPECT_GE(ticksBeforeTheSave[0], 3) << "the window's loop stood while the range's commit waited";
    EXPECT_GE(ticksBeforeTheSave[1], 3) << "the window's loop stood while the job's commit waited";
    // Each save came after the job's work before it, and stands.
    EXPECT_EQ(jobWorkSeenBySave, (std::vector<QString>{"100", "100"}));
    EXPECT_EQ(savedName(), "saved between ranges");
    EXPECT_EQ(value(QStringLiteral("select notes from artikel where artikel_id = 2")), "saved meanwhile");
    EXPECT_EQ(vorgangRating(32), "100");
    EXPECT_TRUE(responder.shown.empty());
}

// A window's save or read asked while a job's step holds the connection (on
// a server its range's work and commit; on the file a step of a walk, or one
// outside any walk) waits for the step beside the loop: the window's timer
// fires meanwhile, the step holding on until it has, and the save or read
// then comes after the step's work.
TEST_P(JobCommits, TheLoopTurnsWhileAWindowsSaveOrReadWaitsForAStepHoldingTheConnection) {
    const struct {
        const char* what;
        bool inAWalk;
        bool saves;
    } cases[] = {
        {"a save during a walk's range", true, true},
        {"a read during a walk's range", true, false},
        {"a save during a step outside a walk", false, true},
        {"a read during a step outside a walk", false, false},
    };
    std::atomic<int> ticks{0};
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        exec(QStringLiteral("update vorgang set rating = null"));
        firsts.clear();
        const int seenId = c.inAWalk ? 9 : 1;
        const QString name = QString::fromUtf8(c.what);
        std::atomic<bool> asked{false};
        bool ran = false;
        int ticksWhileHeld = -1;
        QString seen;
        rating::afterRangeRead() = [&](rating::Table) {
            if (asked || (c.inAWalk && firsts.size() != 2)) return;
            // On the step's thread, the connection held: the window acts now.
            QMetaObject::invokeMethod(
                qApp,
                [&] {
                    ticks = 0;
                    timer.start();
                    asked = true;
                    if (c.saves) {
                        windowSaves(name);
                        seen = value(QStringLiteral("select rating from vorgang where vorgang_id = ?"),
                                     {seenId});
                    } else {
                        trvdb::Cursor read = core().SQLSELEKT(
                            QStringLiteral("select rating from vorgang where vorgang_id = ?"), core().netdb,
                            {seenId});
                        seen = read.isNil() || read.eof() ? QStringLiteral("<none>") : read.text(1);
                    }
                    timer.stop();
                    ran = true;
                },
                Qt::QueuedConnection);
            // A slow step, played: it lets go only once the window's loop has
            // turned a few times (or the bound has passed, and the test fails).
            const QDeadlineTimer deadline(5000);
            while ((!asked || ticks < 3) && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ticksWhileHeld = ticks;
        };
        if (c.inAWalk)
            walk();
        else
            rating::rateTransactions(1, 8, 0, false, true);
        rating::afterRangeRead() = nullptr;
        ASSERT_TRUE(ran);
        EXPECT_GE(ticksWhileHeld, 3) << "the window's loop stood while it waited for the step";
        EXPECT_EQ(seen, "100") << "the window came before the step's work";
        if (c.saves) {
            EXPECT_EQ(savedName(), name);
        }
        EXPECT_EQ(vorgangRating(8), "100");
    }
    EXPECT_TRUE(responder.shown.empty());
}

// A window inside a group of its own (a save between two of its
// statements) that finds another thread using a connection, by a read of
// the same connection or by a group of a second one, waits for it on its
// own thread, as before: a loop turned there would run a queued save inside
// the group, and refuse it.
TEST_P(JobCommits, AWindowInsideItsOwnGroupRunsNoQueuedSaveWhileItWaits) {
    // As the program's own loop watches it from the start.
    controls::watchTheLoop();
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    std::unique_ptr<trvdb::Connection> second = db->backend->connect();
    ASSERT_TRUE(second && second->isOpen());
    for (const bool reads : {true, false}) {
        SCOPED_TRACE(reads ? "a read of the same connection" : "a group of a second connection");
        std::atomic<bool> held{false}, waiting{false};
        bool inside = false, queuedRanInside = false, queuedRan = false, queuedStood = false;
        QSemaphore done;
        const QDeadlineTimer deadline(5000);
        // Holds on until a while after the window has come to its wait.
        const auto holdOn = [&] {
            held = true;
            while (!waiting && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        };
        {
            trvdb::TransactionGuard save(*conn);
            ASSERT_TRUE(
                save.execute(QStringLiteral("update artikel set notes = 'own' where artikel_id = 1")));
            controls::startBeside([&] {
                if (reads) {
                    trvdb::DbError error;
                    (void)conn->queryReporting(QStringLiteral("select count(*) from vorgang"), {}, error,
                                               [&](std::shared_ptr<const trvdb::ResultSet>) { holdOn(); });
                } else {
                    const trvdb::TransactionGuard other(*second);
                    holdOn();
                }
                done.release();
            });
            while (!held && !deadline.hasExpired())
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            EXPECT_TRUE(held);
            QTimer::singleShot(0, qApp, [&] {
                queuedRanInside = inside;
                queuedStood = core().SQLEXE(
                    core().netdb, QStringLiteral("update artikel set notes = ? where artikel_id = 2"), 1,
                    {QStringLiteral("queued")});
                queuedRan = true;
            });
            inside = waiting = true;
            if (reads) {
                EXPECT_FALSE(
                    core().SQLSELEKT(QStringLiteral("select count(*) from vorgang"), core().netdb).isNil());
            } else {
                trvdb::TransactionGuard other(*second);
                EXPECT_FALSE(other.refused());
            }
            inside = false;
            EXPECT_TRUE(save.commit());
        }
        done.acquire();
        const QDeadlineTimer turning(5000);
        while (!queuedRan && !turning.hasExpired())
            controls::turnTheLoop();
        ASSERT_TRUE(queuedRan);
        EXPECT_FALSE(queuedRanInside) << "a save ran inside the window's own group";
        EXPECT_TRUE(queuedStood);
        EXPECT_EQ(savedName(), "own");
        EXPECT_EQ(value(QStringLiteral("select notes from artikel where artikel_id = 2")), "queued");
        exec(QStringLiteral("update artikel set notes = null where artikel_id in (1, 2)"));
    }
    EXPECT_TRUE(responder.shown.empty());
}

// The job's work and a window's groups never mix: a window's save refused
// between two ranges (rolled back) takes none of the job's work with it, and
// a job stopped midway by a failure keeps every save the window was told of.
TEST_P(JobCommits, NoSaveAndNoRangeIsLostToTheOthersRollback) {
    trvdb::Connection* conn = core().connectionFor(core().netdb);
    bool refusedOnce = false;
    walk([&](int first) {
        if (first != 9) return;
        // Between two ranges, a window's turn: one save refused, one told.
        QMetaObject::invokeMethod(
            qApp,
            [&] {
                trvdb::TransactionGuard guard(*conn);
                ASSERT_TRUE(guard.execute(
                    QStringLiteral("update artikel set notes = 'refused' where artikel_id = 2")));
                guard.rollback();
                refusedOnce = true;
                windowSaves(QStringLiteral("told saved"));
            },
            Qt::QueuedConnection);
    });
    EXPECT_TRUE(refusedOnce);
    // No range was done twice: nothing of the job went with the rollback.
    EXPECT_EQ(firsts, (std::vector<int>{1, 9, 17, 25}));
    EXPECT_EQ(vorgangRating(1), "100");
    EXPECT_EQ(vorgangRating(16), "100");
    EXPECT_EQ(savedName(), "told saved");
    EXPECT_NE(value(QStringLiteral("select notes from artikel where artikel_id = 2")), "refused");

    // Stopped midway: a failed read in the third range ends the walk. The
    // save told during the second range stands.
    exec(QStringLiteral("update vorgang set rating = null"));
    firsts.clear();
    rating::afterRangeRead() = [&](rating::Table) {
        if (firsts.size() == 3) throw trvdb::NilObjectException(QStringLiteral("stopped"));
    };
    EXPECT_THROW(walk([&](int first) {
                     if (first == 9)
                         QMetaObject::invokeMethod(
                             qApp, [] { windowSaves(QStringLiteral("told again")); }, Qt::QueuedConnection);
                 }),
                 trvdb::NilObjectException);
    EXPECT_EQ(savedName(), "told again");
    EXPECT_EQ(vorgangRating(16), "100");
    // The range stopped wrote nothing.
    EXPECT_EQ(vorgangRating(17), "");
}

// Another program reading the file keeps the job's commit waiting past every
// retry: the walk stops, and the range it names as the first one left is the
// first whose work did not stand, not the range whose commit gave out.
TEST_P(JobCommits, AWalkLeftBesideAnotherProgramNamesTheFirstRangeNotCommitted) {
    if (!onTheFile()) GTEST_SKIP() << "a server's ranges commit each";
    std::atomic<qint64> now{0};
    std::unique_ptr<trvdb::Connection> reader = slowRangesBesideAnotherProgram(now);
    ASSERT_TRUE(reader && reader->isOpen());
    const testenv::ShortPatience patience;
    std::optional<trvdb::TransactionGuard> reading;
    std::optional<rating::WalkLeft> left;
    try {
        walk([&](int first) {
            if (first != 9) return;
            // Between the second and third range the other program begins to
            // read and holds its read lock.
            reading.emplace(*reader);
            ASSERT_TRUE(reading->execute(QStringLiteral("select count(*) from vorgang")));
        });
    } catch (const rating::WalkLeft& l) {
        left = l;
    }
    reading.reset();
    exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(firsts, (std::vector<int>{1, 9, 17}));
    // Nothing of the first two ranges stands.
    EXPECT_EQ(vorgangRating(1), "");
    EXPECT_EQ(vorgangRating(16), "");
    EXPECT_EQ(left->first, 1);
}

// Another program's read lock keeps the budget's commit from the file once
// and lets go: the commit's retry stands, and the ranges whose work that
// first commit took back are rated again, so the walk leaves every check rated.
TEST_P(JobCommits, RangesTheFilesRefusedCommitTookBackAreRatedAgain) {
    if (!onTheFile()) GTEST_SKIP() << "a server's ranges commit each";
    std::atomic<qint64> now{0};
    std::unique_ptr<trvdb::Connection> reader = slowRangesBesideAnotherProgram(now);
    ASSERT_TRUE(reader && reader->isOpen());
    std::optional<trvdb::TransactionGuard> reading;
    // The other program lets go once the job's first commit has been refused.
    std::atomic<bool> refusedOnce{false};
    searchops::duringCommit() = [&] {
        if (!reading || refusedOnce) return;
        refusedOnce = true;
        reading.reset();
    };
    walk([&](int first) {
        if (first != 9 || refusedOnce) return;
        reading.emplace(*reader);
        ASSERT_TRUE(reading->execute(QStringLiteral("select count(*) from vorgang")));
    });
    reading.reset();
    exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    EXPECT_TRUE(refusedOnce);
    for (int id : {1, 8, 9, 16, 17, 24, 25, 32})
        EXPECT_EQ(vorgangRating(id), "100") << id;
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(" | ").toStdString();
}

} // namespace
