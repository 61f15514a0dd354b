#include "vendrix/check/Checks.h"

#include "core/Log.h"

namespace vendrix {

void startClassCheckForErrors1() {
    logNotBuilt("startClassCheckForErrors1");
}

void startClassCheckForErrors() {
    logNotBuilt("startClassCheckForErrors");
}

} // namespace vendrix
