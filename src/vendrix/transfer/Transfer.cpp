#include "vendrix/transfer/Transfer.h"

#include "core/Log.h"

namespace vendrix {

void startClassTransferData(std::function<void(bool)> done) {
    logNotBuilt("classTransferData");
    if (done) done(false);
}

} // namespace vendrix
