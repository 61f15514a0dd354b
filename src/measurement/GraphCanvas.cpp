#include "measurement/GraphCanvas.h"

#include "app/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("GraphCanvas.%1 is not built yet; nothing was drawn").arg(QLatin1String(name)));
}
} // namespace

void GraphCanvas::DrawScale(int, int, int, int, int, bool, int, int) {
    notBuilt("DrawScale");
}

void GraphCanvas::DrawMU(int, int, int, int) {
    notBuilt("DrawMU");
}

void GraphCanvas::DrawStdScale() {
    notBuilt("DrawStdScale");
}
