#include "certificates/CertificateWindow.h"

#include "core/Log.h"

void showWindowKS() {
    logLine(QStringLiteral("WindowKS is not built yet; nothing was done"));
}
