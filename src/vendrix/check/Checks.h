#pragma once

#include <functional>

// The staged-row checks: stand-ins until they are built; each says so in the
// log and reports its end at once, as not stood.
namespace vendrix {

// The check of the "Prüfen" button; done(stood) runs when the job has ended.
void startClassCheckForErrors1(std::function<void(bool stood)> done = {});
// The check of "Status Prüfen" and of the end of a TRVXML import.
void startClassCheckForErrors(std::function<void(bool stood)> done = {});

} // namespace vendrix
