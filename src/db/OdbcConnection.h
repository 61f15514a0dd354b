#pragma once

#include "db/Connection.h"

#include <memory>
#include <mutex>

namespace trvdb {

// An ODBC data source through the driver manager. Statements, bound texts
// and results cross as Windows-1252 bytes (the ANSI calls), unchanged; the
// connection string's password as the server's own clients send it.
class OdbcConnection : public Connection {
  public:
    ~OdbcConnection() override;

    // The connection string "DSN=...;UID=...;PWD=...". A value holding one
    // of ;{}= or blanks at its ends is braced, so it cannot add attributes.
    static QString connectionString(const QString& dsn, const QString& user, const QString& password);

    // The open connection, or nullptr; error (when given) says why.
    static std::unique_ptr<OdbcConnection> open(const QString& connectionString, DbError* error = nullptr);

    BackendKind kind() const override { return BackendKind::Odbc; }
    const BackendRules& rules() const override { return serverRules(); }
    bool isOpen() const override;
    Cursor query(const QString& sql, const Params& params = {}) override;
    Cursor tableList() override;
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
    OdbcConnection();
    bool run(const QString& sql, const Params& params, ResultSet* out);
    bool endTransaction(bool commit);

    // One call at a time: a statement of the window's thread may run on
    // another thread while the window's loop turns.
    mutable std::recursive_mutex lock_;
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace trvdb
