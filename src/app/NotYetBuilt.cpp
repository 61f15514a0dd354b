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
void startMainListLoad() {
    notBuilt("ClassLoadListboxMain");
}
