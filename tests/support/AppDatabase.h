#pragma once

#include "controls/TestResponder.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace testenv {

// Makes the connection the application's connection of its back-end kind
// and points App.netdb at it.
void installAsAppConnection(const std::shared_ptr<trvdb::Connection>& c, trvdb::BackendKind kind);

// A fresh database on one back-end with the full schema and the master-data
// fixture, opened as the application's connection.
class FixtureDatabase {
  public:
    FixtureDatabase(trvdb::BackendKind kind, const QString& tag);
    ~FixtureDatabase();

    std::unique_ptr<Backend> backend;
    trvdb::Connection* conn = nullptr; // owned by App
    int kind = 0;
};

// A test run on every back-end against a fixture database opened as the
// application's connection, with a responder that records every box.
class AppDatabaseTest : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    void openDatabase(const QString& tag);
    void TearDown() override;

    // Runs a statement on the application's connection and commits it.
    void exec(const QString& sql, const trvdb::Params& params = {});
    // The texts of the boxes shown so far.
    QStringList shownTexts() const;
    // The database as another desk sees it: only what the application's
    // connection has committed. Outcome checks read through it.
    OtherDesk& otherDesk();
    // Another desk's committed change through the program's own operation:
    // on a server on a connection of its own (otherConnection); the file is
    // held by one program at a time, so there it runs on this one.
    void atOtherDesk(const std::function<void()>& operation);

    std::unique_ptr<FixtureDatabase> db;
    trvdb::Connection* conn = nullptr;
    int kind = 0;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::shared_ptr<trvdb::Connection> otherConnection;

  private:
    std::unique_ptr<OtherDesk> otherDesk_;
};

std::string backendName(const ::testing::TestParamInfo<trvdb::BackendKind>& info);

} // namespace testenv

#define TARVELO_ON_ALL_BACKENDS(Suite)                                                                       \
    INSTANTIATE_TEST_SUITE_P(AllBackends, Suite,                                                             \
                             ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Odbc,     \
                                               trvdb::BackendKind::Mysql),                                   \
                             testenv::backendName)
