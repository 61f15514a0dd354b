#pragma once

#include "support/TestEnv.h"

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

} // namespace testenv
