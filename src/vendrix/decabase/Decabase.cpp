#include "vendrix/decabase/Decabase.h"

#include "core/Log.h"

namespace vendrix {

void OpenDecabaseDAT() {
    logNotBuilt("OpenDecabaseDAT");
}

bool OpenDecabaseDATDrop(const QString&) {
    logNotBuilt("OpenDecabaseDATDrop");
    return false;
}

} // namespace vendrix
