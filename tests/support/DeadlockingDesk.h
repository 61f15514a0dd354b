#pragma once

#include "core/Log.h"
#include "db/Connection.h"

#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <thread>

namespace testenv {

// Another desk that deadlocks with a job on a server, on a connection of its
// own thread. It first writes rows no job reads (gone with its rollback), so
// that its group weighs more than the job's and the server gives the job up,
// not the desk; then it takes the row `first` with a locking read, waits
// until a session waits for it and asks for `second`, a row that session
// holds by then. Its group ends without a commit once it has both.
class DeadlockingDesk {
  public:
    DeadlockingDesk(std::unique_ptr<trvdb::Connection> conn, QString first, QString second)
        : conn_(std::move(conn)), logFrom_(logSize()) {
        std::promise<bool> holding;
        std::future<bool> held = holding.get_future();
        desk_ = std::thread([this, first = std::move(first), second = std::move(second), &holding] {
            trvdb::TransactionGuard group(*conn_);
            const bool ok =
                group.execute(QStringLiteral(
                    "insert into kosten (kosten_id, betrag) select 900000 + a.i * 16 + b.i, 0 from"
                    " (select 0 i union all select 1 union all select 2 union all select 3 union all"
                    " select 4 union all select 5 union all select 6 union all select 7) a,"
                    " (select 0 i union all select 1 union all select 2 union all select 3 union all"
                    " select 4 union all select 5 union all select 6 union all select 7 union all"
                    " select 8 union all select 9 union all select 10 union all select 11 union all"
                    " select 12 union all select 13 union all select 14 union all select 15) b")) &&
                taken(first);
            holding.set_value(ok);
            if (!ok) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!waitedFor() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            gotSecond_ = taken(second);
            if (!gotSecond_) refusal_ = conn_->lastError().message;
        });
        held_ = held.get();
    }
    ~DeadlockingDesk() { finish(); }
    DeadlockingDesk(const DeadlockingDesk&) = delete;
    DeadlockingDesk& operator=(const DeadlockingDesk&) = delete;

    // Whether the desk holds `first`.
    bool held() const { return held_; }
    // Waits for the desk's end: whether it got `second`, so that the server
    // gave the other session up.
    bool finish() {
        if (desk_.joinable()) desk_.join();
        return gotSecond_;
    }
    // Why the desk did not get `second`.
    const QString& refusal() const { return refusal_; }
    // The lines the log got since the desk began.
    QString log() const {
        QFile f(logFilePath());
        if (!f.open(QIODevice::ReadOnly)) return {};
        f.seek(logFrom_);
        return QString::fromUtf8(f.readAll());
    }

  private:
    static qint64 logSize() {
        QFile f(logFilePath());
        return f.exists() ? f.size() : 0;
    }
    bool taken(const QString& lockingRead) {
        trvdb::Cursor c = conn_->query(lockingRead);
        const bool ok = !c.isNil();
        c.close();
        return ok;
    }
    // Whether another session of this database has been on one statement for
    // a while: in a database of a few rows, it waits for this desk's row.
    bool waitedFor() {
        trvdb::Cursor c = conn_->query(QStringLiteral(
            "select count(*) from information_schema.processlist where db = database()"
            " and id <> connection_id() and command in ('Query', 'Execute') and time_ms > 200"));
        return !c.isNil() && !c.eof() && c.integer(1) > 0;
    }

    std::unique_ptr<trvdb::Connection> conn_;
    qint64 logFrom_ = 0;
    std::thread desk_;
    bool held_ = false;
    bool gotSecond_ = false;
    QString refusal_;
};

// Runs the job while a desk on conn deadlocks with it over the rows first and
// second: the server gave the job's side up (the desk got both rows), and
// the log names the deadlock.
inline void runDeadlockedBy(std::unique_ptr<trvdb::Connection> conn, const char* first, const char* second,
                            const std::function<void()>& job) {
    DeadlockingDesk desk(std::move(conn), QString::fromLatin1(first), QString::fromLatin1(second));
    ASSERT_TRUE(desk.held());
    job();
    EXPECT_TRUE(desk.finish()) << "the server gave the desk up: " << desk.refusal().toStdString();
    EXPECT_TRUE(desk.log().contains(QLatin1String("Deadlock found"))) << desk.log().toStdString();
}

} // namespace testenv
