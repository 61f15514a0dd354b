/*
 * Formats numbers by a mask whose first character may ask for a plus sign and whose characters
 * after the point set the decimals.
 */
#include "transactions/NumberMask.h"

#include <QtGlobal>
#include <cmath>

QString FormatMask(double value, const QString& mask) {
    const QChar sign = mask.isEmpty() ? QChar() : mask.front();
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    const int decimals = point < 0 ? 0 : static_cast<int>(mask.size() - point - 1);
    // Rounds half away from zero on the scaled magnitude: 3.25 with mask "+0.0" becomes 33 and
    // then "+3.3".
    const double scaled = std::round(std::fabs(value) * std::pow(10.0, decimals));
    const QString digits = QString::number(static_cast<qint64>(scaled));
    // No leading zero is written: -0.5 with "0.00" has the digits "50", so the whole part is empty
    // and the result is "-.50".
    QString whole = digits.size() > decimals ? digits.left(digits.size() - decimals) : QString();
    const QString fraction = digits.rightJustified(decimals, QLatin1Char('0')).right(decimals);
    QString out;
    // Testing the rounded value keeps a sign off zero: -0.001 with "0.00" gives ".00".
    if (scaled != 0 && value < 0)
        out = QStringLiteral("-");
    else if (scaled != 0 && sign == QLatin1Char('+'))
        out = QStringLiteral("+");
    out += whole;
    if (point >= 0) out += QLatin1Char('.') + fraction;
    return out;
}

QString StoredInMask(const QString& stored, const QString& mask) {
    bool ok = false;
    const double v = stored.trimmed().toDouble(&ok);
    return FormatMask(ok ? v / 100000.0 : 0.0, mask);
}
