#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "transactions/ShowsGauge.h"

#include <QDialog>

class QMenu;

// The extend-test-period wizard, second step: moves the due date of the gauge
// the window was opened for to a chosen number of months from today (kind 13).
class wizzard14 : public QDialog, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // A refusal on its gauge closes it: its months were offered for the
    // state that no longer stands.
    bool concerns(int gaugeId) const override { return gaugeId == 0 || gaugeId == index; }
    void closeAsStored() override {
        if (isVisible()) close();
    }

    // The open window, or a new hidden one that has not been opened for a gauge.
    static wizzard14* get();
    // The open window unchanged, or a new hidden one opened for the gauge.
    static wizzard14* openFor(int artikelId, const QString& toolid);

    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticToolId = nullptr;
    controls::StaticText* StaticText4 = nullptr;
    controls::PopupMenu* PopupMenuExtendInterval = nullptr; // months
    controls::StaticText* StaticText7 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::TextArea* EditField1Notes = nullptr; // remarks
    controls::PushButton* ButtonZurueck = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* ButtonOK = nullptr;
    QMenu* ContextualMenu1 = nullptr;

    // The gauge the window was opened for.
    int index = 0;
    QString toolid; // the ident it shows

    void Event_Open(int artikelId, const QString& toolid);
    void ContextualMenu1_Action(const QString& item);
    void ButtonOK_Action();
    void PushButton2_Action();
    void ButtonZurueck_Action();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    wizzard14();

    bool opened_ = false;
};
