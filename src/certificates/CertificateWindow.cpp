/*
 * Shows the rows of temp_kslist in two lists, one for the certificate folder and one for its
 * archive, and acts on the selected file. Status ties everything together: 0 and 1 belong to the
 * first list, 2 and 3 to the second, and 1 and 3 block archiving and deleting. The buttons call
 * ksfiles for the work on disk, and each Outcome other than success leads to a message or a quiet
 * return. Only after the file has moved are the table and the list changed, in that order, and
 * then the change handler sets the buttons anew.
 */
#include "certificates/CertificateWindow.h"

#include "app/Application.h"
#include "certificates/ops/CertificateFiles.h"
#include "controls/Buttons.h"
#include "controls/DialogFrame.h"
#include "controls/Dialogs.h"
#include "controls/Layout.h"
#include "controls/ListBox.h"
#include "controls/TabPanel.h"
#include "core/Boxes.h"
#include "db/NilObject.h"

#include <QPainter>
#include <QPointer>
#include <QVariant>

namespace {

// A QPointer turns null by itself when the window is destroyed, so get() then builds a new window
// instead of returning a dangling pointer.
QPointer<WindowKS> g_instance;

// The pages' corner in the window: the panel's, inside its frame and below its tabs.
constexpr int PageLeft = 36 - 22;
// Window positions are turned into page positions by subtraction: a top of 40 becomes 6 and 240
// becomes 206, while a left of 36 becomes 14 and 135 becomes 113.
constexpr int PageTop = 8 + 26;

using Outcome = ksfiles::Outcome;

bool de() {
    return App.sprachversion == 0;
}

// A list of names: one shown column; the id and the status ride along unseen.
controls::ListBox* certificateList(QWidget* page) {
    auto* list = controls::place(page, new controls::ListBox, PageLeft, 40 - PageTop, 362, 188);
    list->setColumnCount(1);
    list->setHasHeading(false);
    list->setCellBackgroundPaintHook([](QPainter& g, int row, int, const QSize& cell) {
        // Rows 0, 2, 4 and so on get the user's colour when the preference is on. The fill stops
        // one pixel short of the cell's bottom edge.
        if (App.pref_listboxcolor && row % 2 == 0)
            g.fillRect(0, 0, cell.width(), cell.height() - 1, QColor(App.rgb_r, App.rgb_g, App.rgb_b));
        return false;
    });
    return list;
}

controls::PushButton* button(QWidget* parent, const QString& caption, int left, int top, int width) {
    auto* b = controls::place(parent, new controls::PushButton(caption), left, top, width, 20);
    // The layout's 12 points, one pixel each, as in the other windows: in
    // this desktop's points "Archivieren" would not fit its button.
    controls::setPixelFont(b, 12);
    // Qt makes push buttons in a dialog auto-default, which would let a focused button take over
    // the Enter key. The constructor turns this back on for "Schliessen" alone.
    b->setAutoDefault(false);
    return b;
}

void stop(const QString& title, const QString& text) {
    showStop(title, text);
}

// Both cases carry the same text; the double click only gets a different title.
void folderMessage(bool doubleClick) {
    const QString path = App.pref_kspath;
    if (doubleClick)
        stop(de() ? QStringLiteral("Dateifehler") : QStringLiteral("File Error"),
             de() ? QStringLiteral("Ordner ") + path + QStringLiteral(" nicht gefunden.")
                  : QStringLiteral("Folder ") + path + QStringLiteral(" could't be found"));
    else
        stop(de() ? QStringLiteral("Kalibrierscheinpfad Fehler") : QStringLiteral("Certificate Folder Error"),
             de() ? QStringLiteral("Ordner ") + path + QStringLiteral(" nicht gefunden.")
                  : QStringLiteral("Folder ") + path + QStringLiteral(" could't be found"));
}

void fileMessage(const QString& name) {
    stop(de() ? QStringLiteral("Dateifehler") : QStringLiteral("File Error"),
         de() ? QStringLiteral("Datei ") + name + QStringLiteral(" nicht gefunden.")
              : QStringLiteral("File ") + name + QStringLiteral(" could't be found"));
}

void outsideMessage(const QString& name) {
    stop(de() ? QStringLiteral("Dateifehler") : QStringLiteral("File Error"),
         de() ? QStringLiteral("Datei ") + name +
                    QString::fromUtf8(" liegt außerhalb des Kalibrierscheinordners ") + App.pref_kspath +
                    QStringLiteral(".")
              : QStringLiteral("File ") + name + QStringLiteral(" lies outside the certificate folder ") +
                    App.pref_kspath + QStringLiteral("."));
}

// With clash the message says that the archive already holds a file of this name; without it, that
// the move itself failed. Deleting uses the second form too, since trashing is also a move.
void notMovedMessage(const QString& name, bool clash) {
    stop(de() ? QStringLiteral("Dateifehler") : QStringLiteral("File Error"),
         clash ? (de() ? QStringLiteral("Im Ordner ARCHIVE liegt bereits eine Datei ") + name +
                             QStringLiteral(".")
                       : QStringLiteral("The folder ARCHIVE already holds a file ") + name +
                             QStringLiteral("."))
               : (de() ? QStringLiteral("Datei ") + name + QStringLiteral(" konnte nicht verschoben werden.")
                       : QStringLiteral("File ") + name + QStringLiteral(" couldn't be moved.")));
}

} // namespace

// The pointer is set before Event_Open runs, so a call to get() made while its message box is open
// finds this window and does not build another.
WindowKS* WindowKS::get() {
    if (!g_instance) {
        g_instance = new WindowKS();
        g_instance->Event_Open();
    }
    return g_instance;
}

bool WindowKS::exists() {
    return !g_instance.isNull();
}

WindowKS::WindowKS() : QDialog(nullptr) {
    controls::frameDialog(this, QStringLiteral("Kalibrierscheine"),
                          {.width = 434, .height = 320, .centring = controls::FrameCentring::HalfSize});
    setObjectName(QStringLiteral("WindowKS"));
    TabPanel1 = controls::place(this, new controls::TabPanel, 20, 8, 394, 263);
    QWidget* used = TabPanel1->addPage(QStringLiteral("Verwendet"));
    QWidget* archived = TabPanel1->addPage(QStringLiteral("Archiviert"));
    // Positions on the pages: the window's less the panel's corner and its tab row.
    ListBox1 = certificateList(used);
    PushButton1 = button(used, QStringLiteral("Archivieren"), PageLeft, 240 - PageTop, 87);
    PushButton3 = button(used, QStringLiteral("Vorschau"), 135 - 22, 240 - PageTop, 80);
    ListBox2 = certificateList(archived);
    PushButton5 = button(archived, QString::fromUtf8("Löschen"), PageLeft, 240 - PageTop, 87);
    PushButton4 = button(archived, QStringLiteral("Vorschau"), 135 - 22, 240 - PageTop, 80);
    PushButton2 = button(this, QStringLiteral("Schliessen"), 324, 283, 90);
    PushButton2->setDefault(true);
    PushButton2->setAutoDefault(true);
    // Nothing is selected yet, and these four act on a selected row. The two list change handlers
    // enable them.
    for (controls::PushButton* b : {PushButton1, PushButton3, PushButton4, PushButton5})
        b->setEnabled(false);

    connect(TabPanel1, &controls::TabPanel::change, this, &WindowKS::TabPanel1_Change);
    connect(ListBox1, &controls::ListBox::change, this, &WindowKS::ListBox1_Change);
    connect(ListBox2, &controls::ListBox::change, this, &WindowKS::ListBox2_Change);
    connect(ListBox1, &controls::ListBox::doubleClick, this, &WindowKS::ListBox1_DoubleClick);
    connect(ListBox2, &controls::ListBox::doubleClick, this, &WindowKS::ListBox2_DoubleClick);
    connect(PushButton1, &controls::PushButton::action, this, &WindowKS::PushButton1_Action);
    connect(PushButton2, &controls::PushButton::action, this, &WindowKS::PushButton2_Action);
    connect(PushButton3, &controls::PushButton::action, this, &WindowKS::PushButton3_Action);
    connect(PushButton4, &controls::PushButton::action, this, &WindowKS::PushButton4_Action);
    connect(PushButton5, &controls::PushButton::action, this, &WindowKS::PushButton5_Action);
}

// Appends rows without clearing the list, so a caller that refills it must empty it first. A query
// that gives no cursor returns false and leaves the list alone, while a result without rows is a
// success that adds nothing.
bool WindowKS::fill(controls::ListBox* list, bool archive) {
    const QString sql =
        QStringLiteral("select ksfilename, kslist_id, status") + QStringLiteral(" from temp_kslist") +
        (archive ? QStringLiteral(" where status in (2,3)") : QStringLiteral(" where status in (0,1)"));
    trvdb::Cursor c = App.SQLSELEKT(sql, App.netdb);
    if (c.isNil()) return false;
    std::vector<controls::ListBox::NewRow> rows;
    for (; !c.eof(); c.moveNext()) {
        controls::ListBox::NewRow row;
        // The cursor counts its columns from 1 and the list from 0: the status is text(3) here but
        // cell(row, 2) in the change handlers. The order of these cells must therefore match what
        // those handlers read.
        row.cells = {c.text(1), c.text(2), c.text(3)};
        // Bold marks the files not in use: status 0 in the first list, status 2 in the archive.
        row.bold = c.text(3).toInt() == (archive ? 2 : 0);
        row.markLast = 0; // only the name cell
        rows.push_back(std::move(row));
    }
    c.close();
    list->addRows(std::move(rows));
    return true;
}

void WindowKS::Event_Open() {
    // If the first list cannot be filled, the second is not tried, so one message covers both.
    if (!fill(ListBox1, false) || !fill(ListBox2, true))
        controls::msgBox(QStringLiteral("Keine Daten gefunden:WindowKS"));
}

// Archiving a file changes its status in temp_kslist but adds no row to the second list, so that
// list is read again when the tab changes. The first list needs no refill, as PushButton1_Action
// removes the row itself.
void WindowKS::TabPanel1_Change() {
    ListBox2->deleteAllRows();
    if (!fill(ListBox2, true)) controls::msgBox(QStringLiteral("Keine Daten gefunden:WindowKS:KSArchive"));
    // The old selection went with the old rows, so the archive's buttons are worked out again.
    ListBox2_Change();
}

void WindowKS::ListBox1_Change() {
    const int row = ListBox1->listIndex();
    PushButton3->setEnabled(row >= 0);
    // Preview needs just a selected row, archiving also a status other than 1. A row with status 0
    // enables both buttons, one with status 1 only the preview.
    PushButton1->setEnabled(row >= 0 && ListBox1->cell(row, 2).toInt() != 1);
}

void WindowKS::ListBox2_Change() {
    const int row = ListBox2->listIndex();
    PushButton4->setEnabled(row >= 0);
    // The same rule for the archive, where 3 is the status that blocks deleting.
    PushButton5->setEnabled(row >= 0 && ListBox2->cell(row, 2).toInt() != 3);
}

// A double click without a selected row does nothing; a missing file says so,
// as "Vorschau" does, rather than asking the desktop to open nothing.
void WindowKS::ListBox1_DoubleClick() {
    preview(ListBox1, false, true);
}

void WindowKS::ListBox2_DoubleClick() {
    preview(ListBox2, true, true);
}

// Shared by the preview buttons and the double clicks. The name comes from the list as last read,
// so ksfiles::locate looks on disk again and supplies the full path to open.
void WindowKS::preview(controls::ListBox* list, bool archive, bool doubleClick) {
    const int row = list->listIndex();
    if (row < 0) return;
    const QString name = list->cell(row, 0);
    QString path;
    switch (ksfiles::locate(name, archive, &path)) {
    case Outcome::Done:
        openDocumentOrSay(path);
        break;
    case Outcome::NoFolder:
        folderMessage(doubleClick);
        break;
    case Outcome::BadName:
        outsideMessage(name);
        break;
    // Of the results locate can give, only NoFile is left for this branch.
    default:
        fileMessage(name);
        break;
    }
}

void WindowKS::PushButton3_Action() {
    preview(ListBox1, false);
}

void WindowKS::PushButton4_Action() {
    preview(ListBox2, true);
}

// Returns early on each failure, so the table and the list keep showing the file where it still
// lies.
void WindowKS::PushButton1_Action() {
    const int row = ListBox1->listIndex();
    if (row < 0) return;
    const QString name = ListBox1->cell(row, 0);
    // The file moves first; only a moved file changes its row.
    switch (ksfiles::moveToArchive(name)) {
    case Outcome::Done:
        break;
    case Outcome::NoFolder:
        folderMessage(false);
        return;
    case Outcome::NoFile:
        return; // gone since the scan: nothing to do
    case Outcome::BadName:
        outsideMessage(name);
        return;
    case Outcome::Clash:
        notMovedMessage(name, true);
        return;
    case Outcome::Failed:
        notMovedMessage(name, false);
        return;
    }
    // Status 2 is the archive's counterpart of 0: the next fill of the second list shows the file
    // there in bold and lets it be deleted. The 1 asks SQLEXE to commit.
    App.SQLEXE(App.netdb, QStringLiteral("update temp_kslist set status=2 where ksfilename=?"), 1, {name});
    ListBox1->removeRow(row);
    // Removing a row can change the selection, so the buttons are set again from the row that is
    // selected now, if there is one.
    ListBox1_Change();
}

// Moves the archived file to the trash and then drops its row. The delete is limited to status 2
// and 3, so a row for a file of the same name in the certificate folder stays.
void WindowKS::PushButton5_Action() {
    const int row = ListBox2->listIndex();
    if (row < 0) return;
    const QString name = ListBox2->cell(row, 0);
    switch (ksfiles::trashArchived(name)) {
    case Outcome::Done:
        break;
    case Outcome::NoFolder:
        folderMessage(false);
        return;
    case Outcome::Failed:
        notMovedMessage(name, false);
        return;
    case Outcome::BadName:
        outsideMessage(name);
        return;
    default:
        fileMessage(name);
        return;
    }
    // The trashed file's row goes too, so the list does not show it again.
    App.SQLEXE(App.netdb, QStringLiteral("delete from temp_kslist where ksfilename=? and status in (2,3)"), 1,
               {name});
    ListBox2->removeRow(row);
    ListBox2_Change();
}

void WindowKS::PushButton2_Action() {
    close();
}

void showWindowKS() {
    WindowKS* w = WindowKS::get();
    w->show();
    w->raise();
    w->activateWindow();
}
