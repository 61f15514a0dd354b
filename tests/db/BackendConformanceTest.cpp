// One suite, run against the single-user file, ODBC and MySQL alike.
#include "db/NilObject.h"
#include "support/TestEnv.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <semaphore>
#include <thread>

using trvdb::BackendKind;
using trvdb::Connection;

namespace {

// A loose statement; a refusal shows the back-end's message.
::testing::AssertionResult alone(Connection& c, const QString& sql, const trvdb::Params& params = {}) {
    trvdb::DbError error;
    if (trvdb::executeAlone(c, sql, params, &error)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << error.message.toStdString();
}

// A statement of a guard's group; a refusal shows the back-end's message.
::testing::AssertionResult ran(trvdb::TransactionGuard& g, const QString& sql,
                               const trvdb::Params& params = {}) {
    if (g.execute(sql, params)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << g.error().message.toStdString();
}

class Conformance : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        backend = std::make_unique<testenv::Backend>(GetParam(), QStringLiteral("conf"));
        c = backend->connect();
        ASSERT_TRUE(
            alone(*c, QStringLiteral("create table t (id integer primary key, name %1, n integer, f float)")
                          .arg(backend->textType())));
    }
    void TearDown() override {
        c.reset();
        backend.reset();
    }

    int count(Connection& conn, const QString& where = QString(), const trvdb::Params& p = {}) {
        auto cur = conn.query(QStringLiteral("select count(*) from t ") + where, p);
        EXPECT_FALSE(cur.isNil()) << conn.lastError().message.toStdString();
        return cur.isNil() ? -1 : cur.integer(1);
    }

    std::unique_ptr<testenv::Backend> backend;
    std::unique_ptr<Connection> c;
};

TEST_P(Conformance, BoundTextsRoundTripUnchanged) {
    const QString texts[] = {
        QString::fromUtf8("Prüfmittel ÄÖÜ äöü ß"),
        QStringLiteral("O'Brien said \"hi\""),
        QStringLiteral("a;b'); drop table t; --"),
        QStringLiteral("what? where ?"),
        QString(),
        QString::fromUtf8("€ 12,50"),
        QStringLiteral("two\nlines\ttab"),
        QString(9000, QLatin1Char('x')) + QString::fromUtf8("ü"),
    };
    int id = 0;
    for (const QString& s : texts) {
        ++id;
        ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name) values (?, ?)"), {id, s}));
        auto cur = c->query(QStringLiteral("select name, id from t where name = ? and id = ?"), {s, id});
        ASSERT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
        ASSERT_FALSE(cur.eof()) << s.left(40).toStdString();
        EXPECT_EQ(cur.text(1), s);
        EXPECT_EQ(cur.integer(2), id);
    }
    EXPECT_EQ(count(*c), id); // the injection attempt left the table alone
}

// The texts of one statement of many rows, a text of other values and a text
// that cannot be written whole among them, each read back in its own row.
TEST_P(Conformance, ManyTextsOfOneStatementEachLandInTheirOwnRow) {
    QString halfAPair = QStringLiteral("ab");
    halfAPair.insert(1, QChar(0xD800));
    const QVariant values[] = {
        QString::fromUtf8("Prüfmittel äöü ß"),
        QString(),
        QStringLiteral(""),
        halfAPair,
        QString(3000, QChar(0x20AC)),
        QVariant(QByteArray("bytes")),
        QStringLiteral("z"),
    };
    QString rows;
    trvdb::Params params;
    int id = 0;
    for (const QVariant& v : values) {
        rows += (id == 0 ? QStringLiteral("(?, ?)") : QStringLiteral(", (?, ?)"));
        params << ++id << v;
    }
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name) values ") + rows, params));
    auto cur = c->query(QStringLiteral("select id, name from t order by id"));
    ASSERT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
    for (const QVariant& v : values) {
        ASSERT_FALSE(cur.eof());
        const QString wanted = QString::fromUtf8(v.toString().toUtf8());
        EXPECT_EQ(cur.text(2), wanted) << cur.integer(1);
        EXPECT_EQ(cur.isNull(2), v.isNull()) << cur.integer(1);
        cur.moveNext();
    }
    EXPECT_TRUE(cur.eof());
}
TEST_P(Conformance, ValueKindsAndNullsRead) {
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name, n, f) values (?, ?, ?, ?)"),
                      {1, QVariant(), QVariant(), 12.5}));
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name, n, f) values (?, ?, ?, ?)"),
                      {2, QStringLiteral("x"), -42, true}));
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name, n, f) values (3, '', 0, 0)")));
    auto cur = c->query(QStringLiteral("select name, n, f from t order by id"));
    ASSERT_FALSE(cur.isNil());
    EXPECT_EQ(cur.text(1), "");
    EXPECT_TRUE(cur.isNull(1));
    EXPECT_EQ(cur.integer(2), 0);
    EXPECT_EQ(cur.text(3).toDouble(), 12.5);
    EXPECT_EQ(cur.integer(3), 12);
    cur.moveNext();
    EXPECT_EQ(cur.integer(2), -42);
    EXPECT_EQ(cur.integer(3), 1);
    // An empty text is a value, not NULL.
    cur.moveNext();
    EXPECT_EQ(cur.text(1), "");
    EXPECT_FALSE(cur.isNull(1));
    EXPECT_FALSE(cur.isNull(2));
}

TEST_P(Conformance, EmptyResultIsACursorAtItsEnd) {
    auto cur = c->query(QStringLiteral("select name, n from t where id = ?"), {-1});
    ASSERT_FALSE(cur.isNil());
    EXPECT_TRUE(cur.eof());
    EXPECT_EQ(cur.text(1), "");
    EXPECT_EQ(cur.integer(2), 0);
}

TEST_P(Conformance, RejectedStatementsAreReportedNotThrown) {
    trvdb::DbError error;
    EXPECT_FALSE(
        trvdb::executeAlone(*c, QStringLiteral("insert into no_such_table (a) values (1)"), {}, &error));
    EXPECT_TRUE(error.isError());
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_EQ(error.statement, "insert into no_such_table (a) values (1)");

    auto cur = c->query(QStringLiteral("select * from no_such_table"));
    EXPECT_TRUE(cur.isNil());
    EXPECT_FALSE(c->lastError().message.isEmpty());
    EXPECT_THROW(cur.eof(), trvdb::NilObjectException);

    // Too few bound values is a rejected statement too, not a crash.
    EXPECT_FALSE(alone(*c, QStringLiteral("insert into t (id, name) values (?, ?)"), {1}));
    EXPECT_TRUE(c->query(QStringLiteral("select * from t where id = ?"), {}).isNil());

    // A duplicate key fails alone: the statement before it in the group
    // stands, and the connection keeps working.
    trvdb::TransactionGuard g(*c);
    ASSERT_TRUE(ran(g, QStringLiteral("insert into t (id) values (?)"), {7}));
    EXPECT_FALSE(g.executeTolerated(QStringLiteral("insert into t (id) values (?)"), {7}));
    EXPECT_FALSE(g.error().message.isEmpty());
    EXPECT_EQ(count(*c), 1);
    EXPECT_TRUE(ran(g, QStringLiteral("update t set n = 1 where id = ?"), {12345})); // no row: still fine
    EXPECT_TRUE(g.commit());
    EXPECT_EQ(count(*c), 1);
}

// A query that would change the data or the session through what it calls
// is refused and leaves nothing, not even for the next commit: a stored
// function that inserts, a sequence, a named lock; on the file a pragma
// that sets, after which saves would fail.
TEST_P(Conformance, AQueryThatWritesThroughWhatItCallsIsRefusedAndLeavesNothing) {
    const auto refused = [&](const QString& sql) {
        const trvdb::Cursor cur = c->query(sql);
        EXPECT_TRUE(cur.isNil()) << sql.toStdString();
        EXPECT_EQ(c->lastError().code, trvdb::kNotARead) << sql.toStdString();
    };
    const std::unique_ptr<Connection> other = backend->connect();
    if (!backend->isServer()) {
        refused(QStringLiteral("pragma query_only = 1"));
        refused(QStringLiteral("pragma query_only(1)"));
        EXPECT_EQ(c->query(QStringLiteral("pragma query_only")).integer(1), 0);
        EXPECT_TRUE(alone(*c, QStringLiteral("insert into t (id, n) values (1, 1)")));
        EXPECT_EQ(count(*other), 1);
        return;
    }
    ASSERT_TRUE(
        alone(*c, QStringLiteral("create or replace function adds_a_row() returns integer modifies sql "
                                 "data begin insert into t (id, n) values (7, 7); return 1; end")));
    ASSERT_TRUE(alone(*c, QStringLiteral("create or replace sequence numbers")));
    for (const char* sql : {"select adds_a_row()", "select n from t where n < adds_a_row()",
                            "select nextval(numbers)", "select next value for numbers",
                            "select setval(numbers, 100)", "select get_lock('conformance', 0)"})
        refused(QString::fromLatin1(sql));
    // The next commit keeps only its own row.
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, n) values (1, 1)")));
    EXPECT_EQ(count(*other), 1);
    EXPECT_EQ(other->query(QStringLiteral("select next_not_cached_value from numbers")).integer(1), 1);
    EXPECT_EQ(other->query(QStringLiteral("select is_free_lock('conformance')")).integer(1), 1);
}

TEST_P(Conformance, StatementVisibleAtOncePermanentAtCommit) {
    auto other = backend->connect();
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(
            ran(g, QStringLiteral("insert into t (id, name) values (?, ?)"), {1, QStringLiteral("a")}));
        EXPECT_EQ(count(*c), 1);     // the own connection sees it at once
        EXPECT_EQ(count(*other), 0); // nobody else before the commit
        ASSERT_TRUE(g.commit());
    }
    EXPECT_EQ(count(*other), 1); // and everyone after it, without committing themselves
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(
            ran(g, QStringLiteral("insert into t (id, name) values (?, ?)"), {2, QStringLiteral("b")}));
        EXPECT_EQ(count(*c), 2);
        g.rollback();
        EXPECT_EQ(count(*c), 1);
    }
    // Closing without a commit drops what is pending.
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(
            ran(g, QStringLiteral("insert into t (id, name) values (?, ?)"), {3, QStringLiteral("c")}));
        c->close();
    }
    c = backend->connect();
    EXPECT_EQ(count(*c), 1);
}

TEST_P(Conformance, GuardRollsBackAnUnfinishedGroup) {
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(ran(g, QStringLiteral("insert into t (id) values (?)"), {1}));
    }
    EXPECT_EQ(count(*c), 0);
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(ran(g, QStringLiteral("insert into t (id) values (?)"), {2}));
        ASSERT_TRUE(g.commit());
    }
    EXPECT_EQ(count(*c), 1);
}

// A result of thousands of rows, some of them longer than a cell's usual
// room, arrives whole and in order, and the connection serves the next
// statement at once.
TEST_P(Conformance, ALongResultArrivesWholeAndInOrder) {
    const auto name = [](int i) {
        return i % 97 == 0 ? QString(600 + i % 7, QChar(u'\u00e4')) + QString::number(i)
                           : QStringLiteral("n%1").arg(i);
    };
    constexpr int kRows = 3000;
    for (int first = 1; first <= kRows; first += 500) {
        QStringList marks;
        trvdb::Params values;
        for (int i = first; i < first + 500; ++i) {
            marks << QStringLiteral("(?, ?, ?)");
            values << i << name(i) << (i % 5 == 0 ? QVariant() : QVariant(i * 3));
        }
        ASSERT_TRUE(
            alone(*c, QStringLiteral("insert into t (id, name, n) values ") + marks.join(','), values));
    }
    auto cur = c->query(QStringLiteral("select id, name, n from t where id > ? order by id desc"), {0});
    ASSERT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
    int expected = kRows, wrong = 0;
    for (; !cur.eof(); cur.moveNext(), --expected)
        if (cur.integer(1) != expected || cur.text(2) != name(expected) ||
            cur.isNull(3) != (expected % 5 == 0) || (!cur.isNull(3) && cur.integer(3) != expected * 3))
            ++wrong;
    EXPECT_EQ(expected, 0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(count(*c), kRows);
}

namespace {

// Rows 1..rows of t, each with a name and n = 3 * id, sent in a few statements.
void fillT(Connection& c, int rows) {
    for (int first = 1; first <= rows; first += 1000) {
        QStringList marks;
        trvdb::Params values;
        for (int i = first; i < first + 1000 && i <= rows; ++i) {
            marks << QStringLiteral("(?, ?, ?)");
            values << i << QStringLiteral("name %1").arg(i) << i * 3;
        }
        ASSERT_TRUE(
            alone(c, QStringLiteral("insert into t (id, name, n) values ") + marks.join(','), values));
    }
}

} // namespace

// A long result with a bound value, read on another thread while it arrives:
// each row is read as it is once finished, and a statement from a third
// thread (a window's selection during a fill) waits for the result's end and
// then reads what is there; the result arrives whole.
TEST_P(Conformance, AResultReadWhileItArrivesAndAStatementBetween) {
    if (!c->servesAnyThread()) GTEST_SKIP() << "serves its own thread only";
    constexpr int kRows = 20000;
    fillT(*c, kRows);

    std::mutex m;
    std::condition_variable shownOrEnded;
    std::shared_ptr<const trvdb::ResultSet> shown;
    bool ended = false;
    trvdb::Cursor whole;
    trvdb::DbError error;
    std::thread filler([&] {
        whole = c->queryReporting(QStringLiteral("select id, name, n from t where id > ? order by id"), {0},
                                  error, [&](std::shared_ptr<const trvdb::ResultSet> set) {
                                      const std::lock_guard<std::mutex> hold(m);
                                      shown = std::move(set);
                                      shownOrEnded.notify_all();
                                  });
        const std::lock_guard<std::mutex> hold(m);
        ended = true;
        shownOrEnded.notify_all();
    });
    {
        std::unique_lock<std::mutex> wait(m);
        shownOrEnded.wait(wait, [&] { return shown || ended; });
    }
    int between = -1;
    std::thread selection(
        [&] { between = c->query(QStringLiteral("select count(*) from t where n > ?"), {0}).integer(1); });
    int read = 0, wrong = 0;
    if (shown) {
        trvdb::Cursor live(shown);
        for (bool over = false; !over;) {
            {
                const std::lock_guard<std::mutex> hold(m);
                over = ended;
            }
            for (; !live.eof(); live.moveNext()) {
                ++read;
                if (live.integer(1) != read || live.text(2) != QStringLiteral("name %1").arg(read) ||
                    live.integer(3) != 3 * read)
                    ++wrong;
            }
        }
    }
    filler.join();
    selection.join();
    ASSERT_FALSE(whole.isNil()) << error.message.toStdString();
    EXPECT_EQ(between, kRows);
    if (shown) {
        EXPECT_EQ(read, kRows);
    }
    EXPECT_EQ(wrong, 0);
    int rows = 0;
    for (; !whole.eof(); whole.moveNext())
        ++rows;
    EXPECT_EQ(rows, kRows);
}

// A statement that fails after thousands of its rows have been sent fails
// as a whole: no cursor, a message, and the connection serves the next one.
TEST_P(Conformance, AnErrorAfterTheFirstRowsFailsTheWholeQuery) {
    constexpr int kRows = 20000, kFailing = 15000;
    fillT(*c, kRows);
    // The absolute value of the smallest 64-bit integer overflows, on row
    // kFailing alone.
    const QString sql =
        QStringLiteral("select id, name, case when id < %1 then id else"
                       " abs(id - %2 - 9223372036854775807) end from t where id > ? order by id")
            .arg(kFailing)
            .arg(kFailing + 1);
    // Shown to a reader as it fills, as a list's fill reads it.
    std::shared_ptr<const trvdb::ResultSet> shown;
    trvdb::DbError error;
    const trvdb::Cursor failed = c->queryReporting(
        sql, {0}, error, [&](std::shared_ptr<const trvdb::ResultSet> set) { shown = std::move(set); });
    EXPECT_TRUE(failed.isNil());
    EXPECT_FALSE(error.message.isEmpty());
    EXPECT_TRUE(c->query(sql, {0}).isNil());
    EXPECT_EQ(count(*c, QStringLiteral("where id > ?"), {0}), kRows);
    EXPECT_EQ(c->query(QStringLiteral("select name from t where id = ?"), {kFailing}).text(1),
              QStringLiteral("name %1").arg(kFailing));
}

TEST_P(Conformance, CursorsStayOpenWhileOtherStatementsRun) {
    std::optional<trvdb::TransactionGuard> g;
    g.emplace(*c);
    for (int i = 1; i <= 3; ++i)
        ASSERT_TRUE(ran(*g, QStringLiteral("insert into t (id, n) values (?, ?)"), {i, 0}));
    auto outer = c->query(QStringLiteral("select id from t order by id"));
    ASSERT_FALSE(outer.isNil());
    int seen = 0;
    while (!outer.eof()) {
        const int id = outer.integer(1);
        ASSERT_TRUE(ran(*g, QStringLiteral("update t set n = ? where id = ?"), {id * 10, id}));
        auto inner = c->query(QStringLiteral("select n from t where id = ?"), {id});
        ASSERT_FALSE(inner.isNil());
        EXPECT_EQ(inner.integer(1), id * 10);
        if (id == 2) {
            ASSERT_TRUE(g->commit()); // a commit in the middle leaves the outer cursor intact
            g.reset();
            g.emplace(*c);
        }
        outer.moveNext();
        ++seen;
    }
    EXPECT_EQ(seen, 3);
}

TEST_P(Conformance, TextTravelsInTheBackEndsOwnBytes) {
    ASSERT_TRUE(
        alone(*c, QStringLiteral("insert into t (id, name) values (?, ?)"), {1, QString::fromUtf8("ü")}));
    // Servers store Windows-1252, the file stores UTF-8.
    const QString expected = backend->isServer() ? QStringLiteral("FC") : QStringLiteral("C3BC");
    auto bound = c->query(QStringLiteral("select hex(name) from t where id = ?"), {1});
    ASSERT_FALSE(bound.isNil());
    EXPECT_EQ(bound.text(1).toUpper(), expected);
    // The statement text itself crosses the same conversion.
    ASSERT_TRUE(alone(*c, QString::fromUtf8("insert into t (id, name) values (2, 'ü')")));
    auto literal = c->query(QStringLiteral("select hex(name) from t where id = 2"));
    EXPECT_EQ(literal.text(1).toUpper(), expected);
    auto back = c->query(QString::fromUtf8("select id from t where name = 'ü' order by id"));
    EXPECT_EQ(back.integer(1), 1);
}

// Statements are prepared once and used again: a reuse must see new values,
// survive a failed run of the same text and a table made anew.
TEST_P(Conformance, AStatementUsedAgainReadsWhatIsThereNow) {
    const QString insert = QStringLiteral("insert into t (id, name) values (?, ?)");
    const QString select = QStringLiteral("select name from t where id = ?");
    {
        trvdb::TransactionGuard g(*c);
        ASSERT_TRUE(ran(g, insert, {1, QStringLiteral("one")}));
        EXPECT_FALSE(g.executeTolerated(insert, {1, QStringLiteral("again")})); // key taken
        ASSERT_TRUE(ran(g, insert, {2, QStringLiteral("two")}));
        for (int id : {1, 2, 1})
            EXPECT_EQ(c->query(select, {id}).text(1), id == 1 ? "one" : "two");
        ASSERT_TRUE(g.commit());
    }
    ASSERT_TRUE(alone(*c, QStringLiteral("drop table t")));
    ASSERT_TRUE(alone(*c, QStringLiteral("create table t (id integer primary key, extra integer, name %1)")
                              .arg(backend->textType())));
    ASSERT_TRUE(alone(*c, insert, {1, QStringLiteral("anew")}));
    auto cur = c->query(select, {1});
    ASSERT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
    EXPECT_EQ(cur.text(1), "anew");
    EXPECT_TRUE(c->query(select, {2}).eof());
}

// A statement with parameters reads its rows off the wire as they come:
// every row arrives whole, long values among short ones included, and the
// statement serves again at once.
TEST_P(Conformance, AParameterisedQueryReadsManyRowsWhole) {
    constexpr int kRows = 2000;
    const auto nameOf = [](int id) {
        return id % 500 == 3 ? QString(1000 + id, QLatin1Char('a' + id % 26)) : QStringLiteral("n%1").arg(id);
    };
    const QString insert = QStringLiteral("insert into t (id, name, n) values (?, ?, ?)");
    {
        trvdb::TransactionGuard g(*c);
        for (int id = 1; id <= kRows; ++id)
            ASSERT_TRUE(ran(g, insert, {id, nameOf(id), id * 3}));
        ASSERT_TRUE(g.commit());
    }
    const QString select = QStringLiteral("select id, name, n from t where id >= ? order by id");
    for (const int from : {1, kRows - 10}) {
        auto cur = c->query(select, {from});
        ASSERT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
        int id = from, wrong = 0;
        for (; !cur.eof(); cur.moveNext(), ++id)
            if (cur.integer(1) != id || cur.text(2) != nameOf(id) || cur.integer(3) != id * 3) ++wrong;
        EXPECT_EQ(wrong, 0);
        EXPECT_EQ(id, kRows + 1);
    }
}

TEST_P(Conformance, TableListNamesTheTablesInFieldOne) {
    ASSERT_TRUE(alone(*c, QStringLiteral("create table second_table (a integer)")));
    auto cur = c->tableList();
    ASSERT_FALSE(cur.isNil());
    QStringList names;
    for (; !cur.eof(); cur.moveNext())
        names << cur.text(1).toLower();
    EXPECT_TRUE(names.contains("t"));
    EXPECT_TRUE(names.contains("second_table"));
    EXPECT_EQ(names.size(), 2);
}

// A group written from a worker while the connection is held: a statement
// from another thread waits for the group's end and never lands inside it.
TEST_P(Conformance, AHeldConnectionKeepsAGroupWhole) {
    if (!c->servesAnyThread()) GTEST_SKIP() << "serves its own thread only";
    std::atomic<bool> holding{false}, ended{false};
    std::thread worker([&] {
        c->holdWhile([&] {
            holding = true;
            trvdb::TransactionGuard g(*c);
            EXPECT_TRUE(ran(g, QStringLiteral("insert into t (id, name) values (1, 'a')")));
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            EXPECT_TRUE(ran(g, QStringLiteral("insert into t (id, name) values (2, 'b')")));
            g.rollback();
            ended = true;
        });
    });
    while (!holding)
        std::this_thread::yield();
    // Would see row 1 if it came between the group's statements.
    EXPECT_EQ(count(*c), 0);
    EXPECT_TRUE(ended);
    worker.join();
}

// Work a thread does for a caller that holds a group and waits for it is
// part of that group: it neither waits for the group's end (which waits for
// it) nor begins one of its own. A thread's hold asked from a turn of the
// loop inside the group cannot wait for it either, and goes on at once.
TEST_P(Conformance, WorkForTheGroupsOwnerNeverWaitsForIt) {
    if (!c->servesAnyThread()) GTEST_SKIP() << "serves its own thread only";
    // A slip in the owner check hangs here: the watch ends it with its cause.
    const std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, 0);
    auto other = backend->connect();
    const auto seen = [&](int id) {
        const int n = count(*other, QStringLiteral("where id = ?"), {id});
        other->endIdleReads();
        return n;
    };
    trvdb::TransactionGuard job(*c);
    ASSERT_TRUE(job.execute(QStringLiteral("insert into t (id, name) values (1, 'job')")));
    trvdb::CallChain* caller = trvdb::currentChain();
    bool part = false, read = false;
    std::thread([&] {
        const trvdb::WorkFor work(caller);
        trvdb::TransactionGuard g(*c);
        part = g.joined() && g.execute(QStringLiteral("insert into t (id, name) values (2, 'beside')")) &&
               g.commit();
    }).join();
    {
        const trvdb::LoopTurn turn;
        caller = trvdb::currentChain();
        std::thread([&] {
            const trvdb::WorkFor work(caller);
            c->holdWhile([&] { read = !c->query(QStringLiteral("select count(*) from t")).isNil(); });
        }).join();
    }
    EXPECT_TRUE(part);
    EXPECT_TRUE(read);
    EXPECT_EQ(seen(2), 0); // nothing of it stood before the group's commit
    ASSERT_TRUE(job.commit());
    EXPECT_EQ(seen(1), 1);
    EXPECT_EQ(seen(2), 1);
}

// Work on a thread for a caller that leaves its group open hands the group
// back to that caller when it ends. A guard made meanwhile in a turn of the
// caller's loop waits for the work, which is not inside the turn; once the
// group is the caller's again, the turn is inside its holder and cannot wait
// any longer: it is woken and refused, and writes nothing. The caller's own
// commit keeps the work's row.
TEST_P(Conformance, AGroupHandedBackWakesAndRefusesTheTurnWaitingForIt) {
    if (!c->servesAnyThread()) GTEST_SKIP() << "serves its own thread only";
    auto other = backend->connect();
    const auto seen = [&](int id) {
        const int n = count(*other, QStringLiteral("where id = ?"), {id});
        other->endIdleReads();
        return n;
    };
    // A waiting guard that is never woken aborts the run (no seed: 0).
    std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, 0);
    trvdb::CallChain* caller = trvdb::currentChain();
    std::binary_semaphore taken(0);
    std::atomic<bool> handingBack{false};
    bool workWrote = false;
    std::thread work([&] {
        const trvdb::WorkFor forCaller(caller);
        trvdb::TransactionGuard part(*c);
        workWrote = part.execute(QStringLiteral("insert into t (id, name) values (1, 'work')"));
        part.leaveOpen();
        taken.release();
        // The turn's guard comes to its wait meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        handingBack = true;
    });
    taken.acquire();
    bool refused = false, turnWrote = true, backBeforeWoken = false;
    trvdb::DbError told;
    {
        const trvdb::LoopTurn turn;
        trvdb::TransactionGuard g(*c);
        ++progress;
        backBeforeWoken = handingBack;
        refused = g.refused();
        told = g.error();
        turnWrote = g.execute(QStringLiteral("insert into t (id, name) values (100, 'turn')")) && g.commit();
    }
    work.join();
    watch.stop();
    ASSERT_TRUE(workWrote);
    EXPECT_TRUE(backBeforeWoken) << "the turn's guard went on while the work still had the group";
    EXPECT_TRUE(refused);
    EXPECT_EQ(told.code, trvdb::kGroupOfAnother);
    EXPECT_FALSE(turnWrote);
    EXPECT_EQ(seen(1), 0); // still pending, the caller's
    {
        trvdb::TransactionGuard g(*c);
        EXPECT_FALSE(g.refused());
        ASSERT_TRUE(g.commit()) << g.error().message.toStdString();
    }
    EXPECT_EQ(seen(1), 1);
    EXPECT_EQ(seen(100), 0);
}

// A tolerated statement refused for a deadlock or a lost session: the
// server rolled the whole transaction back, so nothing of the group is left
// and its commit must not say it stood. Here the group is the deadlock's
// victim: another desk's transaction holds more rows.
TEST_P(Conformance, AToleratedStatementThatEndedTheTransactionRefusesItsGroup) {
    if (!backend->isServer()) GTEST_SKIP() << "the file has no row locks and no session";
    const std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, 0);
    for (const bool deadlock : {true, false}) {
        SCOPED_TRACE(deadlock ? "deadlock" : "lost session");
        ASSERT_TRUE(alone(*c, QStringLiteral("delete from t")));
        ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, n) values (1001, 0), (1002, 0)")));
        auto mine = backend->connect();
        auto desk = backend->connect();
        const int session = mine->query(QStringLiteral("select connection_id()")).integer(1);
        ASSERT_TRUE(mine->endIdleReads());
        std::thread other;
        bool deskStood = false;
        {
            trvdb::TransactionGuard g(*mine);
            ASSERT_TRUE(ran(g, QStringLiteral("insert into t (id) values (1)")));
            if (deadlock) {
                ASSERT_TRUE(ran(g, QStringLiteral("update t set n = 1 where id = 1001")));
                std::binary_semaphore holds(0);
                other = std::thread([&] {
                    QStringList marks;
                    for (int i = 0; i < 50; ++i)
                        marks << QStringLiteral("(%1)").arg(2000 + i);
                    trvdb::TransactionGuard d(*desk);
                    bool ok = d.execute(QStringLiteral("insert into t (id) values ") + marks.join(',')) &&
                              d.execute(QStringLiteral("update t set n = 2 where id = 1002"));
                    holds.release();
                    // Waits for the group's row: one of the two is refused.
                    ok = ok && d.execute(QStringLiteral("update t set n = 2 where id = 1001"));
                    deskStood = ok && d.commit();
                });
                holds.acquire();
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            } else {
                ASSERT_TRUE(alone(*c, QStringLiteral("kill %1").arg(session)));
            }
            const QString statement = deadlock ? QStringLiteral("update t set n = 1 where id = 1002")
                                               : QStringLiteral("insert into t (id) values (2)");
            EXPECT_FALSE(g.executeTolerated(statement));
            EXPECT_TRUE(g.error().isError());
            EXPECT_FALSE(g.commit()) << "told stood after the server ended its transaction";
            EXPECT_TRUE(g.error().isError());
        }
        if (other.joinable()) other.join();
        EXPECT_EQ(deskStood, deadlock);
        EXPECT_EQ(count(*c, QStringLiteral("where id in (1, 2)")), 0);
        c->endIdleReads();
    }
}

INSTANTIATE_TEST_SUITE_P(AllBackends, Conformance,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

// The back-ends that keep prepared statements for the next call.
class KeptStatements : public Conformance {};

// A long session uses more texts than the cache holds: what is used now stays
// kept, what was used longest ago makes room, and a failed run is not kept.
TEST_P(KeptStatements, AFullCacheKeepsWhatIsUsedNow) {
    QStringList prepared;
    c->setPrepareHook([&](const QString& sql) { prepared << sql; });
    ASSERT_TRUE(alone(*c, QStringLiteral("insert into t (id, name, n) values (1, 'one', 11)")));
    const auto read = [&](const QString& sql) {
        auto cur = c->query(sql, {1});
        EXPECT_FALSE(cur.isNil()) << c->lastError().message.toStdString();
        return cur.isNil() || cur.eof() ? QStringLiteral("-") : cur.text(1);
    };
    const QString often = QStringLiteral("select name from t where id = ?");
    const auto other = [](int k) {
        return QStringLiteral("select n from t where id = ? and %1 = %1").arg(k);
    };
    EXPECT_EQ(read(often), "one");
    for (int k = 0; k < 100; ++k) {
        EXPECT_EQ(read(other(k)), "11");
        if (k % 8 == 0) {
            EXPECT_EQ(read(often), "one");
        }
    }
    const QString late = QStringLiteral("select n + 1 from t where id = ?");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(read(late), "12");
    EXPECT_EQ(prepared.count(often), 1);
    EXPECT_EQ(prepared.count(late), 1);
    EXPECT_EQ(read(other(99)), "11");
    EXPECT_EQ(prepared.count(other(99)), 1);
    EXPECT_EQ(read(other(0)), "11"); // used longest ago: made room
    EXPECT_EQ(prepared.count(other(0)), 2);

    const QString insert = QStringLiteral("insert into t (id, name) values (?, ?)");
    trvdb::TransactionGuard g(*c);
    ASSERT_TRUE(ran(g, insert, {2, QStringLiteral("two")}));
    EXPECT_FALSE(g.executeTolerated(insert, {2, QStringLiteral("again")})); // key taken
    ASSERT_TRUE(ran(g, insert, {3, QStringLiteral("three")}));
    EXPECT_EQ(prepared.count(insert), 2);
    EXPECT_EQ(c->query(QStringLiteral("select count(*) from t where id >= ?"), {1}).integer(1), 3);
}

// The window's thread asks a look-up bounded: a small one answers there, a
// long one gives up and leaves the group in progress, its statement kept,
// for another thread to ask again in full. The server bounds by time: its
// small ask has a second, its long one would take hours.
TEST_P(KeptStatements, ABoundedQueryAnswersSmallAndGivesUpLongLeavingTheGroup) {
    const bool file = GetParam() == BackendKind::SqliteFile;
    auto g = std::make_unique<trvdb::TransactionGuard>(*c);
    ASSERT_TRUE(ran(*g, QStringLiteral("insert into t (id, name) values (1, 'pending')")));
    QStringList prepared;
    c->setPrepareHook([&](const QString& sql) { prepared << sql; });
    trvdb::DbError error;
    const std::optional<trvdb::Cursor> small = c->queryBounded(
        QStringLiteral("select name from t where id = ?"), {1}, file ? 20000 : 2000000, error);
    ASSERT_TRUE(small.has_value());
    ASSERT_FALSE(small->isNil());
    EXPECT_EQ(small->text(1), "pending");

    const QString longer =
        file ? QStringLiteral("with recursive k(x) as (select 1 union all select x + 1 from k"
                              " where x < ?) select count(*) from k")
             : QStringLiteral("select count(*) from seq_1_to_100000 a, seq_1_to_100000 b where a.seq < ?");
    EXPECT_FALSE(c->queryBounded(longer, {200000}, 20000, error).has_value());
    EXPECT_FALSE(error.isError());
    EXPECT_FALSE(c->lastError().isError());
    if (file) {
        EXPECT_EQ(c->query(longer, {200000}).integer(1), 200000);
        EXPECT_EQ(prepared.count(longer), 1);
    } else {
        // The session goes on after the server stopped the read.
        EXPECT_EQ(c->query(QStringLiteral("select name from t where id = ?"), {1}).text(1), "pending");
    }
    // A refused statement is a failure, not a give-up.
    const std::optional<trvdb::Cursor> refused =
        c->queryBounded(QStringLiteral("select nothing from nowhere"), {}, 20000, error);
    ASSERT_TRUE(refused.has_value());
    EXPECT_TRUE(refused->isNil());
    EXPECT_TRUE(error.isError());

    ASSERT_TRUE(g->commit());
    g.reset();
    auto other = backend->connect();
    EXPECT_EQ(count(*other), 1); // the pending row outlived the give-up

    // A connection another thread holds is not waited for: the ask gives up
    // at once and is asked in full where waiting holds no window.
    std::binary_semaphore held(0), done(0);
    std::thread job([&] {
        c->holdWhile([&] {
            held.release();
            done.acquire();
        });
    });
    held.acquire();
    trvdb::DbError waited;
    EXPECT_FALSE(
        c->queryBounded(QStringLiteral("select name from t where id = ?"), {1}, 2000000, waited).has_value());
    EXPECT_FALSE(waited.isError());
    done.release();
    job.join();
}

INSTANTIATE_TEST_SUITE_P(CachingBackends, KeptStatements,
                         ::testing::Values(BackendKind::SqliteFile, BackendKind::Mysql),
                         [](const auto& info) { return std::string(testenv::kindName(info.param)); });

// A group has one owner. A job holds a guard open with its first row in it;
// meanwhile a window writes, from another thread or from a turn of the loop
// the job gives way to; then the job's second row stands or is refused.
// What each side was told is what another desk reads: a window write told
// stood is there, one told refused is not, and the job's group is there whole
// or not at all. A window on another thread waits for the job's group to end
// and then writes on its own; one in a turn of the job cannot wait for it,
// and is refused.
enum class WindowRuns { OnAnotherThread, InATurnOfTheJob };
enum class WindowWrites { GuardAndCommit, LooseStatement, RefusedThenRollback, InsertThroughAQuery };

struct BesideCase {
    const char* name;
    WindowRuns where;
    WindowWrites what;
    bool jobRefused;
    bool windowStands;
};

void PrintTo(const BesideCase& c, std::ostream* os) {
    *os << c.name;
}

const BesideCase kBesideCases[] = {
    {"AThreadsSaveWhileTheJobIsRefused", WindowRuns::OnAnotherThread, WindowWrites::GuardAndCommit, true,
     true},
    {"AThreadsRefusalWhileTheJobStands", WindowRuns::OnAnotherThread, WindowWrites::RefusedThenRollback,
     false, false},
    {"ALooseStatementFromAnotherThreadWhileTheJobStands", WindowRuns::OnAnotherThread,
     WindowWrites::LooseStatement, false, true},
    {"ATurnsSaveWhileTheJobIsRefused", WindowRuns::InATurnOfTheJob, WindowWrites::GuardAndCommit, true,
     false},
    {"ATurnsLooseStatementWhileTheJobIsRefused", WindowRuns::InATurnOfTheJob, WindowWrites::LooseStatement,
     true, false},
    {"ATurnsRefusalWhileTheJobStands", WindowRuns::InATurnOfTheJob, WindowWrites::RefusedThenRollback, false,
     false},
    {"ALooseStatementFromATurnWhileTheJobStands", WindowRuns::InATurnOfTheJob, WindowWrites::LooseStatement,
     false, false},
    // A query only reads: an insert sent through it is refused, on its own
    // thread without waiting, and lands in no group.
    {"AThreadsInsertThroughAQueryWhileTheJobStands", WindowRuns::OnAnotherThread,
     WindowWrites::InsertThroughAQuery, false, false},
    {"ATurnsInsertThroughAQueryWhileTheJobStands", WindowRuns::InATurnOfTheJob,
     WindowWrites::InsertThroughAQuery, false, false},
};

class GroupOwner : public ::testing::TestWithParam<std::tuple<BackendKind, BesideCase>> {
  protected:
    void SetUp() override {
        backend = std::make_unique<testenv::Backend>(std::get<0>(GetParam()), QStringLiteral("own"));
        c = backend->connect();
        ASSERT_TRUE(alone(
            *c, QStringLiteral("create table t (id integer primary key, name %1)").arg(backend->textType())));
        other = backend->connect();
    }
    int seen(int id) {
        auto cur = other->query(QStringLiteral("select count(*) from t where id = ?"), {id});
        EXPECT_FALSE(cur.isNil()) << other->lastError().message.toStdString();
        const int n = cur.isNil() ? -1 : cur.integer(1);
        other->endIdleReads();
        return n;
    }
    // The window's write of row 100; true when it was told it stood.
    bool windowWrites(WindowWrites what) {
        const QString insert = QStringLiteral("insert into t (id, name) values (100, 'window')");
        switch (what) {
        case WindowWrites::GuardAndCommit: {
            trvdb::TransactionGuard g(*c);
            return g.execute(insert) && g.commit();
        }
        case WindowWrites::LooseStatement:
            return trvdb::executeAlone(*c, insert);
        case WindowWrites::RefusedThenRollback: {
            trvdb::TransactionGuard g(*c);
            EXPECT_FALSE(g.execute(QStringLiteral("insert into no_such_table (a) values (1)")));
            g.rollback();
            return false;
        }
        case WindowWrites::InsertThroughAQuery: {
            trvdb::DbError error;
            const trvdb::Cursor cur = c->queryReporting(insert, {}, error);
            queryRefusal = error.code;
            return !cur.isNil();
        }
        }
        return false;
    }

    std::unique_ptr<testenv::Backend> backend;
    std::unique_ptr<Connection> c, other;
    int queryRefusal = 0;
};

TEST_P(GroupOwner, WhatEachSideWasToldIsWhatAnotherDeskReads) {
    const BesideCase& row = std::get<1>(GetParam());
    if (row.where == WindowRuns::OnAnotherThread && !c->servesAnyThread())
        GTEST_SKIP() << "serves its own thread only";
    bool windowSaid = false, jobSaid = false, windowBackInsideTheJob = false;
    std::atomic<bool> open{false}, windowBack{false};
    std::thread window;
    const std::atomic<int> progress{0};
    testenv::HangWatch watch(progress, 0);
    {
        trvdb::TransactionGuard job(*c);
        ASSERT_TRUE(job.execute(QStringLiteral("insert into t (id, name) values (1, 'job')")));
        if (row.where == WindowRuns::InATurnOfTheJob) {
            // The job gives way: the loop runs a window's handler meanwhile.
            const trvdb::LoopTurn turn;
            windowSaid = windowWrites(row.what);
        } else {
            window = std::thread([&] {
                open = true;
                windowSaid = windowWrites(row.what);
                windowBack = true;
            });
            while (!open)
                std::this_thread::yield();
            // The window's thread comes to its write while the group is open.
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            windowBackInsideTheJob = windowBack;
        }
        const QString second = row.jobRefused ? QStringLiteral("insert into t (id, name) values (1, 'again')")
                                              : QStringLiteral("insert into t (id, name) values (2, 'job')");
        jobSaid = job.execute(second) && job.commit();
    }
    if (window.joinable()) window.join();
    EXPECT_EQ(jobSaid, !row.jobRefused);
    EXPECT_EQ(windowSaid, row.windowStands);
    // A window on another thread waited for the job's group instead of
    // writing inside it; a query it was refused had nothing to wait for.
    if (row.what == WindowWrites::InsertThroughAQuery)
        EXPECT_EQ(queryRefusal, trvdb::kNotARead);
    else
        EXPECT_FALSE(windowBackInsideTheJob);
    EXPECT_EQ(seen(100), windowSaid ? 1 : 0) << "window told " << windowSaid;
    EXPECT_EQ(seen(1), jobSaid ? 1 : 0) << "job told " << jobSaid;
    EXPECT_EQ(seen(2), jobSaid && !row.jobRefused ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(AllBackends, GroupOwner,
                         ::testing::Combine(::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc,
                                                              BackendKind::Mysql),
                                            ::testing::ValuesIn(kBesideCases)),
                         [](const auto& info) {
                             return std::string(testenv::kindName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// Random interleavings on the server: a job's groups (some refused, some
// handing a part to a thread that works for it, some giving way to the loop,
// where a window writes), a window on a thread of its own saving meanwhile.
// Every write reads at another desk as it was told, every group whole or not
// at all; a watchdog ends the process rather than letting a hang pass.
TEST(GroupOwnerDriver, RandomInterleavingsKeepEveryGroupAsItWasTold) {
    testenv::Backend backend(BackendKind::Mysql, QStringLiteral("drive"));
    auto c = backend.connect();
    ASSERT_TRUE(alone(*c, QStringLiteral("create table t (id integer primary key, grp integer)")));

    std::mutex toldLock;
    std::map<int, bool> told;  // group -> told stood
    std::map<int, int> rowsOf; // group -> rows it sent
    const auto tell = [&](int group, int rows, bool stood) {
        const std::lock_guard<std::mutex> hold(toldLock);
        told[group] = stood;
        rowsOf[group] = rows;
    };
    // A group of `rows` rows under its own guard; true when told it stood.
    const auto save = [&](int group, int rows, bool refuse) {
        trvdb::TransactionGuard g(*c);
        bool ok = true;
        for (int i = 0; i < rows && ok; ++i)
            ok = g.execute(QStringLiteral("insert into t (id, grp) values (?, ?)"), {group * 100 + i, group});
        if (ok && refuse)
            ok = g.execute(QStringLiteral("insert into t (id, grp) values (?, ?)"), {group * 100, group});
        ok = ok && g.commit();
        tell(group, rows, ok);
        return ok;
    };
    // A loose statement: a group of one.
    const auto loose = [&](int group) {
        const bool ok = trvdb::executeAlone(*c, QStringLiteral("insert into t (id, grp) values (?, ?)"),
                                            {group * 100, group});
        tell(group, 1, ok);
        return ok;
    };

    constexpr int kRounds = 30;
    std::atomic<int> progress{0};
    // The window's and the job's orders come from fixed seeds; 7 names them.
    testenv::HangWatch watch(progress, 7);

    std::atomic<bool> jobDone{false};
    std::thread window([&] {
        std::mt19937 r(7);
        for (int n = 0; !jobDone; ++n) {
            if (r() % 3 == 0)
                loose(50000 + n);
            else
                save(50000 + n, 1 + int(r() % 2), r() % 5 == 0);
            ++progress;
            std::this_thread::sleep_for(std::chrono::milliseconds(r() % 4));
        }
    });

    std::mt19937 r(11);
    int turnSaves = 0;
    for (int round = 0; round < kRounds; ++round) {
        const int group = 1 + round;
        const int rows = 2 + int(r() % 3);
        const unsigned what = r() % 5;
        const bool refuse = r() % 3 == 0;
        trvdb::TransactionGuard job(*c);
        bool ok = true;
        for (int i = 0; i < rows && ok; ++i) {
            ok = job.execute(QStringLiteral("insert into t (id, grp) values (?, ?)"),
                             {group * 100 + i, group});
            if (i != 0) continue;
            if (what == 1) {
                // A part of the group on a thread that works for the job.
                trvdb::CallChain* caller = trvdb::currentChain();
                std::thread([&] {
                    const trvdb::WorkFor work(caller);
                    trvdb::TransactionGuard part(*c);
                    ok = part.execute(QStringLiteral("insert into t (id, grp) values (?, ?)"),
                                      {group * 100 + 99, group}) &&
                         part.commit();
                }).join();
            } else if (what == 2) {
                // The job gives way; a window's handler saves in the turn.
                const trvdb::LoopTurn turn;
                save(90000 + turnSaves++, 1, false);
            } else if (what == 3) {
                // The same with a loose statement.
                const trvdb::LoopTurn turn;
                loose(90000 + turnSaves++);
            }
        }
        if (ok && refuse)
            ok = job.execute(QStringLiteral("insert into t (id, grp) values (?, ?)"), {group * 100, group});
        ok = ok && job.commit();
        tell(group, rows + (what == 1 ? 1 : 0), ok);
        ++progress;
        std::this_thread::sleep_for(std::chrono::milliseconds(r() % 3));
    }
    jobDone = true;
    window.join();
    watch.stop();

    auto other = backend.connect();
    int lost = 0, half = 0, kept = 0;
    for (const auto& [group, stood] : told) {
        auto cur = other->query(QStringLiteral("select count(*) from t where grp = ?"), {group});
        ASSERT_FALSE(cur.isNil());
        const int n = cur.integer(1);
        if (n != 0 && n != rowsOf[group])
            ++half;
        else if (stood && n == 0)
            ++lost;
        else if (!stood && n != 0)
            ++kept;
    }
    EXPECT_EQ(lost, 0) << "groups told stood and not there";
    EXPECT_EQ(half, 0) << "groups half there";
    EXPECT_EQ(kept, 0) << "groups told refused and there";
}

TEST(OdbcConnectionString, BracesValuesThatWouldAddAttributes) {
    EXPECT_EQ(trvdb::OdbcConnection::connectionString("trvdb30", "admin", "secret"),
              "DSN=trvdb30;UID=admin;PWD=secret");
    EXPECT_EQ(trvdb::OdbcConnection::connectionString("trvdb30", "admin", "a;DRIVER=x"),
              "DSN=trvdb30;UID=admin;PWD={a;DRIVER=x}");
    EXPECT_EQ(trvdb::OdbcConnection::connectionString("d", "u", "p}w;"), "DSN=d;UID=u;PWD={p}}w;}");
}

TEST(OdbcConnection, UnknownDataSourceGivesNoConnectionAndAMessage) {
    trvdb::DbError err;
    auto c = trvdb::OdbcConnection::open(QStringLiteral("DSN=no_such_dsn_here;UID=x;PWD=y"), &err);
    EXPECT_EQ(c, nullptr);
    EXPECT_FALSE(err.message.isEmpty());
}

TEST(MysqlConnection, WrongPasswordIsRefused) {
    const auto s = testenv::server();
    trvdb::MysqlConnection c;
    c.setHost(s.host);
    c.setPort(s.port);
    c.setUserName(s.user);
    c.setPassword(QStringLiteral("wrong"));
    EXPECT_FALSE(c.connect());
    EXPECT_FALSE(c.lastError().message.isEmpty());
    EXPECT_FALSE(c.isOpen());
    EXPECT_FALSE(trvdb::executeAlone(c, QStringLiteral("select 1")));
}

TEST(SqliteConnection, MissingFileIsNotCreated) {
    const QString file = testenv::freshDir("nofile") + "/absent.rsd";
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    EXPECT_FALSE(c.connect());
    EXPECT_FALSE(QFile::exists(file));
}

TEST(SqliteConnection, ForeignFileIsRefused) {
    const QString file = testenv::freshDir("foreign") + "/garbage.rsd";
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'z'));
    f.close();
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    EXPECT_FALSE(c.connect());
    EXPECT_FALSE(c.lastError().message.isEmpty());
}

} // namespace
