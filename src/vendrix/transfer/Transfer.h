#pragma once

#include <functional>

// The transfer of the staged rows into the gauge database: a stand-in until it
// is built; it says so in the log and reports its end at once, as not stood.
namespace vendrix {

// done(stood) runs when the job has ended: stood is false when it transferred nothing.
void startClassTransferData(std::function<void(bool stood)> done = {});

} // namespace vendrix
