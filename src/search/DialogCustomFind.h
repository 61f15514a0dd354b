#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDialog>
#include <QGroupBox>

// "Benutzerdefinierte Suche": lists, adds, edits and deletes the stored
// search sets of this installation; closing it puts the sets into the
// navigation tree's "SmartSearch" folder.
class DialogCustomFind : public QDialog {
    Q_OBJECT
  public:
    // The open dialog, created on first use.
    static DialogCustomFind* get();
    static bool exists();

    controls::ListBox* ListBox1 = nullptr;     // the sets: name shown, the record's other columns kept
    controls::EditField* EditField5 = nullptr; // name of a new set
    // Lines 1 to 4: search text, field and operator.
    controls::EditField* EditField1 = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr;
    controls::PopupMenu* PopupMenu2 = nullptr;
    controls::PopupMenu* PopupMenu3 = nullptr;
    controls::PopupMenu* PopupMenu4 = nullptr;
    controls::PopupMenu* PopupMenu5 = nullptr;
    controls::PopupMenu* PopupMenu6 = nullptr;
    controls::PopupMenu* PopupMenu7 = nullptr;
    controls::PopupMenu* PopupMenu8 = nullptr;
    controls::PopupMenu* PopupMenu9 = nullptr;  // state filter, rows tagged with their status_id
    controls::PopupMenu* PopupMenu10 = nullptr; // due period
    controls::CheckBox* CheckBox1 = nullptr;    // "fällig bis:"
    controls::CheckBox* CheckBox2 = nullptr;    // "in Feld:" of lines 2 to 4
    controls::CheckBox* CheckBox3 = nullptr;
    controls::CheckBox* CheckBox4 = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Speichern"
    controls::PushButton* PushButton3 = nullptr; // "Einfügen"
    controls::PushButton* PushButton5 = nullptr; // "Löschen"
    controls::PushButton* PushButton4 = nullptr; // "Schliessen"
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    QGroupBox* GroupBox1 = nullptr;

    // Handlers.
    void lineCodeChanged(int line); // field or operator popup of line 1-4
    void CheckBox2_Action();
    void CheckBox3_Action();
    void CheckBox4_Action();
    void CheckBox1_Action();
    void PushButton2_Action();
    void ListBox1_Change();
    void PushButton3_Action();
    void PushButton5_Action();
    void PushButton4_Action();

    QString code;
    QString code10;
    QString code20;
    QString code30;
    QString code40;
    int customfindid = 0; // the set chosen in the list
    int due = 0;          // 1 while "fällig bis:" is on

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DialogCustomFind();
    void Event_Open();
    void emptyLowerPart();
    // Puts the dialog's sets into the navigation tree's "SmartSearch" folder.
    void rebuildTree();
    bool treeRebuilt_ = false;
};

// Shows the dialog, opening it when it is not open.
void showDialogCustomFind();

// Creates a set named by the dialog's EditField5 with the defaults and the
// given due filter; a name this installation already uses is refused with a
// stop box. The dialog is reset and its list reloaded afterwards, unless a
// query failed (then the entries stay). True when the set was created.
bool DCFAddCustomFindItems(int due);

// Deletes the installation's set of that id, reloads the dialog's list and
// empties its name, texts and line switches.
bool DCFDeleteCustomFindItems(int customfindId);

// Fills the dialog's state popup with the names of table status in
// status_id order, each row tagged with its status_id.
void DCFLoadStatusPopup();

// Fills the dialog's list with this installation's sets: the name shown, the
// other columns kept with the row (cells 1 to 12: code, code10, code11,
// code20, code21, code30, code31, code40, code41, status_id, customfind_id,
// due_id), and sets line 1 and the buttons for a dialog with no set chosen.
void DCFLoadCustomFindListbox();
