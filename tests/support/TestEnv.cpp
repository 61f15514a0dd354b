/*
 * Gives the test process its own surroundings: private user folders, a blocked session bus,
 * databases made on demand and connections to them. The temporary root, the flag for the blocked
 * bus and the list of ODBC sources are function statics, so they last as long as the process. The
 * two functions that change the environment must run before QApplication is built, which reads it.
 * A Backend makes its database once and opens a new connection at each connect(); an OtherDesk
 * borrows the Backend and keeps one such connection. A missing server or a failed connection is
 * thrown, so the running test fails.
 */
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace testenv {

namespace {

// Made at the first call and removed with its content when the statics are destroyed at a normal
// exit. An abort, such as the one in HangWatch, skips that and leaves the folder behind.
QTemporaryDir& tempRoot() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tarvelo-test-XXXXXX"));
    return dir;
}

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

} // namespace

void isolateUserFolders() {
    const QString root = tempRoot().path();
    const QString home = root + QStringLiteral("/home");
    QDir().mkpath(home + QStringLiteral("/Documents"));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
    qputenv("XDG_DOCUMENTS_DIR", (home + QStringLiteral("/Documents")).toUtf8());
    // A platform the caller has chosen stays. Otherwise the widgets are drawn off screen and need
    // no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
}

namespace {
bool& sessionStoreKeptOff() {
    static bool keptOff = false;
    return keptOff;
}
} // namespace

void keepOffTheSessionsCredentialStore() {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray ours = qgetenv("TARVELO_TEST_CREDENTIAL_BUS");
    // Two empty values do not count as a match: with no address given, the code below still looks
    // for a bus the library would find by itself.
    if (!bus.isEmpty() && bus == ours) return;
    // Without an address the bus library still finds the session's bus in
    // the runtime folder or starts one for the display.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const bool sessionBus = !bus.isEmpty() || qEnvironmentVariableIsSet("DISPLAY") ||
                            (!runtime.isEmpty() && QFile::exists(QString::fromLocal8Bit(runtime) + "/bus"));
    // There is nothing to block, so the flag stays false and credentialServiceFor raises no
    // failure.
    if (!sessionBus) return;
    sessionStoreKeptOff() = true;
    // An address that leads nowhere, not an unset variable, which would send the library looking
    // for a bus again.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + tempRoot().path().toLocal8Bit() + "/no-session-bus");
    qunsetenv("DISPLAY");
    fprintf(stderr, "The session's credential store is kept out of reach: tests that keep entries "
                    "need the private one scripts/test.sh starts.\n");
}

// The failure is recorded but does not end the test, so the caller still gets a name. The process
// id and eight random hex digits keep parallel runs and repeated calls apart: tag "pw" in process
// 4711 gives a name like pw-4711-1a2b3c4d.
QString credentialServiceFor(const QString& tag) {
    if (sessionStoreKeptOff())
        ADD_FAILURE() << "no private credential store: run the tests through scripts/test.sh";
    return QStringLiteral("%1-%2-%3")
        .arg(tag)
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(8));
}

QString freshDir(const QString& name) {
    const QString path = tempRoot().path() + QLatin1Char('/') + name + QLatin1Char('-') +
                         QUuid::createUuid().toString(QUuid::Id128).left(8);
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

// Works on raw bytes, so the file's encoding does not matter. When `before` does not occur, the
// copy equals the source and nothing is reported. A file that cannot be opened fails the test, yet
// the path is still returned. The copy is flushed when `out` goes out of scope, before the caller
// can use the path.
QString copyReplacing(const QString& from, const QString& folder, const QString& name,
                      const QByteArray& before, const QByteArray& after) {
    QFile in(from);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly)) << from.toStdString();
    QByteArray text = in.readAll();
    text.replace(before, after);
    const QString path = QDir(freshDir(folder)).filePath(name);
    QFile out(path);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    return path;
}

Server server() {
    Server s;
    s.host = env("TARVELO_TEST_MYSQL_HOST");
    s.port = env("TARVELO_TEST_MYSQL_PORT").toInt();
    s.user = env("TARVELO_TEST_MYSQL_USER");
    s.password = env("TARVELO_TEST_MYSQL_PASSWORD");
    s.odbcDsn = env("TARVELO_TEST_ODBC_DSN");
    // toInt() gives 0 for an unset or unreadable port, so both count as missing. User and password
    // are not checked here; a wrong one shows when connecting.
    if (s.host.isEmpty() || s.port == 0 || s.odbcDsn.isEmpty())
        throw std::runtime_error("no test MariaDB server: run the tests through scripts/test.sh");
    return s;
}

// The name goes into "create database" and "drop database" without quotes, so the tag may hold
// only characters that a bare SQL name allows.
QString uniqueDatabaseName(const QString& tag) {
    return QStringLiteral("trvt_%1_%2_%3")
        .arg(tag)
        .arg(QCoreApplication::applicationPid())
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(6));
}

namespace {

// Without a database name: the server as a whole.
std::unique_ptr<trvdb::MysqlConnection> adminConnection() {
    // The database to create does not exist yet, and the one to drop may not, so this connection
    // must not name either.
    return mysqlTo(QString());
}

} // namespace

void recreateServerDatabase(const QString& name) {
    auto c = adminConnection();
    // The result is ignored on purpose of order: if the old database is still there, the create
    // below is refused and throws.
    trvdb::executeAlone(*c, QStringLiteral("drop database if exists %1").arg(name));
    trvdb::DbError error;
    if (!trvdb::executeAlone(
            *c, QStringLiteral("create database %1 character set latin1 collate latin1_german1_ci").arg(name),
            {}, &error))
        throw std::runtime_error("cannot create test database: " + error.message.toStdString());
}

// Called from Backend's destructor, where an escaping exception would end the process.
// adminConnection() throws when the server is gone, so that is swallowed here and the database
// stays.
void dropServerDatabase(const QString& name) {
    try {
        trvdb::executeAlone(*adminConnection(), QStringLiteral("drop database if exists %1").arg(name));
    } catch (const std::exception&) {
    }
}

std::unique_ptr<trvdb::MysqlConnection> mysqlTo(const QString& database) {
    const Server s = server();
    auto c = std::make_unique<trvdb::MysqlConnection>();
    c->setHost(s.host);
    c->setPort(s.port);
    c->setUserName(s.user);
    c->setPassword(s.password);
    c->setDatabaseName(database);
    if (!c->connect())
        throw std::runtime_error("MySQL connect failed: " + c->lastError().message.toStdString());
    return c;
}

std::unique_ptr<trvdb::OdbcConnection> odbcTo(const QString& database) {
    const Server s = server();
    trvdb::DbError err;
    // The database is added to the connection string itself, so this way needs no source of its
    // own. Code that connects by source name alone gets one from odbcDsnFor.
    auto c =
        trvdb::OdbcConnection::open(trvdb::OdbcConnection::connectionString(s.odbcDsn, s.user, s.password) +
                                        QStringLiteral(";DATABASE=") + database,
                                    &err);
    if (!c) throw std::runtime_error("ODBC connect failed: " + err.message.toStdString());
    return c;
}

std::unique_ptr<trvdb::SqliteConnection> sqliteAt(const QString& file, bool create) {
    auto c = std::make_unique<trvdb::SqliteConnection>();
    c->setDatabaseFile(file);
    if (!c->connect(create))
        throw std::runtime_error("SQLite open failed: " + c->lastError().message.toStdString());
    return c;
}

// Writes a new ini file that holds the script's own sources and each source made so far, then
// points ODBCINI at it. The serial rises on every call, also when a name is given: an unnamed
// first call makes trvdb_test1 in odbc1.ini, a named second one goes to odbc2.ini, and an unnamed
// third becomes trvdb_test3.
QString odbcDsnFor(const QString& database, const QString& name) {
    const Server s = server();
    // The test script's file, as it was before the first call pointed ODBCINI
    // elsewhere, and every source made since: a test may keep a name it was
    // given while later tests make theirs.
    static const QString original = qEnvironmentVariable("ODBCINI");
    static QMap<QString, QStringList> made;
    QFile in(original);
    if (!in.open(QIODevice::ReadOnly)) throw std::runtime_error("no ODBCINI file");
    const QString script = QString::fromUtf8(in.readAll());
    // Copy the test source's settings under a new name and add the database.
    // A new name and file each time: the driver manager may keep what it read.
    static int serial = 0;
    ++serial;
    const QString dsn = name.isEmpty() ? QStringLiteral("trvdb_test%1").arg(serial) : name;
    QStringList section{QLatin1Char('[') + dsn + QLatin1Char(']')};
    bool inSection = false;
    // Copies the lines between the test source's header and the next header. Any line that starts
    // with a bracket ends the copying unless it is that header again.
    for (const QString& line : script.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        if (t.startsWith(QLatin1Char('[')))
            inSection = t == QLatin1Char('[') + s.odbcDsn + QLatin1Char(']');
        else if (inSection && !t.isEmpty())
            section << t;
    }
    section << QStringLiteral("DATABASE = ") + database;
    // A name used twice keeps only its latest section, so the file never holds two sections of the
    // same name.
    made.insert(dsn, section);
    QStringList out{script.trimmed()};
    for (const QStringList& each : std::as_const(made))
        out << QString() << each.join(QLatin1Char('\n'));
    const QString path = tempRoot().path() + QStringLiteral("/odbc%1.ini").arg(serial);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write odbc.ini");
    f.write(out.join(QLatin1Char('\n')).toUtf8() + '\n');
    // The file must be complete on disk before ODBCINI names it.
    f.close();
    qputenv("ODBCINI", path.toUtf8());
    return dsn;
}

Backend::Backend(trvdb::BackendKind kind, const QString& tag) : kind_(kind) {
    if (kind == trvdb::BackendKind::SqliteFile) {
        name_ = freshDir(tag) + QStringLiteral("/test.rsd");
        // The connection is dropped at the end of this statement. Later ones come from connect(),
        // which passes false for create.
        sqliteAt(name_, true);
    } else {
        name_ = uniqueDatabaseName(tag);
        recreateServerDatabase(name_);
    }
}

Backend::~Backend() {
    // A SQLite file needs no step of its own: it lies below the temporary root and goes with it.
    if (isServer()) dropServerDatabase(name_);
}

std::unique_ptr<trvdb::Connection> Backend::connect() const {
    switch (kind_) {
    case trvdb::BackendKind::SqliteFile:
        return sqliteAt(name_, false);
    case trvdb::BackendKind::Odbc:
        return odbcTo(name_);
    case trvdb::BackendKind::Mysql:
        return mysqlTo(name_);
    }
    return nullptr;
}

trvdb::Connection& OtherDesk::connection() {
    if (!c_) c_ = backend_.connect();
    return *c_;
}

trvdb::Cursor OtherDesk::query(const QString& sql, const trvdb::Params& params) {
    trvdb::Connection& c = connection();
    trvdb::Cursor rows = c.query(sql, params);
    // Read before endIdleReads(), so that it tells how the query went and not the call after it.
    error_ = c.lastError();
    // A server keeps a read's table locks until its transaction ends: a table
    // change on the program's connection would wait for them.
    c.endIdleReads();
    return rows;
}

bool OtherDesk::execute(const QString& sql, const trvdb::Params& params) {
    trvdb::Connection& c = connection();
    // Cleared first, so that the refusal of an earlier call does not show after one that succeeds.
    error_ = trvdb::DbError{};
    return trvdb::executeAlone(c, sql, params, &error_);
}

const char* kindName(trvdb::BackendKind k) {
    switch (k) {
    case trvdb::BackendKind::SqliteFile:
        return "SQLite";
    case trvdb::BackendKind::Odbc:
        return "ODBC";
    case trvdb::BackendKind::Mysql:
        return "MySQL";
    }
    return "?";
}

// The condition is tested before the clock, so it is tried at least once even with 0 seconds, and
// once more after the last pause. The thread sleeps without running its event loop: a condition
// that waits for queued Qt events must process them itself.
bool waitFor(const std::function<bool()>& holds, int seconds) {
    QDeadlineTimer deadline(seconds * 1000);
    while (!holds()) {
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    return true;
}

// `customer` and `more` go in unescaped, so they must already be valid XML; `more` lands inside
// USERPREF, after the customer number. The folder must exist, since opening the file does not
// create it.
bool writeCompanionPreferences(const QString& folder, const QByteArray& customer, const QByteArray& more) {
    QFile v(QDir(folder).filePath(QStringLiteral("TarveloVendrix.preferences")));
    if (!v.open(QIODevice::WriteOnly)) return false;
    return v.write("<?xml version=\"1.0\"?><ROOT><GENERAL><PRODUCTNAME>Tarvelo</PRODUCTNAME>"
                   "<VERSION>2.5.0</VERSION></GENERAL><USERPREF><NETWORKDB>0</NETWORKDB>"
                   "<DBNAME>trvdb30</DBNAME><DBUSERNAME>NA</DBUSERNAME><DBPASSWD>NA</DBPASSWD>"
                   "<DBHOST>NA</DBHOST><DBPORT>NA</DBPORT><CUSTOMERNO>" +
                   customer + "</CUSTOMERNO>" + more + "</USERPREF></ROOT>\n") > 0;
}

unsigned driverSeed() {
    unsigned seed = std::random_device{}();
    // Text that is not a number gives seed 0. The value printed and recorded is the one in use,
    // whether drawn or given.
    if (const char* s = std::getenv("TARVELO_DRIVER_SEED")) seed = unsigned(std::strtoul(s, nullptr, 10));
    std::cout << "driver seed " << seed << " (TARVELO_DRIVER_SEED repeats it)" << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}

// The counter is held by reference and must outlive the watch. Any change counts as progress, but
// it is compared only once a minute: if it moves 1 s after a look and then stops, the look at 60 s
// sees the change and the one at 120 s aborts, 119 s after the last move.
HangWatch::HangWatch(const std::atomic<int>& progress, unsigned seed)
    : thread_([this, &progress, seed] {
          int last = progress;
          while (!over_) {
              // The minute is cut into 600 pauses of 100 ms, so that stop() does not have to wait
              // for the whole of it.
              for (int i = 0; i < 600 && !over_; ++i)
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              if (over_) break;
              if (progress == last) {
                  std::cerr << "no progress for 60 s: a hang (seed " << seed << ")" << std::endl;
                  // Where each thread stands, for the log of a run that cannot be repeated.
                  const std::string stacks = "timeout 60 gdb -p " + std::to_string(::getpid()) +
                                             " -batch -ex 'thread apply all bt 40' 1>&2 2>/dev/null";
                  // The stacks are an extra: without gdb the process aborts all the same, and the
                  // time limit keeps a stuck gdb from holding up the abort.
                  if (std::system("command -v gdb >/dev/null 2>&1") == 0) (void)std::system(stacks.c_str());
                  std::abort();
              }
              last = progress;
          }
      }) {}

void HangWatch::stop() {
    // The flag must be set before the join, or the join would wait for a thread that has no reason
    // to end. A second call finds nothing to join, so a test may stop the watch itself before the
    // destructor does.
    over_ = true;
    if (thread_.joinable()) thread_.join();
}

} // namespace testenv
