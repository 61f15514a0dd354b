#pragma once

// Takes the gauge selected in the main window back from external calibration
// into use, after the user has confirmed it; one of the one-step dialogs.
#include "transactions/OneStepDialogWindows.h"
