#pragma once

#include <QString>

// The staged-row checks: stand-ins until they are built; each says so in the log.
namespace vendrix {

void startClassCheckForErrors1();
void startClassCheckForErrors();

} // namespace vendrix
