#include "masterdata/WindowMerkmale.h"

#include "app/Log.h"

void showWindowMerkmale() {
    logLine(QStringLiteral("WindowMerkmale is not built yet; nothing was done"));
}
