#pragma once

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "transactions/CheckWizardBase.h"
#include "transactions/WizardParts.h"

#include <QRadioButton>

class QMenu;

// The repair wizard, second step: OK records a repair (kind 3) with its
// description, date, costs and attachment for the gauge the window was
// opened for.
class wizzard13 : public CheckWizardBase {
    Q_OBJECT
  public:
    // The open window, or a new hidden one that has not been opened for a gauge.
    static wizzard13* get();
    // The open window unchanged, or a new hidden one opened for the gauge.
    static wizzard13* openFor(int artikelId, const QString& toolid);

    controls::TabPanel* TabPanel1 = nullptr;
    controls::TextArea* EditField1 = nullptr; // repair description
    controls::StaticText* StaticText1 = nullptr;
    QRadioButton* RBgesamtkosten = nullptr;
    QRadioButton* RBeinzelkosten = nullptr;
    controls::EditField* EditBetrag = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::EditField* EditBetrag1 = nullptr;
    controls::EditField* EditBetrag2 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::CheckBox* CheckBox1 = nullptr;
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText8 = nullptr;
    controls::StaticText* StaticText9 = nullptr;
    controls::StaticText* StaticText10 = nullptr;
    controls::StaticText* StaticText11 = nullptr;
    controls::StaticText* StaticText12 = nullptr;
    controls::EditField* EditFieldRepDatum = nullptr;
    controls::StaticText* StaticText13 = nullptr;
    controls::CheckBox* CheckBox2 = nullptr;
    controls::BevelButton* BevelButton1 = nullptr;
    wizardparts::DropField* EditField2 = nullptr; // attachment
    controls::StaticText* StaticText14 = nullptr;
    controls::PushButton* ButtonOK = nullptr;
    controls::PushButton* PushButton2 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::PushButton* ButtonZurueck = nullptr;
    controls::StaticText* StaticToolId = nullptr;
    QMenu* ContextualMenu1 = nullptr;

    QString toolid;

    void Event_Open(int artikelId, const QString& gaugeToolid);
    void CheckBox2_Action();
    void BevelButton1_Action();
    void EditField2_DropObject(const QString& path);
    void ContextualMenu1_Action(const QString& item);
    void ButtonOK_Action();
    void PushButton2_Action();
    void ButtonZurueck_Action();
    wizardparts::Costs costs() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    wizzard13();
    void CreateControls();

    bool opened_ = false;
};
