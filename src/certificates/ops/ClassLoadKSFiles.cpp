#include "certificates/ops/ClassLoadKSFiles.h"

#include "core/Log.h"

namespace {
bool g_abandoned = false;
}

void ClassLoadKSFiles::Event_Run() {
    logLine(QStringLiteral("ClassLoadKSFiles is not built yet; nothing was done"));
}

void ClassLoadKSFiles::abandon() {
    g_abandoned = true;
}

bool ClassLoadKSFiles::abandoned() {
    return g_abandoned;
}
