// The back-end's own answers, asked of the connection: whether it is a
// server, its locking reads, the same ident; for every kind of database the
// program numbers, the file at its other location (kind 3) among them.
#include "app/Application.h"
#include "core/Backend.h"
#include "core/OtherDesk.h"
#include "db/Connection.h"
#include "db/SqliteConnection.h"
#include "support/AppDatabase.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

class BackendAnswers : public testenv::AppDatabaseTest {};

struct KindRow {
    int kind;
    trvdb::BackendKind backend;
    bool server;
    const char* sharedLockClause;
};

const KindRow kKinds[] = {
    {0, trvdb::BackendKind::SqliteFile, false, " for update"},
    {3, trvdb::BackendKind::SqliteFile, false, " for update"},
    {1, trvdb::BackendKind::Odbc, true, " lock in share mode"},
    {2, trvdb::BackendKind::Mysql, true, " lock in share mode"},
};

TEST_P(BackendAnswers, EachKindIsAnsweredByItsBackEndOnce) {
    // No database open: each kind's back-end answers by its kind.
    App.reset();
    for (const KindRow& row : kKinds) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(backend::server(row.kind), row.server);
        EXPECT_EQ(backend::file(row.kind), !row.server);
        EXPECT_EQ(QString(backend::rules(row.kind).sharedLockClause), QLatin1String(row.sharedLockClause));
    }
    // A kind the program does not know is neither.
    EXPECT_FALSE(backend::server(-1));
    EXPECT_FALSE(backend::file(-1));
    EXPECT_FALSE(backend::server(4));

    openDatabase(QStringLiteral("answers"));
    std::mutex lock;
    QStringList prepared;
    conn->setPrepareHook([&](const QString& sql) {
        const std::lock_guard<std::mutex> hold(lock);
        prepared << sql;
    });
    for (const KindRow& row : kKinds) {
        if (row.backend != GetParam()) continue;
        SCOPED_TRACE(row.kind);
        App.netdb = row.kind;
        // Asked of the connection the kind opens.
        EXPECT_EQ(&backend::rules(row.kind), &conn->rules());
        EXPECT_EQ(conn->rules().server, row.server);
        EXPECT_EQ(backend::server(), row.server);
        EXPECT_EQ(backend::file(), !row.server);
        // The same ident: the servers' collation folds the umlauts' case, the file A-Z alone.
        EXPECT_EQ(conn->rules().sameIdent(QString::fromUtf8("PM-ÄÖ"), QString::fromUtf8("pm-äö")),
                  row.server);
        EXPECT_TRUE(conn->rules().sameIdent(QStringLiteral("PM-1 "), QStringLiteral("pm-1")));
        EXPECT_FALSE(conn->rules().sameIdent(QStringLiteral(" PM-1"), QStringLiteral("PM-1")));
        // The program's locking read: on a server the lock clause goes to the
        // server; the file is never sent it, its group takes the file's write lock.
        {
            const std::lock_guard<std::mutex> hold(lock);
            prepared.clear();
        }
        trvdb::Cursor c = App.SQLSELEKT(QStringLiteral("select count(*) + %1 from artikel").arg(row.kind) +
                                            otherdesk::lockClause(),
                                        row.kind);
        ASSERT_FALSE(c.isNil());
        EXPECT_GT(c.integer(1), 0);
        c.close();
        if (!row.server) {
            const std::lock_guard<std::mutex> hold(lock);
            const QStringList sent = prepared.filter(QStringLiteral("from artikel"));
            ASSERT_FALSE(sent.isEmpty());
            EXPECT_FALSE(
                sent.join(QLatin1Char('|')).contains(QLatin1String("for update"), Qt::CaseInsensitive))
                << sent.join(QLatin1Char('|')).toStdString();
        }
        // What it read stays locked until its group ends: another desk (on the
        // file another program) cannot write the rows meanwhile.
        std::unique_ptr<trvdb::Connection> other = db->backend->connect();
        if (row.server) {
            ASSERT_TRUE(
                trvdb::executeAlone(*other, QStringLiteral("set session innodb_lock_wait_timeout = 0")));
        }
        const trvdb::FileWaitBound atOnce(0);
        trvdb::DbError error;
        EXPECT_FALSE(
            trvdb::executeAlone(*other, QStringLiteral("update artikel set notes = notes"), {}, &error));
        other.reset();
        trvdb::TransactionGuard(*conn).rollback();
    }
    conn->setPrepareHook({});
}

TARVELO_ON_ALL_BACKENDS(BackendAnswers);

} // namespace
