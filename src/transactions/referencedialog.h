#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDialog>

// "Referenzprüfmittel": the reference gauges in use, first those matching the
// step's reference text (App.testpmpref); the chosen ident number goes into
// the step remark (EditField5) of the check wizard that App.referencedlg
// names (11 wizzard11, 12 wizzard12), replacing its text.
class referencedialog : public QDialog {
    Q_OBJECT
  public:
    // The open dialog; a new one is built in its design state and runs its
    // opening steps, which reach it through this accessor.
    static referencedialog* get();

    controls::ListBox* ListBox1 = nullptr; // ident numbers
    controls::PushButton* PushButtonOK = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen", the default button
    controls::PopupMenu* PopupMenu1 = nullptr;   // "kein" or "Rückführung:"
    controls::StaticText* StaticText1 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr; // "Alle zeigen"

    void Event_Open();
    void ListBox1_DoubleClick();
    void ListBox1_Change();
    void PushButtonOK_Action();
    void PushButton2_Action();
    void CheckBox1_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    referencedialog();
    void createControls();
    void connectHandlers();
    // Writes the chosen gauge into the wizard's remark and closes; nothing
    // without a chosen row.
    void writeRemark();
};

// The reference-gauge choice; writes into the remark field of the check
// step that App.referencedlg names.
void showReferencedialog();
