#pragma once

#include "db/Connection.h"

#include <memory>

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
    bool executeWork(const QString& sql, const Params& params) override;
    bool commitWork() override;
    bool rollbackWork() override;

  private:
    OdbcConnection();
    bool run(const QString& sql, const Params& params, ResultSet* out);
    bool endTransaction(bool commit);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace trvdb
