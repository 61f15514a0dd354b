/*
 * Suites that work on the gauge list call open(), which clears away the old window, resets App,
 * builds a database for the back-end under test and then puts the rows into the list directly,
 * with no load job. TearDown() first lets running jobs finish, then removes the window, App's
 * values and the database in that order, so the window is gone before its connection is.
 */
#pragma once

// The main window over the fixture database's list gauges, on one back-end:
// a fresh application object, the Edit tab's popups loaded and the gauge
// list holding the rows given (id, ident).

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <utility>

namespace mwtest {

class GaugeListWindowTest : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    using Row = std::pair<const char*, const char*>;

    void open(const QString& tag, std::initializer_list<Row> rows) {
        if (Window1::exists()) delete Window1::get();
        App.reset();
        App.applyStartValues();
        App.connected = 0;
        App.pmapref = 1;
        App.selecttype = 10;
        db = std::make_unique<testenv::FixtureDatabase>(GetParam(), tag);
        conn = db->conn;
        fixtures::addListGauges(*conn);
        // The hook runs with conn and the fixture gauges ready but before the window exists, so
        // rows and App values it sets are there when the window and the popups are loaded.
        prepare();
        w = Window1::get();
        LoadHerstellerPopup();
        LoadKSTPopup();
        LoadPMTypPopup();
        LoadKatalogPopup(1);
        for (const Row& r : rows)
            w->ListeListBox1->addRow(
                QStringList{QString::fromLatin1(r.first), QString::fromLatin1(r.second), "", "", "", ""});
    }
    // What a suite sets up before the window opens.
    virtual void prepare() {}
    void TearDown() override {
        controls::waitForAllJobs(5000);
        if (Window1::exists()) delete Window1::get();
        App.reset();
        db.reset();
    }

    // A missing row fails the test, but FAIL() only leaves this helper; the caller runs on with
    // the old selection.
    void select(const QString& ident) {
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            if (w->ListeListBox1->cell(r, 1) == ident) {
                w->ListeListBox1->setListIndex(r);
                return;
            }
        FAIL() << "no row " << ident.toStdString();
    }
    int count(const QString& sql, const trvdb::Params& p = {}) {
        trvdb::Cursor c = conn->query(sql, p);
        return c.integer(1);
    }
    void exec(const QString& sql) {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*conn, sql, {}, &error))
            << sql.toStdString() << ": " << error.message.toStdString();
    }

    std::unique_ptr<testenv::FixtureDatabase> db;
    trvdb::Connection* conn = nullptr;
    Window1* w = nullptr;
    controls::RecordingResponder responder;
    // Declared after responder and hence destroyed before it, so the scope does not outlive what
    // it points to.
    controls::ScopedResponder scope{&responder};
};

} // namespace mwtest
