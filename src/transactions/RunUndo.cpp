/*
 * Answers the undo request with a log line and false.
 */
#include "transactions/RunUndo.h"

#include "app/Log.h"

namespace {
void standIn(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

bool RunUndoVorgang(int) {
    standIn("RunUndoVorgang");
    return false;
}
