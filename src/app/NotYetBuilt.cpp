#include "app/NotYetBuilt.h"

#include "app/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void LoadListePopupMenu1() {
    notBuilt("LoadListePopupMenu1");
}
void LoadHListbox() {
    notBuilt("LoadHListbox");
}
void LoadKSTPopup() {
    notBuilt("LoadKSTPopup");
}
void LoadHerstellerPopup() {
    notBuilt("LoadHerstellerPopup");
}
void LoadPMTypPopup() {
    notBuilt("LoadPMTypPopup");
}
void LoadKatalogPopup(int) {
    notBuilt("LoadKatalogPopup");
}
void LoadEinheitenPopup() {
    notBuilt("LoadEinheitenPopup");
}
int DCFCountCustomFindItems() {
    notBuilt("DCFCountCustomFindItems");
    return 0;
}
void DCFAddCustomMenuItems() {
    notBuilt("DCFAddCustomMenuItems");
}
void startMainListLoad() {
    notBuilt("ClassLoadListboxMain");
}
