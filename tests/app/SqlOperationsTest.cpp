// App.SQLSELEKT and App.SQLEXE on the three back-ends.
#include "app/Application.h"
#include "controls/TestResponder.h"
#include "core/Log.h"
#include "core/LostConnection.h"
#include "core/ManyRows.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/Connection.h"
#include "db/NilObject.h"
#include "support/AppDatabase.h"
#include "support/IdleSession.h"
#include "support/TestEnv.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using trvdb::BackendKind;

namespace {

class SqlOperations : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        App.reset();
        backend = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("ops"));
        std::shared_ptr<trvdb::Connection> c = backend->connect();
        kind = static_cast<int>(GetParam());
        testenv::installAsAppConnection(c, GetParam());
        ASSERT_TRUE(trvdb::executeAlone(
            *c, QStringLiteral("create table t (id integer primary key, name %1)").arg(backend->textType())));
    }
    void TearDown() override {
        App.reset();
        backend.reset();
    }

    // Rows as another desk sees them: only what is committed.
    int committedRows() {
        auto other = backend->connect();
        return other->query(QStringLiteral("select count(*) from t")).integer(1);
    }
    int visibleRows() {
        return App.SQLSELEKT(QStringLiteral("select count(*) from t"), App.netdb).integer(1);
    }

    std::unique_ptr<testenv::Backend> backend;
    int kind = 0;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

TEST_P(SqlOperations, GroupBecomesPermanentWithItsCommit) {
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 0,
                           {1, QString::fromUtf8("Prüfer")}));
    EXPECT_EQ(visibleRows(), 1);
    EXPECT_EQ(committedRows(), 0);
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                           {2, QStringLiteral("b")}));
    EXPECT_EQ(committedRows(), 2);
    auto cur = App.SQLSELEKT(QStringLiteral("select name from t where id = ?"), App.netdb, {1});
    EXPECT_EQ(cur.text(1), QString::fromUtf8("Prüfer"));
    EXPECT_TRUE(responder.shown.empty());
}

// A key clash inside an attempt rolls the group back and runs the attempt
// again with a fresh id; no state of the sunk group is left for the next.
// Outside an attempt the user reads our words, not the server's.
TEST_P(SqlOperations, AClashRunsTheAttemptAgainAndIsNeverShownRaw) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {1}));
    int attempts = 0;
    const bool stood = newids::retryClashes(newids::Title::named(QStringLiteral("T")), [&] {
        ++attempts;
        // The first attempt takes the id another desk already holds.
        const int id = attempts == 1 ? 1 : newids::largestPlusOne("select max(id) from t");
        return App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {5}) &&
               App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {id});
    });
    EXPECT_TRUE(stood);
    EXPECT_EQ(attempts, 2);
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(committedRows(), 3);
    EXPECT_EQ(
        App.SQLSELEKT(QStringLiteral("select count(*) from t where id in (1, 2, 5)"), App.netdb).integer(1),
        3);
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {7}));

    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {7}));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, newids::clashText());
    EXPECT_EQ(committedRows(), 4);
}

// A read that waits too long for another desk's lock ends its attempt: what
// the attempt wrote before goes, and the next attempt starts afresh.
TEST_P(SqlOperations, AReadRefusedForALockRollsBackItsAttemptBeforeTheNextOne) {
    if (GetParam() == BackendKind::SqliteFile) GTEST_SKIP() << "the file has no row locks";
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                           {1, QStringLiteral("held")}));
    trvdb::Connection* desk = App.connectionFor(kind);
    ASSERT_TRUE(trvdb::executeAlone(*desk, QStringLiteral("set session innodb_lock_wait_timeout = 1")));
    auto other = backend->connect();
    ASSERT_FALSE(other->query(QStringLiteral("select id from t where id = 1 for update")).isNil());
    int attempts = 0;
    const bool stood = newids::retryClashes(newids::Title::named(QStringLiteral("T")), [&] {
        // Another desk lets go once the first attempt has given way.
        if (++attempts == 2) other->endIdleReads();
        trvdb::TransactionGuard g(*desk);
        if (!g.execute(QStringLiteral("insert into t (id, name) values (?, ?)"),
                       {10 + attempts, QStringLiteral("attempt")}))
            return false;
        trvdb::Cursor c =
            App.SQLSELEKT(newids::lockingRead(QStringLiteral("select name from t where id = 1")), App.netdb);
        if (c.isNil()) newids::throwIfQueryClashed();
        c.close();
        return g.commit();
    });
    EXPECT_TRUE(stood);
    EXPECT_EQ(attempts, 2);
    auto reader = backend->connect();
    EXPECT_EQ(reader->query(QStringLiteral("select count(*) from t where name = 'attempt'")).integer(1), 1)
        << "the first attempt's row must not stay";
    EXPECT_EQ(reader->query(QStringLiteral("select id from t where name = 'attempt'")).integer(1), 12);
}

// A value a unique key refused is what the user typed: the log names the
// key and never the value, whether the clash was run again or refused.
TEST_P(SqlOperations, TheLogNamesADuplicateKeyButNotItsValue) {
    std::unique_ptr<trvdb::Connection> c = backend->connect();
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(g.execute(QStringLiteral("create table u (id integer primary key, name varchar(60))")));
        ASSERT_TRUE(g.execute(QStringLiteral("create unique index u_name on u (name)")));
        ASSERT_TRUE(g.commit());
    }
    const QString typed = QStringLiteral("Geheim 'Mueller' for key 'x' 4711");
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into u (id, name) values (?, ?)"), 1, {1, typed}));
    QFile log(logFilePath());
    const qint64 from = log.exists() ? log.size() : 0;

    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("insert into u (id, name) values (?, ?)"), 1, {2, typed}));
    int attempts = 0;
    EXPECT_TRUE(newids::retryClashes(newids::Title::named(QStringLiteral("T")), [&] {
        ++attempts;
        return App.SQLEXE(kind, QStringLiteral("insert into u (id, name) values (?, ?)"), 1,
                          {attempts + 1, attempts == 1 ? typed : QStringLiteral("frei")});
    }));
    EXPECT_EQ(attempts, 2);

    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    ASSERT_TRUE(log.seek(from));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("statement failed")) << text.toStdString();
    EXPECT_TRUE(text.contains("clash with another desk, attempt 1")) << text.toStdString();
    EXPECT_FALSE(text.contains("Geheim")) << text.toStdString();
    EXPECT_FALSE(text.contains("4711")) << text.toStdString();
    if (GetParam() != BackendKind::SqliteFile) {
        EXPECT_EQ(text.count("a row with the same value for key 'u_name' exists already"), 3)
            << text.toStdString();
    }
}

TEST_P(SqlOperations, RejectedStatementRollsBackItsGroupAndSkipsTheRest) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {1}));
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {2}));
    // Same id again: rejected by the key.
    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {1}));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
    EXPECT_FALSE(responder.shown[0].text.isEmpty());
    EXPECT_EQ(visibleRows(), 1); // row 2 of the same group is gone

    // The rest of the group, up to and including its commit, does not run.
    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {3}));
    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {4}));
    EXPECT_EQ(visibleRows(), 1);
    EXPECT_EQ(committedRows(), 1);
    EXPECT_EQ(responder.shown.size(), 1u); // skipping is logged, not shown again

    // The next group runs normally.
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {5}));
    EXPECT_EQ(committedRows(), 2);

    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("statement failed")) << text.toStdString();
    EXPECT_TRUE(text.contains("statement skipped"));
}

TEST_P(SqlOperations, RejectedStatementWithCommitFlagCommitsNothing) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {1}));
    EXPECT_FALSE(App.SQLEXE(kind, QStringLiteral("update no_such_table set a = 1"), 1));
    EXPECT_EQ(committedRows(), 0);
    EXPECT_EQ(visibleRows(), 0);
    // The failed statement ended its group: the next one stands on its own.
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {2}));
    EXPECT_EQ(committedRows(), 1);
}

TEST_P(SqlOperations, FailedQueryGivesNilCursorAndNoBox) {
    auto cur = App.SQLSELEKT(QStringLiteral("select nothing from nowhere"), App.netdb);
    EXPECT_TRUE(cur.isNil());
    EXPECT_THROW(cur.text(1), trvdb::NilObjectException);
    EXPECT_TRUE(responder.shown.empty());
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("select nothing from nowhere"));
}

// A query only reads: SQLSELEKT and SQLSELEKTAway refuse a write, say so in
// the log, and nothing of it is there for another desk or in the group that
// is open.
TEST_P(SqlOperations, AQueryThatWouldWriteIsRefusedAndWritesNothing) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 0, {1}));
    QFile log(logFilePath());
    const qint64 from = log.exists() ? log.size() : 0;
    EXPECT_TRUE(App.SQLSELEKT(QStringLiteral("insert into t (id) values (2)"), App.netdb).isNil());
    EXPECT_TRUE(App.SQLSELEKTAway(QStringLiteral("delete from t where id = ?"), {1}).isNil());
    EXPECT_TRUE(App.SQLSELEKT(QStringLiteral("update t set name = 'x'"), App.netdb).isNil());
    EXPECT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id) values (?)"), 1, {3}));
    EXPECT_EQ(committedRows(), 2);
    EXPECT_EQ(
        App.SQLSELEKT(QStringLiteral("select count(*) from t where name is null"), App.netdb).integer(1), 2);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    ASSERT_TRUE(log.seek(from));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_EQ(text.count(QStringLiteral("query failed: a query may only read")), 3) << text.toStdString();
    EXPECT_TRUE(responder.shown.empty());
}

// Statements SQLEXE left without their commit, by an action of the program's
// own level, stand once the loop is idle: another desk reads them.
TEST_P(SqlOperations, StatementsLeftPendingStandOnceTheLoopIsIdle) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 0,
                           {1, QStringLiteral("pending")}));
    EXPECT_EQ(committedRows(), 0);
    idlesession::goIdle();
    EXPECT_EQ(committedRows(), 1);
    EXPECT_TRUE(responder.shown.empty());
}

namespace {

// Where the connection commits statements SQLEXE left pending for a caller
// that has ended.
enum class LeftCommit { AtATurnsEnd, AtTheIdleEnd };

} // namespace

// That commit refused is told as SQLEXE's own refused commit is: a line in
// the log and a box (the lost connection's on a server whose session ended,
// another desk's work in the way where it holds the file), and nothing of
// it stays.
TEST_P(SqlOperations, ACommitRefusedForACallerThatEndedIsTold) {
    for (const LeftCommit where : {LeftCommit::AtATurnsEnd, LeftCommit::AtTheIdleEnd}) {
        SCOPED_TRACE(where == LeftCommit::AtATurnsEnd ? "at a turn's end" : "at the idle end");
        const std::shared_ptr<trvdb::Connection> program = backend->connect();
        testenv::installAsAppConnection(program, GetParam());
        std::unique_ptr<trvdb::Connection> desk = backend->connect();
        const int session = GetParam() == BackendKind::SqliteFile ? 0 : idlesession::sessionOf(*program);
        responder.shown.clear();
        QFile log(logFilePath());
        const qint64 from = log.exists() ? log.size() : 0;
        // The commit cannot go through: the server ended the session, or
        // another desk reads the file (the file waits five seconds for it).
        const auto refuseTheCommit = [&] {
            if (session != 0) {
                ASSERT_TRUE(trvdb::executeAlone(*desk, QStringLiteral("kill %1").arg(session)));
            } else {
                ASSERT_TRUE(desk->beginRead());
                ASSERT_FALSE(desk->query(QStringLiteral("select count(*) from t")).isNil());
            }
        };
        const QString insert = QStringLiteral("insert into t (id) values (?)");
        if (where == LeftCommit::AtATurnsEnd) {
            const trvdb::LoopTurn turn;
            ASSERT_TRUE(App.SQLEXE(kind, insert, 0, {1}));
            refuseTheCommit();
        } else {
            ASSERT_TRUE(App.SQLEXE(kind, insert, 0, {1}));
            refuseTheCommit();
        }
        // The box waits for the loop's next turn.
        for (int i = 0; i < 40 && responder.shown.empty(); ++i)
            idlesession::goIdle();
        desk->endIdleReads();
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
        if (session != 0) {
            EXPECT_TRUE(responder.shown[0].text.startsWith(
                QString::fromUtf8("Die Verbindung zur Datenbank ist unterbrochen.")))
                << responder.shown[0].text.toStdString();
        } else {
            // The words for another desk's work in the way.
            EXPECT_TRUE(responder.shown[0].text.startsWith(QString::fromUtf8("Es wurde nichts gespeichert")))
                << responder.shown[0].text.toStdString();
        }
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        ASSERT_TRUE(log.seek(from));
        EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QLatin1String("commit failed")));
        EXPECT_EQ(committedRows(), 0);
        // The lost connection is told once until the program is idle again.
        for (int i = 0; i < 40 && lostconn::told(); ++i)
            idlesession::goIdle();
    }
}

TEST_P(SqlOperations, UmlautReachesTheBackEndInItsOwnBytes) {
    const QString expected = kind == 0 ? QStringLiteral("C3BC") : QStringLiteral("FC");
    ASSERT_TRUE(App.SQLEXE(kind, QString::fromUtf8("insert into t (id, name) values (1, 'ü')"), 1));
    EXPECT_EQ(App.SQLSELEKT(QStringLiteral("select hex(name) from t"), App.netdb).text(1).toUpper(),
              expected);
    EXPECT_EQ(
        App.SQLSELEKT(QString::fromUtf8("select count(*) from t where name = 'ü'"), App.netdb).integer(1), 1);
}

// A long query runs beside the event loop: what the window does meanwhile is
// handled, and its own calls on the connection wait their turn. The ODBC
// connection takes no calls from another thread and stays in line.
TEST_P(SqlOperations, AwayQueryKeepsTheEventLoopTurningAndTheSessionOrderly) {
    ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1,
                           {1, QString::fromUtf8("Prüfer")}));
    const bool server = GetParam() == BackendKind::Mysql;
    const bool away = GetParam() != BackendKind::Odbc;
    bool turned = false;
    int seenMeanwhile = -1;
    // Bound to the test: where the query turns no loop (ODBC) the call must
    // not fire in a later test's loop, on this test's variables.
    QObject thisTest;
    QTimer::singleShot(0, &thisTest, [&] {
        turned = true;
        seenMeanwhile = visibleRows();
    });
    const QString sql = server ? QStringLiteral("select name, sleep(0.2) from t where id = ?")
                               : QStringLiteral("select name from t where id = ?");
    trvdb::Cursor cur = App.SQLSELEKTAway(sql, {1});
    ASSERT_FALSE(cur.isNil());
    EXPECT_EQ(cur.text(1), QString::fromUtf8("Prüfer"));
    if (away) {
        EXPECT_TRUE(turned);
        EXPECT_EQ(seenMeanwhile, 1);
    }
    EXPECT_TRUE(App.SQLSELEKTAway(QStringLiteral("select nosuch from t")).isNil());
    EXPECT_TRUE(responder.shown.empty());
}

// The caller's hooks: the old work is done while the query runs, and the
// rows are handed over while they arrive, each exactly once and in order,
// the returned cursor going on where the hook left off. A failure in the
// caller's work waits for the query and is thrown afterwards; the session
// stays usable.
TEST_P(SqlOperations, AwayQueryHandsItsRowsOverWhileTheyArrive) {
    // 40,000 rows from a 200 x 200 grid (the server recurses at most 1,000 deep).
    constexpr int kRows = 40000;
    const QString sql =
        QStringLiteral("with recursive n(i) as (select 0 union all select i + 1 from n "
                       "where i < 199) select a.i * 200 + b.i + 1 as k, (a.i * 200 + b.i + 1) * 3"
                       " from n a, n b order by k");
    int meanwhile = 0, takesBeforeMeanwhile = 0;
    std::vector<int> ids;
    bool thirds = true;
    const auto takeOne = [&](trvdb::Cursor& c) {
        ids.push_back(c.integer(1));
        thirds = thirds && c.integer(2) == 3 * c.integer(1);
        c.moveNext();
    };
    Application::AwayHooks hooks;
    hooks.meanwhile = [&] { ++meanwhile; };
    hooks.take = [&](trvdb::Cursor& c) {
        if (meanwhile == 0) ++takesBeforeMeanwhile;
        // A few at a time, as the list does.
        for (int n = 0; n < 500 && !c.eof(); ++n)
            takeOne(c);
    };
    trvdb::Cursor cur = App.SQLSELEKTAway(sql, {}, hooks);
    ASSERT_FALSE(cur.isNil());
    while (!cur.eof())
        takeOne(cur);
    EXPECT_EQ(meanwhile, 1);
    EXPECT_EQ(takesBeforeMeanwhile, 0);
    EXPECT_TRUE(thirds);
    ASSERT_EQ(ids.size(), std::size_t(kRows));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(ids[std::size_t(i)], i + 1);

    // A failed query: the work meanwhile still ran, the cursor is nil.
    meanwhile = 0;
    EXPECT_TRUE(App.SQLSELEKTAway(QStringLiteral("select nosuch from t"), {}, hooks).isNil());
    EXPECT_EQ(meanwhile, 1);

    Application::AwayHooks failing;
    failing.meanwhile = [] { throw std::runtime_error("meanwhile failed"); };
    EXPECT_THROW(App.SQLSELEKTAway(sql, {}, failing), std::runtime_error);
    EXPECT_EQ(App.SQLSELEKT(QStringLiteral("select count(*) from t"), App.netdb).integer(1), 0);
    EXPECT_TRUE(responder.shown.empty());
}

// A query with a bound value (which a server streams) handed over while its
// rows arrive: a statement the window runs meanwhile, as a selection does,
// waits its turn and reads right, and the rows still arrive whole. A query
// that fails after its first rows were taken gives no cursor, not a short one.
TEST_P(SqlOperations, AwayQueryBesideTheWindowsOwnStatements) {
    constexpr int kRows = 20000;
    for (int first = 1; first <= kRows; first += 1000) {
        QStringList marks;
        trvdb::Params values;
        for (int i = first; i < first + 1000; ++i) {
            marks << QStringLiteral("(?, ?)");
            values << i << QStringLiteral("name %1").arg(i);
        }
        ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values ") + marks.join(','),
                               first + 1000 > kRows ? 1 : 0, values));
    }
    std::vector<int> ids;
    int between = -1, wrong = 0;
    const auto takeOne = [&](trvdb::Cursor& c) {
        ids.push_back(c.integer(1));
        if (c.text(2) != QStringLiteral("name %1").arg(c.integer(1))) ++wrong;
        c.moveNext();
    };
    Application::AwayHooks hooks;
    hooks.take = [&](trvdb::Cursor& c) {
        if (between < 0)
            between = App.SQLSELEKT(QStringLiteral("select count(*) from t where id > ?"), App.netdb, {0})
                          .integer(1);
        for (int n = 0; n < 500 && !c.eof(); ++n)
            takeOne(c);
    };
    trvdb::Cursor cur =
        App.SQLSELEKTAway(QStringLiteral("select id, name from t where id > ? order by id"), {0}, hooks);
    ASSERT_FALSE(cur.isNil());
    while (!cur.eof())
        takeOne(cur);
    if (between >= 0) {
        EXPECT_EQ(between, kRows);
    }
    EXPECT_EQ(wrong, 0);
    ASSERT_EQ(ids.size(), std::size_t(kRows));
    for (int i = 0; i < kRows; ++i)
        ASSERT_EQ(ids[std::size_t(i)], i + 1);

    // Row 15,000 overflows the absolute value of the smallest 64-bit integer.
    ids.clear();
    between = 0;
    EXPECT_TRUE(App.SQLSELEKTAway(QStringLiteral("select id, name, case when id < 15000 then id else"
                                                 " abs(id - 15001 - 9223372036854775807) end from t"
                                                 " where id > ? order by id"),
                                  {0}, hooks)
                    .isNil());
    EXPECT_EQ(visibleRows(), kRows);
    EXPECT_TRUE(responder.shown.empty());
}

// A written text that the server would change (a character outside
// Windows-1252) or any back-end would cut (longer than a text column) is
// refused before it is sent, naming the column, and its group is undone.
TEST_P(SqlOperations, TextsTheDatabaseWouldChangeAreRefusedWithTheirGroup) {
    const bool server = GetParam() != BackendKind::SqliteFile;
    const struct {
        const char* what;
        QString text;
        bool refusedOnServer, refusedOnFile;
        const char* named; // in the box: the character or the limit
    } cases[] = {
        {"letters of another code page", QString::fromUtf8("Łódź"), true, false, "Ł"},
        {"emoji", QString::fromUtf8("ok \xF0\x9F\x91\x8D"), true, false, "\xF0\x9F\x91\x8D"},
        {"zero-width space", QStringLiteral("a") + QChar(0x200B) + QStringLiteral("b"), true, false,
         "U+200B"},
        {"longer than the column", QString(65536, QLatin1Char('x')), true, true, "65535"},
        {"the code page's own", QString::fromUtf8("Prüfer € „ß“ …"), false, false, ""},
        {"as long as the column", QString(65535, QLatin1Char('y')), false, false, ""},
    };
    int id = 10;
    for (const auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        responder.shown.clear();
        const bool refused = server ? tc.refusedOnServer : tc.refusedOnFile;
        const int before = committedRows();
        ASSERT_TRUE(App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 0,
                               {++id, QStringLiteral("first of the group")}));
        const bool inserted =
            App.SQLEXE(kind, QStringLiteral("insert into t (id, name) values (?, ?)"), 1, {++id, tc.text});
        ASSERT_EQ(inserted, !refused);
        if (refused) {
            EXPECT_EQ(committedRows(), before) << "the whole group is undone";
            ASSERT_EQ(responder.shown.size(), 1u);
            const QString box = responder.shown.front().text;
            EXPECT_TRUE(box.contains(QLatin1String("name")) && box.contains(QString::fromUtf8(tc.named)))
                << box.left(300).toStdString();
            // An update of the same column is refused alike.
            responder.shown.clear();
            EXPECT_FALSE(
                App.SQLEXE(kind, QStringLiteral("update t set name = ? where id = ?"), 1, {tc.text, id - 1}));
            EXPECT_EQ(responder.shown.size(), 1u);
        } else {
            EXPECT_TRUE(responder.shown.empty());
            auto other = backend->connect();
            EXPECT_EQ(other->query(QStringLiteral("select name from t where id = ?"), {id}).text(1), tc.text);
        }
    }
    // A text compared, not written, is never refused for its characters.
    responder.shown.clear();
    EXPECT_TRUE(
        App.SQLEXE(kind, QStringLiteral("delete from t where name = ?"), 1, {QString::fromUtf8("Łódź")}));
    EXPECT_TRUE(responder.shown.empty());
}

// Records, with each box, whether a group was open around the one who showed
// it: the box's loop would take the user's input inside it.
class GroupWatchingResponder : public controls::RecordingResponder {
  public:
    std::vector<bool> inGroup;
    QVariant respond(const controls::DialogRequest& request) override {
        inGroup.push_back(trvdb::groupOpenAround());
        return RecordingResponder::respond(request);
    }
};

// A box that tells of a refused statement shows once the group it was
// refused in has ended, never while that group is open: SQLEXE's inside a
// caller's guard, a save's through its group with the index rows, a window's
// statement in a turn of a job that holds the group.
TEST_P(SqlOperations, ARefusalIsToldOnceItsGroupHasEnded) {
    GroupWatchingResponder watching;
    controls::ScopedResponder watch(&watching);
    trvdb::Connection* c = App.connectionFor(App.netdb);
    ASSERT_NE(c, nullptr);
    const QString insert = QStringLiteral("insert into t (id) values (?)");
    {
        trvdb::TransactionGuard outer(*c);
        ASSERT_TRUE(outer.execute(insert, {1}));
        EXPECT_FALSE(App.SQLEXE(kind, insert, 1, {1}));
        EXPECT_TRUE(watching.shown.empty());
        EXPECT_FALSE(outer.commit());
    }
    EXPECT_EQ(watching.shown.size(), 1u);

    StatementGroup save(kind);
    save.add(insert, {2});
    EXPECT_FALSE(save.runWith([&](StatementGroup& more) { more.add(insert, {2}); }));
    EXPECT_EQ(watching.shown.size(), 2u);

    {
        trvdb::TransactionGuard job(*c);
        ASSERT_TRUE(job.execute(insert, {3}));
        {
            const trvdb::LoopTurn turn;
            EXPECT_FALSE(App.SQLEXE(kind, insert, 1, {4}));
        }
        EXPECT_EQ(watching.shown.size(), 2u);
        EXPECT_TRUE(job.commit());
    }
    ASSERT_EQ(watching.shown.size(), 3u);
    for (std::size_t i = 0; i < watching.inGroup.size(); ++i) {
        EXPECT_FALSE(watching.inGroup[i]) << "box " << i << " shown inside an open group";
        EXPECT_EQ(watching.shown[i].kind, controls::DialogKind::Stop);
    }
    EXPECT_EQ(committedRows(), 1); // the job's row 3 alone
}

// A save that keeps clashing (on the file: the file held by the other
// program) is refused under its title in the user's language; the log tells
// it in English whatever the user reads.
TEST_P(SqlOperations, ARefusedSaveIsLoggedUnderItsEnglishTitle) {
    const struct {
        int language;
        const char* shown;
    } cases[] = {{0, "Vorgang nicht gespeichert"}, {1, "Transaction not saved"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        App.sprachversion = c.language;
        responder.shown.clear();
        QFile log(logFilePath());
        const qint64 from = log.exists() ? log.size() : 0;
        EXPECT_FALSE(
            newids::retryClashes({"Vorgang nicht gespeichert", "Transaction not saved"}, []() -> bool {
                throw newids::Clash{trvdb::DbError{5, QStringLiteral("database is locked"), QString()}};
            }));
        ASSERT_FALSE(responder.shown.empty());
        EXPECT_EQ(responder.shown.back().title, QString::fromUtf8(c.shown));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        ASSERT_TRUE(log.seek(from));
        const QString text = QString::fromUtf8(log.readAll());
        EXPECT_TRUE(text.contains(GetParam() == BackendKind::SqliteFile
                                      ? QStringLiteral("Transaction not saved: the file is held by another "
                                                       "program: database is locked")
                                      : QStringLiteral("Transaction not saved: given up after")))
            << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("nicht gespeichert"))) << text.toStdString();
    }
    App.sprachversion = 0;
}

INSTANTIATE_TEST_SUITE_P(AllBackends, SqlOperations,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

TEST(SqlOperationsWithoutConnection, StatementShowsMessageAndReturns) {
    App.reset();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);
    EXPECT_FALSE(App.SQLEXE(2, QStringLiteral("delete from t"), 1));
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Message);
    EXPECT_EQ(responder.shown[0].text, "Keine Daten gefunden:SQLEXE");
}

TEST(SqlOperationsWithoutConnection, QueryRaisesMissingObject) {
    App.reset();
    App.netdb = 1;
    EXPECT_THROW(App.SQLSELEKT(QStringLiteral("select 1"), 1), trvdb::NilObjectException);
}

// Long texts make statements of fewer rows, within a server's packet; every
// row goes in once, in order, and a row longer than the limit goes alone.
TEST(ManyRowsStatements, LongTextsMakeFewerRowsAStatement) {
    ManyRows rows(QStringLiteral("t"), {"id", "text"}, 4, 100);
    const int lengths[] = {10, 10, 10, 10, 10, 60, 60, 250, 5, 5};
    for (int i = 0; i < int(std::size(lengths)); ++i)
        rows.add({i, QString(lengths[i], QLatin1Char('x'))});
    std::vector<int> ids;
    std::vector<int> perStatement;
    for (const auto& [sql, params] : rows.statements()) {
        ASSERT_EQ(params.size() % 2, 0);
        EXPECT_EQ(sql.count(QLatin1Char('(')) - 1, params.size() / 2) << sql.toStdString();
        qsizetype chars = 0;
        for (qsizetype p = 0; p < params.size(); p += 2) {
            ids.push_back(params[p].toInt());
            chars += params[p + 1].toString().size();
        }
        if (params.size() > 2) {
            EXPECT_LE(chars, 100);
        }
        perStatement.push_back(int(params.size() / 2));
    }
    EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(perStatement, (std::vector<int>{4, 2, 1, 1, 2}));
}

TEST(SqlOperationsKind, QueryTakesTheKindFromNetdbNotItsArgument) {
    App.reset();
    const QString file = testenv::freshDir("kind") + "/k.rsd";
    App.db = testenv::sqliteAt(file, true);
    App.netdb = 0;
    // No ODBC connection exists; the argument 1 must not matter.
    auto cur = App.SQLSELEKT(QStringLiteral("select 41 + 1"), 1);
    ASSERT_FALSE(cur.isNil());
    EXPECT_EQ(cur.integer(1), 42);
    App.reset();
}

} // namespace
