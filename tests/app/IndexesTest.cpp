// The secondary indexes: made with every new database, added to one that
// lacks them, on every back-end.
#include "core/Indexes.h"
#include "core/Log.h"
#include "db/Connection.h"
#include "support/AppDatabase.h"

#include <QFile>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <optional>
#include <thread>

namespace {

class SecondaryIndexes : public testenv::AppDatabaseTest {
  protected:
    void SetUp() override { openDatabase(QStringLiteral("indexes")); }

    bool server() const { return kind != 0; }

    void dropIndex(const schema::Index& i) {
        exec(server()
                 ? QStringLiteral("drop index %1 on %2").arg(QLatin1String(i.name), QLatin1String(i.table))
                 : QStringLiteral("drop index %1").arg(QLatin1String(i.name)));
    }

    QString count(const char* table) {
        auto cur =
            conn->query(QStringLiteral("select count(*), sum(artikel_id) from %1").arg(QLatin1String(table)));
        return cur.isNil() ? QStringLiteral("<nil>") : cur.text(1) + QLatin1Char('/') + cur.text(2);
    }
};

TEST_P(SecondaryIndexes, NewDatabaseHasThemAndAMissingOneIsAddedWithoutTouchingData) {
    EXPECT_EQ(schema::addMissingIndexes(*conn), 0) << "a new database has every index";

    exec(QStringLiteral(
        "insert into vorgang (vorgang_id, artikel_id, notes) values (1, 7, 'a'), (2, 7, 'b')"));
    const QString before = count("vorgang");
    for (const schema::Index& i : schema::secondaryIndexes())
        dropIndex(i);
    // An index on the column under another name counts as present.
    exec(QStringLiteral("create index own_name on kosten (vorgang_id)"));

    EXPECT_EQ(schema::addMissingIndexes(*conn), int(schema::secondaryIndexes().size()) - 1);
    EXPECT_EQ(schema::addMissingIndexes(*conn), 0) << "a second run finds nothing to do";
    EXPECT_EQ(count("vorgang"), before);
    EXPECT_EQ(count("vorgang"), QStringLiteral("2/14"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(SecondaryIndexes, ARefusedIndexIsLoggedAndTheOthersAreMade) {
    for (const schema::Index& i : schema::secondaryIndexes())
        dropIndex(i);
    // An older table without the column, and a table that is not there at all.
    exec(QStringLiteral("drop table vorgangundo"));
    exec(QStringLiteral("create table vorgangundo (undo_id int)"));
    exec(QStringLiteral("drop table artikelmerkmale"));

    EXPECT_EQ(schema::addMissingIndexes(*conn), int(schema::secondaryIndexes().size()) - 2);
    EXPECT_TRUE(shownTexts().isEmpty()) << "the program goes on without a box";
    QFile log(logFilePath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains("Index idx_vorgangundo_artikel not created")) << text.toStdString();
    EXPECT_FALSE(text.contains("idx_artikelmerkmale_artikel"));
}

// The start adds an index while work on another thread holds a group open
// on the same connection: the index waits for that group's end and then
// stands on its own. Neither does the group's rollback take the index with
// it, nor does the index's commit keep a row of the group.
TEST_P(SecondaryIndexes, AnIndexAddedBesideAnotherThreadsGroupStandsOnItsOwn) {
    if (!conn->servesAnyThread()) GTEST_SKIP() << "serves its own thread only";
    const schema::Index& index = schema::secondaryIndexes().front();
    dropIndex(index);
    std::atomic<bool> open{false};
    std::thread job([&] {
        trvdb::TransactionGuard group(*conn);
        EXPECT_TRUE(
            group.execute(QStringLiteral("insert into vorgang (vorgang_id, artikel_id) values (99, 7)")));
        open = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        group.rollback();
    });
    while (!open)
        std::this_thread::yield();
    EXPECT_EQ(schema::addMissingIndexes(*conn), 1);
    job.join();
    const QString there =
        server() ? QStringLiteral("select count(*) from information_schema.statistics where table_schema ="
                                  " database() and index_name = ?")
                 : QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ?");
    EXPECT_GT(otherDesk().query(there, {QLatin1String(index.name)}).integer(1), 0);
    EXPECT_EQ(
        otherDesk().query(QStringLiteral("select count(*) from vorgang where vorgang_id = 99")).integer(1),
        0);
}

// An older database without the index of the transactions' inspector or
// user gets it, and the in-use test then looks its rows up by it; the rows
// stay as they were.
TEST_P(SecondaryIndexes, TheInspectorsAndUsersTransactionsAreFoundByTheirIndex) {
    QStringList rows;
    for (int id = 1; id <= 300; ++id)
        rows << QStringLiteral("(%1, %2, %3)").arg(id).arg(id % 30).arg(id % 20);
    exec(QStringLiteral("insert into vorgang (vorgang_id, pruefer_id, user_id) values ") +
         rows.join(QLatin1Char(',')));
    const auto sums = [&] {
        trvdb::Cursor cur =
            conn->query(QStringLiteral("select count(*), sum(pruefer_id), sum(user_id) from vorgang"));
        const QString seen = cur.isNil() ? QStringLiteral("<nil>")
                                         : QStringList{cur.text(1), cur.text(2), cur.text(3)}.join(u'/');
        cur.close();
        conn->endIdleReads();
        return seen;
    };
    ASSERT_EQ(sums(), QStringLiteral("300/4350/2850"));
    for (const char* column : {"pruefer_id", "user_id"}) {
        SCOPED_TRACE(column);
        const std::optional<schema::Index> index = [&]() -> std::optional<schema::Index> {
            for (const schema::Index& i : schema::secondaryIndexes())
                if (QLatin1String(i.table) == QLatin1String("vorgang") &&
                    QLatin1String(i.column) == QLatin1String(column))
                    return i;
            return std::nullopt;
        }();
        ASSERT_TRUE(index) << "no index of vorgang's column";
        dropIndex(*index);
        EXPECT_EQ(schema::addMissingIndexes(*conn), 1);
        const QString ask = QStringLiteral("select 1 from vorgang where %1 = ?").arg(QLatin1String(column));
        trvdb::Cursor plan = conn->query(
            (server() ? QStringLiteral("explain ") : QStringLiteral("explain query plan ")) + ask, {8});
        ASSERT_FALSE(plan.isNil()) << conn->lastError().message.toStdString();
        QStringList steps;
        for (; !plan.eof(); plan.moveNext())
            steps << (server() ? plan.text(6) : plan.text(4));
        plan.close();
        conn->endIdleReads();
        EXPECT_TRUE(steps.join(',').contains(QLatin1String(index->name))) << steps.join(',').toStdString();
    }
    EXPECT_EQ(sums(), QStringLiteral("300/4350/2850"));
}

// A server's database gets the index of the checks by gauge, also an older
// one without it, and the rating's read of a range of gauges' checks takes
// it; the file never gets it, where its planner would take it for the walk
// over the checks by their ids.
TEST_P(SecondaryIndexes, AServerReadsARangeOfGaugesChecksByTheirOwnIndexAndTheFileHasNone) {
    const auto indexesOnTheCheckKind = [&] {
        const QString sql =
            server()
                ? QStringLiteral("select count(*) from information_schema.statistics where table_schema ="
                                 " database() and table_name = 'vorgang' and column_name = 'vorgangart_id'")
                : QStringLiteral("select count(*) from sqlite_master as m, pragma_index_info(m.name) as x"
                                 " where m.type = 'index' and m.tbl_name = 'vorgang'"
                                 " and x.name = 'vorgangart_id'");
        trvdb::Cursor cur = conn->query(sql);
        const int n = cur.isNil() ? -1 : cur.integer(1);
        cur.close();
        conn->endIdleReads();
        return n;
    };
    if (!server()) {
        EXPECT_EQ(schema::addMissingIndexes(*conn), 0);
        EXPECT_EQ(indexesOnTheCheckKind(), 0);
        return;
    }
    ASSERT_EQ(indexesOnTheCheckKind(), 1) << "a new database has it";
    exec(QStringLiteral("drop index idx_vorgang_art_artikel on vorgang"));
    // One on the check kind alone is not the one the read needs.
    exec(QStringLiteral("create index own_kind on vorgang (vorgangart_id)"));
    EXPECT_EQ(schema::addMissingIndexes(*conn), 1);
    EXPECT_EQ(schema::addMissingIndexes(*conn), 0) << "a second run finds nothing to do";
    exec(QStringLiteral("drop index own_kind on vorgang"));
    QStringList rows;
    for (int id = 1; id <= 2000; ++id)
        rows << QStringLiteral("(%1, %2, %3)").arg(id).arg(1 + id % 400).arg(1 + id % 14);
    exec(QStringLiteral("insert into vorgang (vorgang_id, artikel_id, vorgangart_id) values ") +
         rows.join(QLatin1Char(',')));
    exec(QStringLiteral("analyze table vorgang"));
    trvdb::Cursor plan =
        conn->query(QStringLiteral("explain select artikel_id, vorgang_id, rating from vorgang"
                                   " where vorgangart_id in (8,9) and artikel_id between ? and ? for update"),
                    {10, 30});
    ASSERT_FALSE(plan.isNil()) << conn->lastError().message.toStdString();
    const QString key = plan.text(6);
    plan.close();
    conn->endIdleReads();
    EXPECT_EQ(key, QStringLiteral("idx_vorgang_art_artikel"));
    EXPECT_TRUE(shownTexts().isEmpty());
}

TARVELO_ON_ALL_BACKENDS(SecondaryIndexes);

} // namespace
