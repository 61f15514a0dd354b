#include "transactions/referencedialog.h"

#include "app/Log.h"

namespace {
void standIn(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void showReferencedialog() {
    standIn("referencedialog");
}
