#pragma once

#include "transactions/CheckWizardBase.h"

// The check wizard, second step. The rest of the window comes with
// its own subsystem.
class wizzard12 : public CheckWizard {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard12* get();

  private:
    wizzard12();
};
