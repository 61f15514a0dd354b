#pragma once

#include "controls/EditField.h"
#include "controls/PopupMenu.h"

#include <QDialog>

// The extend-test-period wizard. The rest of the window comes with its own
// subsystem; so far it holds the controls the loaders and the transaction use.
class wizzard14 : public QDialog {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard14* get();

    controls::PopupMenu* PopupMenuExtendInterval = nullptr; // months
    controls::TextArea* EditField1Notes = nullptr;           // remarks

  private:
    wizzard14();
};
