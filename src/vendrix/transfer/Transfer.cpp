#include "vendrix/transfer/Transfer.h"

#include "core/Log.h"

namespace vendrix {

bool startClassTransferData() {
    logNotBuilt("startClassTransferData");
    return false;
}

} // namespace vendrix
