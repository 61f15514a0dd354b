#pragma once

#include "core/Log.h"
#include "db/Connection.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace testenv {

// The statement that writes rows no job reads (gone with the group's
// rollback), 128 from kosten_id `from` on: a desk's group weighs more than a
// job's then, and the server gives the job up, not the desk.
inline QString deskWeight(int from) {
    return QStringLiteral("insert into kosten (kosten_id, betrag) select %1 + a.i * 16 + b.i, 0 from"
                          " (select 0 i union all select 1 union all select 2 union all select 3 union all"
                          " select 4 union all select 5 union all select 6 union all select 7) a,"
                          " (select 0 i union all select 1 union all select 2 union all select 3 union all"
                          " select 4 union all select 5 union all select 6 union all select 7 union all"
                          " select 8 union all select 9 union all select 10 union all select 11 union all"
                          " select 12 union all select 13 union all select 14 union all select 15) b")
        .arg(from);
}

// The sessions other than this one that wait for a row lock in this
// database (where only the job and its desks work), as the server's own
// report of its transactions says at this moment. A session that is merely
// slow (a loaded machine) does not count. (The report is read rather than
// the transaction tables, whose view the server renews only after a tenth
// of a second in which nobody read them.)
inline std::vector<qint64> lockWaiters(trvdb::Connection& conn) {
    std::vector<qint64> waiting;
    trvdb::Cursor c = conn.query(QStringLiteral("select database(), connection_id()"));
    if (c.isNil() || c.eof()) return waiting;
    const QString table = QStringLiteral("of table `%1`.").arg(c.text(1));
    const qint64 own = c.integer(2);
    c.close();
    trvdb::Cursor report = conn.query(QStringLiteral("show engine innodb status"));
    if (report.isNil() || report.eof()) return waiting;
    // The sessions' transactions as they stand, not the last deadlock's.
    const QString text = report.text(3);
    const qsizetype from = text.indexOf(QLatin1String("LIST OF TRANSACTIONS FOR EACH SESSION"));
    if (from < 0) return waiting;
    static const QRegularExpression thread(QStringLiteral("thread id (\\d+),"));
    for (const QString& t : text.mid(from).split(QStringLiteral("---TRANSACTION "))) {
        if (!t.contains(QLatin1String("\nLOCK WAIT ")) || !t.contains(table)) continue;
        const qint64 id = thread.match(t).captured(1).toLongLong();
        if (id != 0 && id != own) waiting.push_back(id);
    }
    return waiting;
}

// Whether a session other than this one and `besides` (0: none) waits so.
inline bool lockWaitedFor(trvdb::Connection& conn, qint64 besides = 0) {
    const std::vector<qint64> waiting = lockWaiters(conn);
    return std::any_of(waiting.begin(), waiting.end(), [besides](qint64 id) { return id != besides; });
}

inline qint64 sessionId(trvdb::Connection& conn) {
    trvdb::Cursor c = conn.query(QStringLiteral("select connection_id()"));
    return c.isNil() || c.eof() ? 0 : qint64(c.integer(1));
}

// Another desk that deadlocks with a job on a server, on a connection of its
// own thread. It first writes rows of weight (deskWeight); then it takes the
// row `first` with a locking read, waits until a session waits for that lock
// and asks for `second`, a row that session holds by then. Its group ends
// without a commit once it has both.
class DeadlockingDesk {
  public:
    DeadlockingDesk(std::unique_ptr<trvdb::Connection> conn, QString first, QString second)
        : conn_(std::move(conn)), logFrom_(logSize()) {
        std::promise<bool> holding;
        std::future<bool> held = holding.get_future();
        desk_ = std::thread([this, first = std::move(first), second = std::move(second), &holding] {
            trvdb::TransactionGuard group(*conn_);
            const bool ok = group.execute(deskWeight(900000)) && taken(first);
            holding.set_value(ok);
            if (!ok) return;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!lockWaitedFor(*conn_) && std::chrono::steady_clock::now() < until)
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
    std::unique_ptr<trvdb::Connection> conn_;
    qint64 logFrom_ = 0;
    std::thread desk_;
    bool held_ = false;
    bool gotSecond_ = false;
    QString refusal_;
};

// Runs the job while a desk on conn deadlocks with it over the rows first and
// second: the log names the deadlock the job's step met. Should the server
// give the desk up instead (it weighs more, but the choice is the server's),
// the desk's refusal names it and the job had nothing to try again.
inline void runDeadlockedBy(std::unique_ptr<trvdb::Connection> conn, const char* first, const char* second,
                            const std::function<void()>& job) {
    DeadlockingDesk desk(std::move(conn), QString::fromLatin1(first), QString::fromLatin1(second));
    ASSERT_TRUE(desk.held());
    job();
    if (desk.finish())
        EXPECT_TRUE(desk.log().contains(QLatin1String("Deadlock found"))) << desk.log().toStdString();
    else
        EXPECT_TRUE(desk.refusal().contains(QLatin1String("Deadlock found"))) << desk.refusal().toStdString();
}

// Two desks that deadlock a job's step over the rows first and second in
// turn, again before each of its attempts, for at least `rounds` rounds and
// `stretch`: while one holds first and asks for second, the other already
// waits for first, so that it holds first again before the step's next
// attempt can read it. Each desk's group weighs more than the job's.
class RelockingDesks {
  public:
    RelockingDesks(const std::function<std::unique_ptr<trvdb::Connection>()>& connect, QString first,
                   QString second, int rounds, std::chrono::milliseconds stretch)
        : first_(std::move(first)), second_(std::move(second)), rounds_(rounds),
          until_(std::chrono::steady_clock::now() + stretch) {
        for (auto& c : conns_)
            c = connect();
        for (int d = 0; d < 2; ++d)
            ids_[d] = conns_[d] ? sessionId(*conns_[d]) : 0;
        for (int d = 0; d < 2; ++d)
            desks_[d] = std::thread([this, d] { run(d); });
    }
    ~RelockingDesks() { finish(); }
    RelockingDesks(const RelockingDesks&) = delete;
    RelockingDesks& operator=(const RelockingDesks&) = delete;

    // Waits until the first desk holds first, for its first round.
    bool held() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(30), [this] { return firstHeld_ || stopped_; }) &&
               firstHeld_;
    }
    // Ends the desks (the one waiting for the job gives up its rows): the
    // rounds in which a desk got second after the job had waited for first.
    int finish() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopped_ = true;
        }
        changed_.notify_all();
        for (auto& t : desks_)
            if (t.joinable()) t.join();
        return done_;
    }

  private:
    bool over() {
        std::lock_guard<std::mutex> lock(mutex_);
        return stopped_ || (done_ >= rounds_ && std::chrono::steady_clock::now() >= until_);
    }
    bool waitedForByBoth(trvdb::Connection& conn, int d) {
        const std::vector<qint64> waiting = lockWaiters(conn);
        const qint64 other = ids_[1 - d];
        const bool job =
            std::any_of(waiting.begin(), waiting.end(), [other](qint64 id) { return id != other; });
        std::lock_guard<std::mutex> lock(mutex_);
        return job && (ended_[1 - d] || std::find(waiting.begin(), waiting.end(), other) != waiting.end());
    }
    void run(int d) {
        struct Ended {
            RelockingDesks* desks;
            int d;
            ~Ended() {
                std::lock_guard<std::mutex> lock(desks->mutex_);
                desks->ended_[d] = true;
            }
        } ended{this, d};
        trvdb::Connection* conn = conns_[d].get();
        if (!conn) return;
        // The second desk starts once the first holds first, behind it.
        if (d == 1) held();
        while (!over()) {
            trvdb::TransactionGuard group(*conn);
            if (!group.execute(deskWeight(900000 + d * 1000))) return;
            trvdb::Cursor c = conn->query(first_);
            if (c.isNil()) return;
            c.close();
            {
                std::lock_guard<std::mutex> lock(mutex_);
                firstHeld_ = true;
            }
            changed_.notify_all();
            // The job waits for first, and so does the other desk, behind
            // it: once this desk lets go, first is the other's, not the
            // next attempt's.
            while (!over() && !waitedForByBoth(*conn, d))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (over()) return;
            trvdb::Cursor s = conn->query(second_);
            if (s.isNil()) return;
            s.close();
            std::lock_guard<std::mutex> lock(mutex_);
            ++done_;
        }
    }

    QString first_, second_;
    int rounds_;
    std::chrono::steady_clock::time_point until_;
    std::unique_ptr<trvdb::Connection> conns_[2];
    qint64 ids_[2] = {0, 0};
    std::thread desks_[2];
    std::mutex mutex_;
    std::condition_variable changed_;
    bool firstHeld_ = false;
    bool stopped_ = false;
    bool ended_[2] = {false, false};
    int done_ = 0;
};

} // namespace testenv
