#include "certificates/ops/CertificateFiles.h"

#include "core/Log.h"

QString copyksfiletoarchivefolder(int) {
    logLine(QStringLiteral("copyksfiletoarchivefolder is not built yet; nothing was done"));
    return QString();
}
