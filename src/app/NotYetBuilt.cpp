#include "app/NotYetBuilt.h"

#include "app/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

QString copyksfiletoarchivefolder(int) {
    notBuilt("copyksfiletoarchivefolder");
    return QString();
}
void LoadArtikelMerkmaleF(int) {
    notBuilt("LoadArtikelMerkmaleF");
}
void LoadArtikelMerkmaleV(int) {
    notBuilt("LoadArtikelMerkmaleV");
}
