/*
 * Declares the options window as one flat class whose controls, chosen-row ids and handlers are
 * public, so that operations outside it can reach them by name. Each tab follows the same pattern:
 * a list box, the fields for one entry and three buttons for edit, delete and add, with a matching
 * group of handlers further down. An id member outlives the selection it came from, so the list
 * and the id have to be read as two separate facts. The constructor is private, which leaves get()
 * as the way in and ties the opening steps to each new window.
 */
#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Slider.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"

#include <QWidget>

// "Optionen": users, manufacturers, cost centres, gauge types and
// characteristics, one tab each. The buttons call the maintenance operations
// (masterdata/Maintenance.h), which read the tab's fields themselves.
class WindowPref : public QWidget {
    Q_OBJECT
  public:
    // The open window; a new one is built invisible and runs its opening steps.
    static WindowPref* get();

    // Ids of the rows last chosen in the tabs' lists; kept when the
    // selection goes away.
    int user_id = 0;
    // A value here does not prove that a row is selected. After a row with id 7 was chosen and the
    // selection went away, this still holds 7, so code that needs a current row must ask the list.
    // Before the first choice it is 0.
    int hersteller_id = 0;
    // InUseKST looks for such an id in three tables (artikel, vorgang, kosten), while the tests
    // for the other four kinds of id kept here ask one table each.
    int kst_id = 0;
    int artikelart_id = 0;
    int merkmalid = 0;

    // The control pointers start as null and do not own what they point to, so nothing may go
    // through them before the controls are created or after the window is destroyed. Renaming one
    // also affects the operations that read the fields from outside.
    controls::TabPanel* TabPanel1 = nullptr;
    controls::PushButton* PushButtonClose = nullptr;

    // Users
    controls::ListBox* UserListBox1 = nullptr; // cells 2-5 kept, not shown
    controls::StaticText* StaticText8 = nullptr;
    controls::EditField* EditField1User = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::EditField* EditField3user = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::TextArea* EditField2User = nullptr;
    controls::CheckBox* CheckBoxUser = nullptr;
    controls::StaticText* StaticText17 = nullptr;
    controls::Slider* Slider1 = nullptr;
    controls::StaticText* StaticText18 = nullptr;
    controls::PushButton* PushEditUser = nullptr;
    controls::PushButton* PushDeleteUser = nullptr;
    controls::PushButton* PushAddUser = nullptr;

    // Manufacturers
    controls::ListBox* HerstellerListBox1 = nullptr; // cells 2-3 kept, not shown
    controls::StaticText* StaticText10 = nullptr;
    controls::EditField* EditField1Hersteller = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::TextArea* EditField2Hersteller = nullptr;
    controls::CheckBox* CheckBoxHersteller = nullptr;
    controls::PushButton* PushEditHersteller = nullptr;
    controls::PushButton* PushDeleteHersteller = nullptr;
    controls::PushButton* PushAddHersteller = nullptr;

    // Cost centres
    controls::ListBox* KSTListBox1 = nullptr; // cells 3-5 kept, not shown
    controls::StaticText* StaticText1 = nullptr;
    controls::EditField* EditField1KST = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField2Kst = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::TextArea* EditField3Kst = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::PopupMenu* PopupMenuKST = nullptr;
    controls::StaticText* StaticText19 = nullptr;
    controls::Slider* Slider2 = nullptr;
    controls::StaticText* StaticText20 = nullptr;
    controls::PushButton* PushEditKst = nullptr;
    controls::PushButton* PushDeleteKst = nullptr;
    controls::PushButton* PushAddKst = nullptr;

    // Gauge types
    controls::ListBox* PMTypListBox1 = nullptr; // cell 3 kept, not shown
    controls::StaticText* StaticText4 = nullptr;
    controls::EditField* EditField1PMTyp = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::EditField* EditField2PMTyp = nullptr;
    controls::StaticText* StaticText15 = nullptr;
    controls::EditField* EditField3PMTyp = nullptr;
    controls::StaticText* StaticText16 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    controls::PushButton* PushEditPMTyp = nullptr;
    controls::PushButton* PushDeletePMTyp = nullptr;
    controls::PushButton* PushAddPMTyp = nullptr;

    // Characteristics
    controls::ListBox* MerkmaleListBox1 = nullptr; // cells 2-3 kept, not shown
    controls::StaticText* StaticText6 = nullptr;
    controls::EditField* EditField1Merkmale = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::PopupMenu* PopupMenuMerkmale = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::TextArea* EditField2Merkmale = nullptr;
    controls::PushButton* PushEditMerkmale = nullptr;
    controls::PushButton* PushDeleteMerkmale = nullptr;
    controls::PushButton* PushAddMerkmale = nullptr;

    // Opening steps: the five lists, Edit and Delete disabled, tab captions.
    void Event_Open();
    void PushButtonClose_Action();

    // The handlers take no arguments: a change handler is not told which row was chosen and has to
    // ask its list for it.
    void UserListBox1_Change();
    void PushAddUser_Action();
    void PushEditUser_Action();
    void PushDeleteUser_Action();
    void Slider1_ValueChanged();

    void HerstellerListBox1_Change();
    void PushAddHersteller_Action();
    void PushEditHersteller_Action();
    void PushDeleteHersteller_Action();

    void KSTListBox1_Change();
    void PushAddKst_Action();
    void PushEditKst_Action();
    void PushDeleteKst_Action();
    void Slider2_ValueChanged();

    void PMTypListBox1_Change();
    void EditField3PMTyp_LostFocus();
    void CheckBox1_Action();
    void PushAddPMTyp_Action();
    void PushEditPMTyp_Action();
    void PushDeletePMTyp_Action();
    void BevelButton1_Action();

    void MerkmaleListBox1_Change();
    void PushAddMerkmale_Action();
    void PushEditMerkmale_Action();
    void PushDeleteMerkmale_Action();

  protected:
    // Sees events only of objects on which this window was installed as filter. Returning true
    // keeps the event from the watched object, returning false lets it through.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Private so that a window cannot be built without the opening steps that get() adds.
    WindowPref();
    void createControls();
    void connectHandlers();
};
