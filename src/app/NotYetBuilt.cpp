#include "app/NotYetBuilt.h"

#include "app/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void LoadHListbox() {
    notBuilt("LoadHListbox");
}
int DCFCountCustomFindItems() {
    notBuilt("DCFCountCustomFindItems");
    return 0;
}
void DCFAddCustomMenuItems() {
    notBuilt("DCFAddCustomMenuItems");
}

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
void DCFMetaSearchGlobal(const QString&, int, const QString&) {
    notBuilt("DCFMetaSearchGlobal");
}
void startStoredSearchLoad() {
    notBuilt("ClassDCFLoadListboxmain");
}
void LoadArtikelMerkmaleF(int) {
    notBuilt("LoadArtikelMerkmaleF");
}
void LoadArtikelMerkmaleV(int) {
    notBuilt("LoadArtikelMerkmaleV");
}
