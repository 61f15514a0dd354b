#pragma once

#include <QDialog>
#include <QPointer>

class QRadioButton;

namespace controls {
class CheckBox;
class EditField;
class PopupMenu;
class PushButton;
class StaticText;
class TabPanel;
} // namespace controls

namespace vendrix {

// The companion's preferences window "Voreinstellungen": the customer number
// and the three options on "Allgemein", the connection shown read-only on
// "Verbindungen". The options act at once; "Abbrechen" and the close box
// put them back as they were when the window opened.
class Preferences : public QDialog {
    Q_OBJECT
  public:
    // The open window, or a new one (built and filled) when none is open.
    static Preferences* get();
    static bool isOpen() { return !instance_.isNull(); }

    controls::TabPanel* TabPanel1 = nullptr;
    QRadioButton* RadioButtonSingle = nullptr;
    QRadioButton* RadioButtonDatabase = nullptr;
    controls::EditField* EditField2 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditField3 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditField4 = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::EditField* EditField6 = nullptr;
    controls::PopupMenu* PopupMenu1 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::EditField* EditField7 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::PopupMenu* PopupMenu2 = nullptr;
    controls::EditField* EditField8 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::EditField* EditField1 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText14 = nullptr;
    controls::CheckBox* CheckBoxExpert = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::PushButton* PushButton1 = nullptr;
    controls::PushButton* PushButton2 = nullptr;

    void Event_Open();
    void RadioButtonSingle_Action();
    void RadioButtonDatabase_Action();
    void PopupMenu1_Change();
    void CheckBox2_Action();
    void CheckBoxExpert_Action();
    void CheckBox1_Action();
    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Preferences();
    void CreateControls();
    // The options as the window found them, for a cancel.
    void restoreOptions();
    bool addnewpm0_ = false;
    bool expertmode0_ = false;
    bool usegeneric0_ = false;
    bool saved_ = false;
    static inline QPointer<Preferences> instance_;
};

} // namespace vendrix
