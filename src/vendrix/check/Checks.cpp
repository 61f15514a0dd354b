#include "vendrix/check/Checks.h"

#include "core/Log.h"

namespace vendrix {

void startClassCheckForErrors1(std::function<void(bool)> done) {
    logNotBuilt("classCheckForErrors1");
    if (done) done(false);
}

void startClassCheckForErrors(std::function<void(bool)> done) {
    logNotBuilt("ClassCheckForErrors");
    if (done) done(false);
}

CheckOutcome runCheckPasses(CheckVariant, const std::function<void()>&) {
    logNotBuilt("runCheckPasses");
    return {};
}

bool GenerateStatus(CheckVariant) {
    logNotBuilt("GenerateStatus");
    return false;
}

} // namespace vendrix
