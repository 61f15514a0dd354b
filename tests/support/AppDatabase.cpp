/*
 * Gives each test a freshly built database and puts its connection where the program looks for
 * one. openDatabase comes first, since the other helpers work through the backend and connection
 * it sets, and TearDown lets go of everything in turn.
 */
#include "support/AppDatabase.h"

#include "app/Application.h"
#include "core/LoopWaits.h"
#include "core/Schema.h"
#include "support/Fixtures.h"

#include <stdexcept>

namespace testenv {

void installAsAppConnection(const std::shared_ptr<trvdb::Connection>& c, trvdb::BackendKind kind) {
    App.netdb = static_cast<int>(kind);
    // As the program's start hands it.
    if (c) c->setWaitPolicy(waits::loopWaits());
    switch (kind) {
    case trvdb::BackendKind::SqliteFile:
        App.db = c;
        break;
    case trvdb::BackendKind::Odbc:
        App.db1 = c;
        break;
    case trvdb::BackendKind::Mysql:
        App.db2 = c;
        break;
    }
}

FixtureDatabase::FixtureDatabase(trvdb::BackendKind k, const QString& tag)
    : backend(std::make_unique<Backend>(k, tag)), kind(static_cast<int>(k)) {
    std::shared_ptr<trvdb::Connection> c = backend->connect();
    QString err;
    if (!schema::createEmptyDatabase(
            *c, backend->isServer() ? schema::Dialect::MariaDB : schema::Dialect::Sqlite, &err))
        throw std::runtime_error("fixture schema: " + err.toStdString());
    fixtures::addMasterData(*c);
    // App's shared pointer keeps the connection alive once c goes out of scope; conn only borrows
    // it. A schema failure throws before this, leaving App untouched.
    installAsAppConnection(c, k);
    conn = c.get();
}

FixtureDatabase::~FixtureDatabase() = default;

void AppDatabaseTest::openDatabase(const QString& tag) {
    App.reset();
    otherDesk_.reset();
    db = std::make_unique<FixtureDatabase>(GetParam(), tag);
    conn = db->conn;
    kind = db->kind;
}

void AppDatabaseTest::TearDown() {
    // Connections and desk go before db, which owns the backend they were made from.
    otherConnection.reset();
    App.reset();
    otherDesk_.reset();
    db.reset();
}

OtherDesk& AppDatabaseTest::otherDesk() {
    // Made on first use; openDatabase drops it, so the next call binds to the new backend.
    if (!otherDesk_) otherDesk_ = std::make_unique<OtherDesk>(*db->backend);
    return *otherDesk_;
}

void AppDatabaseTest::atOtherDesk(const std::function<void()>& operation) {
    if (kind == 0) return operation();
    if (!otherConnection) otherConnection = db->backend->connect();
    // A reference, so the assignments below swap App's own pointer: with kind 1, App.db1 is
    // otherConnection during the operation, then mine again.
    std::shared_ptr<trvdb::Connection>& slot = kind == 1 ? App.db1 : App.db2;
    const std::shared_ptr<trvdb::Connection> mine = slot;
    slot = otherConnection;
    operation();
    slot = mine;
}

void AppDatabaseTest::exec(const QString& sql, const trvdb::Params& params) {
    trvdb::DbError error;
    // A failed assertion returns from exec only; the calling test runs on.
    ASSERT_TRUE(trvdb::executeAlone(*conn, sql, params, &error)) << error.message.toStdString();
}

QStringList AppDatabaseTest::shownTexts() const {
    QStringList texts;
    for (const auto& r : responder.shown)
        texts << r.text;
    return texts;
}

std::string backendName(const ::testing::TestParamInfo<trvdb::BackendKind>& info) {
    return kindName(info.param);
}

} // namespace testenv
