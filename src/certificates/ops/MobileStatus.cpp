#include "certificates/ops/MobileStatus.h"

#include "core/Log.h"

namespace {
void notBuilt(const char* name) {
    logLine(QStringLiteral("%1 is not built yet; nothing was done").arg(QLatin1String(name)));
}
} // namespace

void MobileAddItem(int) {
    notBuilt("App.MobileAddItem");
}
void startClassMobileResetAll() {
    notBuilt("classMobileResetAll");
}
void startClassMobileAddList() {
    notBuilt("classMobileAddList");
}
