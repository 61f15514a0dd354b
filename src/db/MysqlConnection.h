#pragma once

#include "db/Connection.h"

#include <atomic>
#include <memory>
#include <mutex>

namespace trvdb {

// A MySQL or MariaDB server database. The session speaks latin1 (the
// server's name for Windows-1252), so the bytes the server stores are
// exactly the Windows-1252 bytes of our texts. The password alone goes as
// the server's own clients send it (see passwordForms).
class MysqlConnection : public Connection {
  public:
    MysqlConnection();
    ~MysqlConnection() override;

    void setHost(const QString& h) { host_ = h; }
    void setPort(int p) { port_ = p; }
    void setDatabaseName(const QString& n) { dbName_ = n; }
    void setUserName(const QString& u) { user_ = u; }
    void setPassword(const QString& p) { password_ = p; }
    // Over TCP even to "localhost" on the default port.
    void setTcp(bool on) { tcp_ = on; }
    // Whether connect() goes through the local socket: the client library
    // takes it for "localhost" (or no host) and then ignores the port, so
    // only the default port keeps it; any other port means a TCP server.
    bool viaSocket() const;
    // The socket the client library uses then.
    static QString defaultSocket();

    bool connect();

    BackendKind kind() const override { return BackendKind::Mysql; }
    const BackendRules& rules() const override { return serverRules(); }
    bool isOpen() const override;
    Cursor query(const QString& sql, const Params& params = {}) override;
    Cursor tableList() override;
    bool servesAnyThread() const override { return true; }
    Cursor queryReporting(const QString& sql, const Params& params, DbError& error,
                          const Filling& filling = {}) override;
    // A MariaDB server bounds a statement by the time it works on it, not
    // by its steps: `steps` is taken as half a microsecond each (20,000 as
    // 10 ms). Another server is not bounded. A connection another thread
    // holds gives up at once: the ask would wait for it.
    std::optional<Cursor> queryBounded(const QString& sql, const Params& params, int steps,
                                       DbError& error) override;
    // A MariaDB server's statement time limit; another server is not bounded.
    QString limitedInTime(const QString& sql, int seconds) const override;
    bool isTimeLimit(const DbError& error) const override;
    void close() override;

  protected:
    bool waitsForDesks() const override { return true; }
    bool executeWork(const QString& sql, const Params& params) override;
    bool commitWork() override;
    bool rollbackWork() override;
    void holdLocked(const std::function<void()>& work) override {
        const std::lock_guard<std::recursive_mutex> hold(lock_);
        work();
    }
    bool tryHoldLocked(const std::function<void()>& work) override {
        const std::unique_lock<std::recursive_mutex> hold(lock_, std::try_to_lock);
        if (!hold.owns_lock()) return false;
        work();
        return true;
    }

  private:
    // `shown` runs once the set knows its columns, before its first row.
    bool run(const QString& sql, const Params& params, ResultSet* out,
             const std::function<void()>& shown = {});
    bool runText(const QString& sql, ResultSet* out, const std::function<void()>& shown);
    bool runPrepared(const QString& sql, const Params& params, ResultSet* out,
                     const std::function<void()>& shown);

    // One call at a time on the one server session, from whichever thread.
    mutable std::recursive_mutex lock_;
    std::atomic<bool> open_{false};
    struct Impl;
    std::unique_ptr<Impl> d;
    QString host_, dbName_, user_, password_;
    int port_ = 3306;
    bool tcp_ = false;
};

} // namespace trvdb
