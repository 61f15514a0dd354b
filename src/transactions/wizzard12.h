#pragma once

#include "controls/PopupMenu.h"

#include <QDialog>

// The check wizard, second step. The rest of the window comes with
// its own subsystem; so far it holds the popups the master-data loaders fill.
class wizzard12 : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard12* get();

    controls::PopupMenu* PopupMenu1 = nullptr; // check result
    controls::PopupMenu* PopupMenu2 = nullptr; // inspector

  private:
    wizzard12();
};
