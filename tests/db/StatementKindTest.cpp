// Which statements a server's query may run: reads only.
#include "db/StatementKind.h"

#include <gtest/gtest.h>

namespace {

// Runs SQL texts through three classifiers of trvdb, readsOnly, controlsTransaction and
// setsPragma, and compares each answer with the one written beside the text. Two tables feed
// value-parameterised suites, so each row there is a test of its own; the transaction words are
// checked in one plain test with two loops. A row holds a C string and a flag, and the string
// becomes a QString only at the call. No test here opens a database or leaves state for the next.
struct KindCase {
    const char* sql;
    bool reads;
};

// The rows to accept come first. A word must not count inside a string, a quoted name or a
// comment: the row with ';', 'into' and `into` is a read, while "select 1 into @x" is not.
// Functions are judged by name and arguments together: last_insert_id() reads, last_insert_id(42)
// does not; count(*) reads, db.count(n) does not. Text that cannot be read to its end, such as an
// open quote or comment, is no read either, nor is an empty one.
const KindCase kKinds[] = {
    {"select 1", true},
    {"  \n\tSELECT count(*) from t where id = ?", true},
    {"-- a note\nselect 1", true},
    {"# a note\nselect 1", true},
    {"/* a note */ select 1", true},
    {"(select 1) union (select 2)", true},
    {"((select a from t))", true},
    {"select vorgang_id from artikel where artikel_id = ? for update", true},
    {"select id from t lock in share mode", true},
    {"with k as (select 1 as x) select x from k", true},
    {"with recursive k(x) as (select 1 union all select x + 1 from k where x < 5), `m` as (select 2) "
     "select * from k, m",
     true},
    {"show tables", true},
    {"describe t", true},
    {"desc t", true},
    {"explain select * from t", true},
    {"SET STATEMENT max_statement_time=0.001000 FOR select count(*) from t", true},
    {"select ';' , 'into', \"a\\\"b\", `into` from t;", true},
    {"select 1 -- into", true},
    {"select coalesce(max(n), 0), count(*), group_concat(name order by n separator ',') from t", true},
    {"select cast(n as char(10)), convert(name using utf8mb4), upper (name) from t where id in (?, ?)", true},
    {"select last_insert_id(), connection_id(), database()", true},
    {"select is_used_lock(?), is_free_lock(?)", true},
    {"select * from t where exists (select 1 from u where u.id = t.id) and n not in (select n from v)", true},
    {"select row_number() over (partition by n order by id) from t", true},
    {"select t.next, t.value from t", true},

    {"select f()", false},
    {"select count(*) from t where n = f(n)", false},
    {"select db.count(n) from t", false},
    {"select `f`(1)", false},
    {"with k as (select f() as x) select x from k", false},
    {"(select 1) union (select f())", false},
    {"explain select f()", false},
    {"SET STATEMENT max_statement_time=1 FOR select f()", false},
    {"select nextval(s)", false},
    {"select setval(s, 100)", false},
    {"select lastval(s)", false},
    {"select next value for s", false},
    {"select previous value for s", false},
    {"select get_lock('a', 0)", false},
    {"select GET_LOCK (?, 10)", false},
    {"select release_lock('a')", false},
    {"select release_all_locks()", false},
    {"select last_insert_id(42)", false},
    {"select @x := n from t", false},

    {"insert into t (id) values (1)", false},
    {"update t set n = 1", false},
    {"delete from t", false},
    {"replace into t values (1)", false},
    {"set session innodb_lock_wait_timeout = 1", false},
    {"kill 42", false},
    {"lock tables t write", false},
    {"unlock tables", false},
    {"commit", false},
    {"rollback", false},
    {"start transaction", false},
    {"begin", false},
    {"create table x (a int)", false},
    {"drop table t", false},
    {"rename table a to b", false},
    {"call p()", false},
    {"do sleep(1)", false},
    {"values (1)", false},
    {"with k as (select 1 as id) update t join k using (id) set n = 2", false},
    {"with k as (select 1 as id) delete t from t join k using (id)", false},
    {"select 1; delete from t", false},
    {"select 1 into @x", false},
    {"select a from t into outfile '/tmp/x'", false},
    {"/*!40101 set names latin1 */ select 1", false},
    {"/*M!100100 delete from t */ select 1", false},
    {"/* open comment select 1", false},
    {"select 'open quote", false},
    {"SET STATEMENT max_statement_time=1 FOR delete from t", false},
    {"explain analyze delete from t", false},
    {"explain; delete from t", false},
    {"--1\nselect 1", false},
    {"", false},
    {"   ", false},
};

// Carries no state; it ties the row type to the suite's name.
class ServerStatementKind : public ::testing::TestWithParam<KindCase> {};

TEST_P(ServerStatementKind, OnlyAReadIsARead) {
    // The SQL is streamed because the struct has no printer: on a failure gtest could name the row
    // only by its index and raw bytes.
    EXPECT_EQ(trvdb::readsOnly(QString::fromUtf8(GetParam().sql)), GetParam().reads) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(Statements, ServerStatementKind, ::testing::ValuesIn(kKinds));

TEST(FileStatementKind, TransactionControlIsNoRead) {
    for (const char* sql : {"begin", "BEGIN IMMEDIATE", " commit", "end transaction", "rollback to x",
                            "savepoint a", "release a", "attach 'x' as y", "detach y", "/* x */ commit"})
        EXPECT_TRUE(trvdb::controlsTransaction(QString::fromUtf8(sql))) << sql;
    for (const char* sql : {"select 1", "pragma table_info(t)", "with k as (select 1) select * from k"})
        EXPECT_FALSE(trvdb::controlsTransaction(QString::fromUtf8(sql))) << sql;
}

struct PragmaCase {
    const char* sql;
    bool sets;
};

const PragmaCase kPragmas[] = {
    {"pragma query_only", false},
    {"PRAGMA integrity_check", false},
    {"pragma quick_check(10)", false},
    {"pragma table_info(t)", false},
    {"pragma main.index_list(t)", false},
    {"pragma schema_version;", false},
    {"select * from pragma_table_info('t')", false},
    {"select 1", false},

    {"pragma query_only = 1", true},
    {"PRAGMA query_only=ON", true},
    {"pragma query_only(1)", true},
    {"pragma main.query_only = true", true},
    {"pragma max_page_count = 10", true},
    {"pragma journal_mode = delete", true},
    {"pragma writable_schema = on", true},
    {"pragma cache_size(-2000)", true},
    {"pragma optimize", true},
    {"pragma wal_checkpoint(truncate)", true},
    {"pragma incremental_vacuum", true},
    {"pragma shrink_memory", true},
};

class FilePragma : public ::testing::TestWithParam<PragmaCase> {};

TEST_P(FilePragma, APragmaThatSetsIsNoRead) {
    EXPECT_EQ(trvdb::setsPragma(QString::fromUtf8(GetParam().sql)), GetParam().sets) << GetParam().sql;
}

INSTANTIATE_TEST_SUITE_P(Pragmas, FilePragma, ::testing::ValuesIn(kPragmas));

} // namespace
