#pragma once

#include "controls/TestResponder.h"
#include "support/TestEnv.h"
#include "vendrix/face/Fenster1Face.h"

#include <QWidget>

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace vtest {

// A database of one back-end kind with the full schema and (unless asked
// otherwise) the master-data fixture, and vendrix::App's settings pointing at it the way the
// preferences would. The single-user file lies in the preferences folder.
class Database {
  public:
    // masterData false: a new database as the program makes it, nothing added.
    explicit Database(trvdb::BackendKind kind, bool masterData = true);
    ~Database();
    // A connection of its own, outside the program's.
    std::unique_ptr<trvdb::Connection> direct() const;
    // The program's connect for the kind.
    int connect() const;
    void exec(const QString& sql, const trvdb::Params& params = {}) const;
    QString field(const QString& sql, const trvdb::Params& params = {}) const;
    bool server() const { return kind_ != trvdb::BackendKind::SqliteFile; }
    trvdb::BackendKind kind() const { return kind_; }

  private:
    trvdb::BackendKind kind_;
    testenv::Backend* backend_ = nullptr;
};

// The single-user file and its copy in the preferences folder.
QString prefsFile(const char* name);

// A Decabase file of tests/vendrix/data/decabase/; __FILE__ may be relative
// to the build folder, one of the test program's parent folders.
QString decabaseFixture(const char* name);
// The bytes of a file below tests/vendrix ("data/prokal/three.pmv").
QByteArray fixtureBytes(const char* path);

// A Decabase file of the order A-17 of customer K-100, dated 2026-12-01 by
// "Jürgen Weiß", announcing `pieces` gauges: the header, then `body`'s lines.
QByteArray decabaseFile(const QStringList& body, int pieces = 3);
// A Prokal file of one gauge the database does not know, MS-0001.
QByteArray prokalFile();

// Every box shown, as text.
QStringList texts(const controls::RecordingResponder& r);

// Drags local files onto a widget and drops them there, as a user does.
void dropOn(QWidget* target, const QStringList& files);

// Writes the companion's preferences and Tarvelo's beside them, naming the
// connection of back-end `kind` as Tarvelo's preferences name it, with the
// customer number and `extra` (more USERPREF elements); false when a file
// cannot be written.
bool writeBothPreferences(int kind, const QString& customer, const QString& extra);

// The rows of "Nicht übertragen" as the user reads them, each "ident: cause".
QStringList notTransferred();

// A quit an earlier start or end left pending would end the next loop at
// once: one turn of the application's own loop takes it away, as a new
// process would start without it.
void takePendingQuit();

// The controls of the main window that the operations write, without the
// window's start-up, installed as the open window while it lives.
class FaceOnly : public vendrix::Fenster1Face {
  public:
    FaceOnly();
    ~FaceOnly() override;
    void guielementstatus(int) override {}
    QWidget root;
};

// A staged row of an installation, as a loader leaves it.
struct StagedRow {
    int dataId = 0;
    QString ident;
    int pmId = 0, statusId = 0, ext = 0, katalog = 0, typ = 0, kst = 0, intervall = 0;
    QString station = QStringLiteral("desk-a");
};
void stage(const Database& db, const StagedRow& row);
// A staged value of a row.
void stageValue(const Database& db, int dataId, const QString& section, const QString& name,
                const QString& value, const QString& station = QStringLiteral("desk-a"));

// Every staged row of a desk (vendrixdaten, vendrixdatenpos, vendrixvorgang),
// each "table|value|...", sorted, as another desk reads them.
QStringList stagedRows(const Database& db, const QString& station = QStringLiteral("desk-a"));

// The busy box's words: what a caller refused inside another's group is told.
QString busyWords();

// Runs `work` where a job started in another job's turn runs: in a turn of
// the loop of a caller that holds a group on the program's connection, with
// a row of its own in it (characteristic 77, "Job"). The holder commits once
// the work is done; true when that commit stood.
bool insideATurnOfAnotherCallersGroup(const std::function<void()>& work);

// Another desk's group, open on a thread of its own from its statements until
// let go, so that its locks hold whatever this thread's turns do meanwhile.
class GroupElsewhere {
  public:
    GroupElsewhere(trvdb::Connection& desk, const QStringList& statements);
    // Rolls back unless let go before.
    ~GroupElsewhere();
    GroupElsewhere(const GroupElsewhere&) = delete;
    GroupElsewhere& operator=(const GroupElsewhere&) = delete;
    // Whether every statement ran; error() says why one did not.
    bool stood() const { return stood_; }
    const trvdb::DbError& error() const { return error_; }
    // Ends the group from any thread and waits for its end: true when a
    // commit went through (a rollback always ends it).
    bool let(bool commit);

  private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool ready_ = false, asked_ = false, commit_ = false, ended_ = false, committed_ = false;
    bool stood_ = false;
    trvdb::DbError error_;
    std::thread thread_;
};

// On a server: another desk's lock on whole tables (each written to), which
// it lets go only once it sees the program's connection wait for it, seen
// from a timer of the window's loop. A read made on the window's own thread
// therefore waits for the program's bound (lock_wait_timeout, set here to
// a few seconds) and fails; a read beside the loop is let through.
class TablesHeldUntilWaitedFor {
  public:
    TablesHeldUntilWaitedFor(const Database& db, const QStringList& tables);
    ~TablesHeldUntilWaitedFor();
    TablesHeldUntilWaitedFor(const TablesHeldUntilWaitedFor&) = delete;
    TablesHeldUntilWaitedFor& operator=(const TablesHeldUntilWaitedFor&) = delete;
    bool held() const { return held_; }
    // Whether the timer saw the program wait for the lock, and let go.
    bool letGoWhileWaitedFor() const { return letGo_; }

  private:
    void letGo();
    std::unique_ptr<trvdb::Connection> desk_;
    std::unique_ptr<QObject> probe_;
    bool held_ = false, letGo_ = false, unlocked_ = false;
};

// A few turns of the loop, so that what a step posted has run.
void flush();

// The result windows a job left open, closed by their "OK" as a user closes them.
void closeResultWindows();

// The check's and transfer's reports closed at a test's end, the main window
// perhaps gone: one left open keeps a later test's handed-over file waiting.
void closeReportWindows();

// Gauges of the installation at the lab (state Extern, type 1 "Messschieber
// 150", cost centre 1, 12 months) on the catalogue every database has for
// lab files, with ids from `firstId`: each is booked without a certificate.
void addLabGaugesOnTheGenericCatalogue(const Database& db, std::initializer_list<const char*> idents,
                                       int firstId);

} // namespace vtest

#define VENDRIX_ON_ALL_BACKENDS(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(AllBackends, Suite,                                                             \
                             ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Odbc,     \
                                               trvdb::BackendKind::Mysql),                                   \
                             [](const auto& info) {                                                          \
                                 return std::string(info.param == trvdb::BackendKind::SqliteFile ? "SQLite"  \
                                                    : info.param == trvdb::BackendKind::Odbc     ? "ODBC"    \
                                                                                                 : "MySQL");     \
                             })
