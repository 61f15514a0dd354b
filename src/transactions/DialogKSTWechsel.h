#pragma once

#include "controls/EditField.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"

#include <QDialog>

// The cost-centre change dialog. The rest of the window comes with its own
// subsystem; so far it holds the controls the loaders and the transaction use.
class DialogKSTWechsel : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static DialogKSTWechsel* get();

    controls::PopupMenu* PopupMenuKST = nullptr; // target cost centre
    controls::TextArea* EditField1Notes = nullptr; // remark
    controls::StaticText* Statickst = nullptr;   // the cost centre the gauge leaves

  private:
    DialogKSTWechsel();
};
