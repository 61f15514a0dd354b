#include "app/NotYetBuilt.h"

#include "app/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void LoadKostenListbox(int) {
    notBuilt("LoadKostenListbox");
}
void LoadHistorieListbox(int) {
    notBuilt("LoadHistorieListbox");
}
QString copyksfiletoarchivefolder(int) {
    notBuilt("copyksfiletoarchivefolder");
    return QString();
}
