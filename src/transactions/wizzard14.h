#pragma once

#include "controls/PopupMenu.h"

#include <QDialog>

// The extend-test-period wizard. The rest of the window comes with its own
// subsystem; so far it holds the popup the master-data loaders fill.
class wizzard14 : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard14* get();

    controls::PopupMenu* PopupMenuExtendInterval = nullptr; // months

  private:
    wizzard14();
};
