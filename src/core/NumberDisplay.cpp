/*
 * Turns a number into digits without printing a floating value: shownNumber rounds to a whole
 * count of the pattern's last decimal, shownScaled is handed such a count, and shown puts sign,
 * mark and padding zeros around it. With "#.00", 1.5 becomes 150 and then 1.50.
 */
#include "core/NumberDisplay.h"

#include <QLocale>
#include <cmath>

namespace numbers {

namespace {

int decimalsOf(const QString& pattern) {
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : static_cast<int>(pattern.size() - point - 1);
}

// magnitude is the value's size in the pattern's last decimal.
QString shown(quint64 magnitude, bool negative, const QString& pattern) {
    const int decimals = decimalsOf(pattern);
    const QString digits = QString::number(magnitude);
    QString out;
    // The sign hangs on the rounded magnitude, so -0.001 under "#.00" shows no minus.
    if (magnitude != 0 && negative)
        out = QStringLiteral("-");
    else if (magnitude != 0 && pattern.startsWith(QLatin1Char('+')))
        out = QStringLiteral("+");
    if (digits.size() > decimals) out += digits.left(digits.size() - decimals);
    if (decimals > 0)
        out += decimalMark() + digits.rightJustified(decimals, QLatin1Char('0')).right(decimals);
    return out;
}

} // namespace

QString decimalMark() {
    return QLocale().decimalPoint();
}

QString shownNumber(double value, const QString& pattern) {
    double scaled = std::round(std::fabs(value) * std::pow(10.0, decimalsOf(pattern)));
    if (!(scaled < 1e19)) scaled = std::isnan(scaled) ? 0.0 : 1e19; // beyond any value; no overflow
    return shown(static_cast<quint64>(scaled), value < 0, pattern);
}

QString shownScaled(qint64 scaled, const QString& pattern) {
    // Negating after the cast to unsigned keeps the lowest qint64 exact; negated as a signed
    // number it would overflow.
    const quint64 magnitude = scaled < 0 ? 0 - static_cast<quint64>(scaled) : static_cast<quint64>(scaled);
    return shown(magnitude, scaled < 0, pattern);
}

} // namespace numbers
