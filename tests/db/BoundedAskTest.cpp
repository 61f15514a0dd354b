// The bound a bounded ask runs under. MariaDB takes a time limit, sent with
// the statement; the file counts the library's steps. A limit that is far too
// long still answers every quick ask, so the number itself is checked.
#include "support/TestEnv.h"

#include <QRegularExpression>
#include <climits>
#include <gtest/gtest.h>
#include <optional>

using trvdb::BackendKind;

namespace {

class ServerBound : public ::testing::Test {
  protected:
    void SetUp() override {
        backend = std::make_unique<testenv::Backend>(BackendKind::Mysql, QStringLiteral("bound"));
        c = backend->connect();
        ASSERT_TRUE(
            trvdb::executeAlone(*c, QStringLiteral("create table t (id integer primary key, name text)")));
        c->setPrepareHook([this](const QString& sql) { prepared << sql; });
    }
    void TearDown() override {
        c.reset();
        backend.reset();
    }

    // The limit, in seconds, of the one statement prepared since `from`.
    double sentLimit(qsizetype from, const QString& sql) {
        EXPECT_EQ(prepared.size(), from + 1);
        if (prepared.size() != from + 1) return -1;
        static const QRegularExpression form(
            QStringLiteral("^SET STATEMENT max_statement_time=([0-9]+\\.[0-9]+) FOR (.*)$"),
            QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch m = form.match(prepared.last());
        EXPECT_TRUE(m.hasMatch()) << prepared.last().toStdString();
        if (!m.hasMatch()) return -1;
        EXPECT_EQ(m.captured(2), sql);
        return m.captured(1).toDouble();
    }

    std::unique_ptr<testenv::Backend> backend;
    std::unique_ptr<trvdb::Connection> c;
    QStringList prepared;
};

struct BoundCase {
    int steps;
    double seconds;
};

// Half a microsecond a step, and never less than a microsecond: no bound of
// zero, which the server takes as none at all.
constexpr BoundCase kBounds[] = {
    {1, 0.000001},  {2, 0.000001},  {3, 0.000001},   {20000, 0.010000},
    {2000000, 1.0}, {7000001, 3.5}, {200, 0.000100}, {INT_MAX, 1073.741823},
};

TEST_F(ServerBound, EachStepCountIsSentAsHalfAMicrosecondAStep) {
    for (const BoundCase& b : kBounds) {
        SCOPED_TRACE(b.steps);
        // A text of its own: one the connection keeps is not prepared again.
        const QString sql = QStringLiteral("select name from t where id = ? and %1 = %1").arg(b.steps);
        const qsizetype from = prepared.size();
        trvdb::DbError error;
        // A tiny bound may give up even on this; the limit sent is what counts.
        const std::optional<trvdb::Cursor> r = c->queryBounded(sql, {1}, b.steps, error);
        EXPECT_FALSE(error.isError()) << error.message.toStdString();
        if (r) {
            EXPECT_FALSE(r->isNil());
        }
        EXPECT_NEAR(sentLimit(from, sql), b.seconds, 5e-7);
    }
    // The bound was the statement's alone: the session keeps no limit.
    EXPECT_EQ(c->query(QStringLiteral("select @@max_statement_time")).text(1).toDouble(), 0.0);
}

// The server's own view, for bounds no quick statement can outrun.
TEST_F(ServerBound, TheServerRunsTheStatementUnderThatLimit) {
    for (const BoundCase& b : kBounds) {
        if (b.seconds < 1.0) continue;
        SCOPED_TRACE(b.steps);
        trvdb::DbError error;
        const std::optional<trvdb::Cursor> r =
            c->queryBounded(QStringLiteral("select @@max_statement_time, ?"), {b.steps}, b.steps, error);
        ASSERT_TRUE(r.has_value());
        ASSERT_FALSE(r->isNil()) << error.message.toStdString();
        EXPECT_NEAR(r->text(1).toDouble(), b.seconds, 5e-7);
        EXPECT_EQ(r->integer(2), b.steps);
    }
}

// A read that outruns its bound gives up: nothing comes back, no error is
// kept, and the group in progress stands and goes on to its commit.
TEST_F(ServerBound, AReadPastItsBoundGivesUpAndTheGroupStands) {
    auto g = std::make_unique<trvdb::TransactionGuard>(*c);
    ASSERT_TRUE(
        g->execute(QStringLiteral("insert into t (id, name) values (?, ?)"), {1, QStringLiteral("pending")}))
        << g->error().message.toStdString();

    trvdb::DbError error;
    // A tenth of a second for a read of two.
    EXPECT_FALSE(c->queryBounded(QStringLiteral("select sleep(?)"), {2}, 200000, error).has_value());
    EXPECT_FALSE(error.isError()) << error.message.toStdString();
    EXPECT_FALSE(c->lastError().isError()) << c->lastError().message.toStdString();

    // A quick read under a second's bound answers, and sees the pending row.
    const std::optional<trvdb::Cursor> quick =
        c->queryBounded(QStringLiteral("select name from t where id = ?"), {1}, 2000000, error);
    ASSERT_TRUE(quick.has_value());
    ASSERT_FALSE(quick->isNil()) << error.message.toStdString();
    EXPECT_EQ(quick->text(1), "pending");

    auto other = backend->connect();
    EXPECT_EQ(other->query(QStringLiteral("select count(*) from t")).integer(1), 0);
    ASSERT_TRUE(g->commit()) << g->error().message.toStdString();
    g.reset();
    other->endIdleReads();
    EXPECT_EQ(other->query(QStringLiteral("select name from t where id = ?"), {1}).text(1), "pending");
}

// The file counts the library's steps. A count of `n` rows costs a fixed
// number of steps a row: a bound a few times above the cost answers, one a
// few times below it gives up, and the file goes on as before.
constexpr int kStepsPerRowOfTheCount = 17;

TEST(FileBound, AnAskAnswersWithinItsStepsAndGivesUpBeyondThem) {
    testenv::Backend backend(BackendKind::SqliteFile, QStringLiteral("filebound"));
    std::unique_ptr<trvdb::Connection> c = backend.connect();
    const QString count = QStringLiteral("with recursive k(x) as (select 1 union all select x + 1 from k"
                                         " where x < ?) select count(*) from k");
    constexpr int kRows = 20000;
    const int cost = kStepsPerRowOfTheCount * kRows;
    trvdb::DbError error;
    const std::optional<trvdb::Cursor> within = c->queryBounded(count, {kRows}, 4 * cost, error);
    ASSERT_TRUE(within.has_value());
    ASSERT_FALSE(within->isNil()) << error.message.toStdString();
    EXPECT_EQ(within->integer(1), kRows);

    EXPECT_FALSE(c->queryBounded(count, {kRows}, cost / 4, error).has_value());
    EXPECT_FALSE(error.isError()) << error.message.toStdString();
    EXPECT_FALSE(c->lastError().isError());
    EXPECT_EQ(c->query(count, {kRows}).integer(1), kRows);
}

} // namespace
