#pragma once

#include <QDialog>

namespace controls {
class ListBox;
class PushButton;
class TabPanel;
} // namespace controls

// The certificate window: the certificate folder's files on "Verwendet",
// those of its "ARCHIVE" on "Archiviert", as the last scan listed them.
// Files not in use are bold and may be archived or deleted; any file opens.
class WindowKS : public QDialog {
    Q_OBJECT
  public:
    // The open window, or a new one (which reads the list) when none is open.
    static WindowKS* get();
    static bool exists();

    controls::TabPanel* TabPanel1;
    controls::ListBox* ListBox1;
    controls::PushButton* PushButton1; // "Archivieren"
    controls::PushButton* PushButton3; // "Vorschau" of the first tab
    controls::ListBox* ListBox2;
    controls::PushButton* PushButton5; // "Löschen"
    controls::PushButton* PushButton4; // "Vorschau" of the archive tab
    controls::PushButton* PushButton2; // "Schliessen"

    void Event_Open();
    void TabPanel1_Change();
    void ListBox1_Change();
    void ListBox2_Change();
    void ListBox1_DoubleClick();
    void ListBox2_DoubleClick();
    void PushButton1_Action();
    void PushButton2_Action();
    void PushButton3_Action();
    void PushButton4_Action();
    void PushButton5_Action();

  private:
    WindowKS();
    // Fills a list from temp_kslist; false when the query gave no cursor.
    bool fill(controls::ListBox* list, bool archive);
    // Opens the selected file of a list; a double click words a missing
    // folder as its own.
    void preview(controls::ListBox* list, bool archive, bool doubleClick = false);
};

// The menu's road: shows the window.
void showWindowKS();
