/*
 * Logs the name held in App.ksfileadded and leaves temp_kslist unchanged.
 */
#include "certificates/ClassUpdateKSFiles.h"

#include "app/Application.h"
#include "core/Log.h"

void ClassUpdateKSFiles::Event_Run() {
    logLine(QStringLiteral("ClassUpdateKSFiles is not built yet; %1 was not added").arg(App.ksfileadded));
}
