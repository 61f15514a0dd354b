#pragma once

// The window fixture the lab-file spelling tests share: the companion started
// as a user starts it, in Expert mode with "Nicht vorhandene Prüfmittel neu
// anlegen", on a database that knows the gauge type "Bügelmessschraube", the
// manufacturer "unbekannt" and the format's outside catalogue 40 of that name
// with the step "Sichtprüfung", none of the gauges.
#include "vendrix/VendrixTestSupport.h"

#include "controls/TestResponder.h"
#include "db/Connection.h"
#include "vendrix/mainwindow/Fenster1.h"

#include <QAction>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace controls {
class PushButton;
}

namespace vtest {

// What "Prüfen" says of line `line` of a file that was not read: its text, a
// soft hyphen in it shown where it stands and named.
QString unreadLineWords(int line, const QString& text);

class LabSpellingTest : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    // `imptype` the format's import type, `ist` the step's value as the
    // catalogue finds it, `folderName` the folder the files are written to.
    LabSpellingTest(int imptype, const char* ist, const char* folderName)
        : imptype_(imptype), ist_(ist), folderName_(folderName) {}

    void SetUp() override;
    void TearDown() override;
    // The format's own rows, before the window starts.
    virtual void addRows() {}

    QString write(const QString& name, const QByteArray& bytes);
    // The menu's road: the item chosen, the file given to its chooser, the
    // load and its check to their end; the result windows closed.
    void openBy(QAction* item, const QString& path);
    // The boxes the user saw, without the file chooser.
    QStringList boxes() const;
    void press(controls::PushButton* button);
    // After "Prüfen": the red rows of the transfer list, by data_id, with
    // what the selected row says of them.
    QMap<int, QString> redRows();
    // "Prüfen" with no row red, then "Übertragen" with every row booked.
    void checkAndBookAll();
    QString field(const QString& sql, const trvdb::Params& p = {}) const { return db->field(sql, p); }
    // A gauge of the installation at the lab (state Extern, type
    // "Bügelmessschraube", cost centre 1) on the format's catalogue 40.
    void addStoredGauge(int id, const QString& ident) const;
    // The verdict and the inspector of the gauge's calibration, "<none>" without one.
    QString booked(const QString& ident) const;
    // The same with "-" for no inspector, and the mark of its one step.
    QString bookedWithMark(const QString& ident) const;

    // The preferences the window starts with.
    const char* preferences =
        "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>1</ADDNEWPM><EXPERTOPTION1>0</EXPERTOPTION1>";

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<Database> db;
    vendrix::Fenster1* w = nullptr;
    QString folder;

  private:
    int imptype_;
    const char* ist_;
    const char* folderName_;
};

} // namespace vtest
