#pragma once

#include "controls/PopupMenu.h"

#include <QDialog>

// The cost-centre change dialog. The rest of the window comes with its own
// subsystem; so far it holds the popup the master-data loaders fill.
class DialogKSTWechsel : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static DialogKSTWechsel* get();

    controls::PopupMenu* PopupMenuKST = nullptr; // target cost centre

  private:
    DialogKSTWechsel();
};
