#pragma once

#include "db/MysqlConnection.h"
#include "db/OdbcConnection.h"
#include "db/SqliteConnection.h"

#include <QLocale>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <thread>

namespace trvdb {
inline void PrintTo(BackendKind k, std::ostream* os) {
    *os << (k == BackendKind::SqliteFile ? "SQLite" : k == BackendKind::Odbc ? "ODBC" : "MySQL");
}
} // namespace trvdb

namespace testenv {

// Points HOME and the XDG folders at a private temporary folder, so no test
// touches the real user's files. Call before QApplication exists.
void isolateUserFolders();

// Keeps the tests off the credential store of the session they run in: any
// session bus other than the private one scripts/test.sh starts (it names
// it in TARVELO_TEST_CREDENTIAL_BUS) is replaced by one that is not there,
// for this process and the programs it starts. Call before QApplication
// exists.
void keepOffTheSessionsCredentialStore();

// A credential service of this process's own for a test's entries. Fails the
// calling test when the private store is kept out of reach: a test that
// writes entries runs only against the store scripts/test.sh started.
QString credentialServiceFor(const QString& tag);

// The user's number and date settings for a test's span; the previous ones
// come back at its end.
class ScopedLocale {
  public:
    explicit ScopedLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~ScopedLocale() { QLocale::setDefault(before_); }
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;

  private:
    QLocale before_;
};

// A fresh, empty folder below the private temporary folder.
QString freshDir(const QString& name);

// A copy of the file `from`, every `before` in it made `after`, as `name` in
// the fresh folder `folder`: its path.
QString copyReplacing(const QString& from, const QString& folder, const QString& name,
                      const QByteArray& before, const QByteArray& after);

// The test MariaDB server, as the test script started it. A missing server
// fails the calling test; it is never skipped.
struct Server {
    QString host, user, password, odbcDsn;
    int port = 0;
};
Server server();

// A database name no other test process uses at the same time.
QString uniqueDatabaseName(const QString& tag);

// Drops and creates a latin1 database on the test server.
void recreateServerDatabase(const QString& name);
void dropServerDatabase(const QString& name);

std::unique_ptr<trvdb::MysqlConnection> mysqlTo(const QString& database);
std::unique_ptr<trvdb::OdbcConnection> odbcTo(const QString& database);
std::unique_ptr<trvdb::SqliteConnection> sqliteAt(const QString& file, bool create);

// A data source name whose default database is the given one, for code that
// connects with "DSN=...;UID=...;PWD=..." alone. Call before the first ODBC
// connection of the test process.
QString odbcDsnFor(const QString& database, const QString& name = QString());

// A back-end's fresh, empty database, reachable by several connections.
class Backend {
  public:
    Backend(trvdb::BackendKind kind, const QString& tag);
    ~Backend();
    std::unique_ptr<trvdb::Connection> connect() const;
    trvdb::BackendKind kind() const { return kind_; }
    bool isServer() const { return kind_ != trvdb::BackendKind::SqliteFile; }
    // Column type words of this back-end for test tables.
    QString textType() const { return isServer() ? QStringLiteral("text") : QStringLiteral("varchar"); }
    QString name() const { return name_; }

  private:
    trvdb::BackendKind kind_;
    QString name_; // database name or file path
};

// A second desk's connection to a back-end's database: it sees what the
// program's connection has committed and nothing it has not. Each call ends
// its own transaction, so the desk keeps no snapshot and no table lock
// between calls. Connects at its first use.
class OtherDesk {
  public:
    explicit OtherDesk(const Backend& backend) : backend_(backend) {}
    // A query's rows; a nil cursor when the back-end refused it.
    trvdb::Cursor query(const QString& sql, const trvdb::Params& params = {});
    // Runs a statement and commits it; false when the back-end refused either.
    bool execute(const QString& sql, const trvdb::Params& params = {});
    // Why the last call was refused.
    const trvdb::DbError& lastError() const { return error_; }

  private:
    trvdb::Connection& connection();
    const Backend& backend_;
    std::unique_ptr<trvdb::Connection> c_;
    trvdb::DbError error_;
};

const char* kindName(trvdb::BackendKind k);

// Waits (the machine may be busy) until the condition holds; false when it
// did not within the time.
bool waitFor(const std::function<bool()>& holds, int seconds = 120);

// The companion's preferences for the single-user file in `folder`, with the
// lab's customer number, as a user who set it up leaves them.
bool writeCompanionPreferences(const QString& folder, const QByteArray& customer,
                               const QByteArray& more = {});

// A random driver's seed, printed; TARVELO_DRIVER_SEED repeats a run.
unsigned driverSeed();

// Ends the process when `progress` has not moved for a minute: a hang shows
// as an abort that names the seed, not as a run that never ends. Stops when
// told or when it goes out of scope, so a failed assertion still returns.
class HangWatch {
  public:
    HangWatch(const std::atomic<int>& progress, unsigned seed);
    ~HangWatch() { stop(); }
    void stop();

  private:
    std::atomic<bool> over_{false};
    std::thread thread_;
};

} // namespace testenv
