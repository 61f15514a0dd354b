#include "vendrix/prokal/Prokal.h"

#include "core/Log.h"

namespace vendrix {

void OpenProkalPMV() {
    logNotBuilt("OpenProkalPMV");
}

bool OpenProkalPMVDrop(const QString&) {
    logNotBuilt("OpenProkalPMVDrop");
    return false;
}

} // namespace vendrix
