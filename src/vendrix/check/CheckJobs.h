#pragma once

#include "vendrix/check/Checks.h"

#include <functional>

// The check jobs of the window: they run the engine on the window's import
// type and show its outcome in the transfer list and the reports.
namespace vendrix {

// The check of the "Prüfen" button; done(stood) runs when the job has ended.
void startClassCheckForErrors1(std::function<void(bool stood)> done = {});
// The check of "Status Prüfen" and of the end of a TRVXML import.
void startClassCheckForErrors(std::function<void(bool stood)> done = {});

// After a load whose check or build did not finish: "Übertragen" off,
// "Prüfen" on, and the notice of what failed (why: the failure, if known).
void sayLoadCheckUnfinished(const QString& why);

// Sets the marks of a check on the rows of the transfer list (found by their
// data_id); rows the check did not mark are shown plain.
void markTransferList(const CheckOutcome& outcome);

} // namespace vendrix
