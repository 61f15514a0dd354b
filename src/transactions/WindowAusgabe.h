#pragma once

#include "controls/PopupMenu.h"

#include <QDialog>

// The issue dialog. The rest of the window comes with its own subsystem; so
// far it holds the popup the master-data loaders fill.
class WindowAusgabe : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static WindowAusgabe* get();

    controls::PopupMenu* PopupMenuUser = nullptr; // user who receives the gauge

  private:
    WindowAusgabe();
};
