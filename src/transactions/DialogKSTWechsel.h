#pragma once

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include "transactions/ShowsGauge.h"

#include <QDialog>

// The cost-centre change dialog: books the gauge selected when it opened to
// another cost centre (kind 6). Modal over the main window.
class DialogKSTWechsel : public QDialog, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // The open window, or a new hidden one that has not been opened for a gauge.
    static DialogKSTWechsel* get();
    // The open window unchanged, or a new hidden one opened for the gauge
    // selected now (App.index, App.toolid, App.kostenstelle).
    static DialogKSTWechsel* openFor();

    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticToolId = nullptr;
    controls::StaticText* StaticText1 = nullptr;
    controls::StaticText* Statickst = nullptr; // the cost centre the gauge leaves
    controls::StaticText* StaticText4 = nullptr;
    controls::PopupMenu* PopupMenuKST = nullptr; // target cost centre
    controls::StaticText* StaticText5 = nullptr;
    controls::EditField* EditField1datum = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::TextArea* EditField1Notes = nullptr; // remark
    controls::PushButton* PushButton2 = nullptr;   // "Abbrechen"
    controls::PushButton* ButtonOK = nullptr;

    // The gauge and its cost centre when the dialog opened.
    int artikelId = 0;
    QString ident;
    int kostenstelleId = 0;

    void Event_Open();
    void PopupMenuKST_Change();
    void ButtonOK_Action();
    void PushButton2_Action();
    // After a refusal for another desk: the gauge as it stands (its cost
    // centre shown and compared from now on; OK while it is still in use).
    void showStoredCostCentre();
    // Offered again only where the gauge as it stands is still in use.
    void showAsStored() override {
        if (!isVisible()) return;
        ButtonOK->setEnabled(false);
        showStoredCostCentre();
    }

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    DialogKSTWechsel();

    bool opened_ = false;
};
