#pragma once

// Tarvelo on a fixture database, and the companion at another desk on a
// connection of its own: both programs' operations in one test, on the three
// back-ends, with Tarvelo's clock at a fixed day.
#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "core/LoopWaits.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/TestEnv.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

class BothPrograms : public ::testing::TestWithParam<trvdb::BackendKind> {
  public:
    static QDate today() { return QDate(2024, 6, 5); }

  protected:
    // Tarvelo's start values on a fresh fixture database of the tag.
    void openTarvelo(const QString& tag) {
        if (Window1::exists()) delete Window1::get();
        App.reset();
        App.applyStartValues();
        App.connected = 0;
        App.pmapref = 1;
        db = std::make_unique<testenv::FixtureDatabase>(GetParam(), tag);
        App.metasearchtab = true;
        transactions::setClock([] { return QDateTime(today(), QTime(9, 30)); });
    }
    void TearDown() override {
        transactions::setClock({});
        controls::waitForAllJobs(5000);
        Status0::closeIt();
        if (Window1::exists()) delete Window1::get();
        Core::install(App);
        vendrix::App.reset();
        App.reset();
        db.reset();
    }
    void exec(const QString& sql, const trvdb::Params& params = {}) {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*db->conn, sql, params, &error)) << error.message.toStdString();
    }

    // The companion installed as the running program, on a connection of
    // its own to the same database; Core::install(App) takes Tarvelo back.
    std::shared_ptr<trvdb::Connection> asCompanion(int ratingtype) {
        vendrix::App.reset();
        Core::install(vendrix::App);
        std::shared_ptr<trvdb::Connection> c = db->backend->connect();
        const auto kind = GetParam();
        vendrix::App.netdb = static_cast<int>(kind);
        c->setWaitPolicy(waits::loopWaits());
        if (kind == trvdb::BackendKind::SqliteFile) vendrix::App.db = c;
        if (kind == trvdb::BackendKind::Odbc) vendrix::App.db1 = c;
        if (kind == trvdb::BackendKind::Mysql) vendrix::App.db2 = c;
        vendrix::App.stationkey = QStringLiteral("desk-a");
        vendrix::App.metasearchtab = true;
        vendrix::App.waehrungsymbol = QStringLiteral("EUR");
        vendrix::App.importfiletype = 1;
        vendrix::App.ratingtype = ratingtype;
        return c;
    }

    std::unique_ptr<testenv::FixtureDatabase> db;
};
