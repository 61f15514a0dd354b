#pragma once

#include "transactions/CheckWizardBase.h"

// The interval-check wizard, second step. The rest of the window comes with
// its own subsystem.
class wizzard11 : public CheckWizard {
    Q_OBJECT
  public:
    // The open window, created on first use.
    static wizzard11* get();

  private:
    wizzard11();
};
