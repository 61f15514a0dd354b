#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"
#include "transactions/ShowsGauge.h"

#include <QWidget>

// The scrapping wizard. Step 1 warns, shows the gauge's ident number and
// takes a remark; step 2 warns once more and scraps the gauge step 1 was
// opened for. Both are modeless windows without a close box.
class wizzardSchrott : public QWidget, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // A refusal on its gauge closes it, as it does step 2.
    bool concerns(int gaugeId) const override { return gaugeId == 0 || gaugeId == artikelId; }
    void closeAsStored() override {
        if (isVisible()) close();
    }

    // The open window unchanged, or a new hidden one for the gauge.
    static wizzardSchrott* get(int artikelId, const QString& toolid);
    static wizzardSchrott* current();

    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* Label1 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditToolId = nullptr;
    controls::TextArea* EditField1 = nullptr;    // remark
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushButton1 = nullptr; // "Verschrotten"

    // The gauge the wizard was opened for.
    int artikelId = 0;

    void EditToolId_Open(const QString& toolid);
    void Event_Open();
    void PushButton1_Action();
    void PushButton2_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    wizzardSchrott();
};

class wizzardSchrott2 : public QWidget, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // A refusal on its gauge closes it: the gauge it names is not the one stored.
    bool concerns(int gaugeId) const override;
    void closeAsStored() override {
        if (isVisible()) close();
    }

    static wizzardSchrott2* get(int artikelId, const QString& toolid);
    static wizzardSchrott2* current();

    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticToolId = nullptr;
    controls::PushButton* ButtonZurueck = nullptr;
    controls::PushButton* ButtonAbbruch = nullptr;
    controls::PushButton* ButtonWeiter = nullptr; // "Verschrotten"
    controls::StaticText* StaticText4 = nullptr;  // hidden: the gauge's id

    void Event_Open(int artikelId, const QString& toolid);
    void ButtonWeiter_Action();
    void ButtonAbbruch_Action();
    void ButtonZurueck_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    wizzardSchrott2();
};
