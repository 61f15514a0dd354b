/*
 * Formats numbers through one shared path; stored texts are scaled first.
 */
#include "measurement/ops/NumberMask.h"

#include "core/NumberDisplay.h"

QString FormatMask(double value, const QString& mask) {
    return numbers::shownNumber(value, mask);
}

QString StoredInMask(const QString& stored, const QString& mask) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    // Floating-point division keeps the fraction: "150000" becomes 1.5.
    return FormatMask(ok ? v / 100000.0 : 0.0, mask);
}
