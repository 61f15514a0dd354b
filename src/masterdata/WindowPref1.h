#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"

#include <QWidget>

// "Erweiterte Optionen": inspectors and test steps. The buttons call the
// maintenance operations (masterdata/Maintenance.h).
class WindowPref1 : public QWidget {
    Q_OBJECT
  public:
    // The open window; a new one is built invisible and runs its opening steps.
    static WindowPref1* get();

    // Ids of the rows last chosen in the two lists; kept when the selection goes.
    int pruefer_id = 0;
    int testpos_id = 0;

    controls::TabPanel* TabPanel1 = nullptr;
    controls::PushButton* PushButtonClose = nullptr;

    // Inspectors
    controls::ListBox* PrueferListBox1 = nullptr; // cells 2-4 kept, not shown
    controls::StaticText* StaticText6 = nullptr;
    controls::EditField* EditField1Pruefer = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::TextArea* EditField2Pruefer = nullptr;
    controls::CheckBox* CheckBoxPruefer = nullptr;
    controls::PushButton* PushEditPruefer = nullptr;
    controls::PushButton* PushDeletePruefer = nullptr;
    controls::PushButton* PushAddPruefer = nullptr;

    // Test steps
    controls::ListBox* TestposListBox1 = nullptr; // cell 4 kept, not shown
    controls::StaticText* StaticText12 = nullptr;
    controls::EditField* TestposEditField1 = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::EditField* TestposEditField2 = nullptr; // "-" or "X"; a click switches it
    controls::StaticText* StaticText1 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr; // "S", "NF", "PF"
    controls::PushButton* PushEditTestpos = nullptr;
    controls::PushButton* PushDeleteTestpos = nullptr;
    controls::PushButton* PushAddTestpos = nullptr;

    void Event_Open();
    void PushButtonClose_Action();

    void PrueferListBox1_Change();
    void PushAddPruefer_Action();
    void PushEditPruefer_Action();
    void PushDeletePruefer_Action();

    void TestposListBox1_Change();
    bool TestposEditField2_MouseDown();
    void PushAddTestpos_Action();
    void PushEditTestpos_Action();
    void PushDeleteTestpos_Action();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    WindowPref1();
    void createControls();
    void connectHandlers();
};
