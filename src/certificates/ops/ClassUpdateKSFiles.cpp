#include "certificates/ops/ClassUpdateKSFiles.h"

#include "core/Log.h"

void ClassUpdateKSFiles::Event_Run() {
    logLine(QStringLiteral("ClassUpdateKSFiles is not built yet; %1 was not added").arg(file_));
}
