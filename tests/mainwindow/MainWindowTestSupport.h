#pragma once

#include "controls/TestResponder.h"
#include "mainwindow/Window1.h"
#include "prefs/PreferencesFormat.h"

#include <QList>
#include <gtest/gtest.h>

namespace mwtest {

// A fresh application object, no main window, an empty preferences folder,
// the program folder at the build's empty database, and a responder for boxes.
class MainWindowTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // The main window without its start-up sequence.
    static Window1* window() { return Window1::get(); }

    // A preferences file of the single-user road with these USERPREF values
    // replacing the default ones.
    static void writePrefs(const QList<prefs::Setting>& changes);
    // The single-user database in the preferences folder, as a new one.
    static void writeDatabase();
    // Sets the date of the last certificate scan in the database.
    static void setKsSyncDate(const QString& date);
    // A new single-user database with the master data and three gauges,
    // scanned today, opened on the first view.
    static void writeDatabaseWithGauges();
    // The same database under the preferences file a test wrote itself.
    static void writeGaugeDatabase();
    static QString backupCopy();
    static QString today();

    controls::RecordingResponder responder;

  private:
    controls::ScopedResponder scope_{&responder};
};

} // namespace mwtest
