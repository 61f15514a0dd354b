#pragma once

#include "controls/Buttons.h"
#include "controls/Canvas.h"
#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "transactions/DialogBuild.h"

// The issue dialog: hands the gauge selected when it opened to a user.
class WindowAusgabe : public transactions::build::Sheet {
    Q_OBJECT
  public:
    // The open window, created on first use for the selected gauge.
    static WindowAusgabe* get();
    // The open window, or nullptr.
    static WindowAusgabe* current();

    controls::Canvas* Canvas1 = nullptr;
    controls::StaticText* StaticText2 = nullptr;
    controls::StaticText* StaticText6 = nullptr;
    controls::StaticText* StaticText3 = nullptr;
    controls::EditField* EditToolId = nullptr;
    controls::StaticText* StaticTextIndex = nullptr; // hidden: the gauge's id
    controls::StaticText* StaticText5 = nullptr;
    controls::PopupMenu* PopupMenuUser = nullptr; // user who receives the gauge
    controls::StaticText* StaticText1 = nullptr;
    controls::TextArea* EditField1Notes = nullptr;
    controls::PushButton* PushButton2 = nullptr; // "Abbrechen"
    controls::PushButton* PushAusgabe = nullptr; // "OK"

    // The gauge the dialog was opened for.
    int artikelId() const { return artikelId_; }

    void EditToolId_Open();
    void Event_Open();
    void PushAusgabe_Action();
    void PushButton2_Action();

  protected:
    void forget() override;

  private:
    WindowAusgabe();
    void CreateControls();

    int artikelId_ = 0;
    QString ident_; // as the dialog shows it
};
