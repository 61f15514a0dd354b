#pragma once

#include "transactions/CheckWizardBase.h"

// The repair wizard, second step. The rest of the window comes with its own
// subsystem.
class wizzard13 : public CheckWizardBase {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard13* get();

    controls::EditField* EditField1 = nullptr; // repair description

  private:
    wizzard13();
};
