#include "output/ops/NumberPattern.h"

#include "core/NumberDisplay.h"

#include <cmath>

namespace listreports {

namespace {

// units in 10^-decimals; the magnitude goes to text, so INT64_MIN never needs negating
QString unitsPattern(qint64 units, int decimals) {
    const bool negative = units < 0;
    quint64 magnitude = negative ? quint64(0) - quint64(units) : quint64(units);
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const quint64 whole = magnitude / scale;
    const quint64 fraction = magnitude % scale;
    QString text;
    if (negative && magnitude != 0) text += QLatin1Char('-');
    if (whole != 0) text += QString::number(whole);
    text += numbers::decimalMark(); // as every window and printout of the program writes it
    text += QStringLiteral("%1").arg(fraction, decimals, 10, QLatin1Char('0'));
    return text;
}

} // namespace

QString numberPattern(double value, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    if (!std::isfinite(value)) return QString();
    return unitsPattern(qint64(std::llround(value * scale)), decimals);
}

QString centsPattern(qint64 cents) {
    return unitsPattern(cents, 2);
}

} // namespace listreports
