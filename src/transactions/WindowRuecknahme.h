#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/StaticText.h"
#include "transactions/DialogBuild.h"
#include "transactions/ShowsGauge.h"

// The return dialog: confirms taking back the gauge selected when it opened,
// showing who holds it.
class WindowRuecknahme : public transactions::build::Sheet, public transactions::ShowsGauge {
    Q_OBJECT
  public:
    // The open window, created on first use for the selected gauge.
    static WindowRuecknahme* get();
    // The open window, or nullptr.
    static WindowRuecknahme* current();

    controls::PushButton* PushRuecknahme = nullptr; // "OK"
    controls::PushButton* PushButton2 = nullptr;    // "Abbrechen"
    controls::StaticText* StaticText2 = nullptr;
    controls::EditField* EditToolId = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::StaticText* StaticText5 = nullptr;
    controls::StaticText* StaticText4 = nullptr; // hidden
    controls::EditField* EditUser = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::EditField* EditField1Notes = nullptr;
    controls::Canvas* Canvas1 = nullptr;

    // The gauge the dialog was opened for.
    int artikelId() const { return artikelId_; }

    void PushRuecknahme_Action();
    void PushButton2_Action();
    void EditToolId_Open();
    void EditUser_Open() {}
    void Event_Open();
    // The return was asked of the holder it showed: it closes.
    void closeAsStored() override {
        if (isVisible()) close();
    }

  protected:
    void forget() override;

  private:
    WindowRuecknahme();
    void CreateControls();

    int artikelId_ = 0;
    QString ident_;    // as the dialog shows it
    int holderId_ = 0; // the user shown, by id
};
