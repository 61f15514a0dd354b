#include "mainwindow/GaugeList.h"

#include <limits>

namespace gaugelist {

QString ratingText(int rating) {
    return QStringLiteral("%1").arg(rating, 3, 10, QLatin1Char('0'));
}

QString idSortKey(qint64 id) {
    return QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
}

} // namespace gaugelist

namespace decimaltext {

std::optional<qint64> scaled(const QString& input, int decimals) {
    const QString text = input.trimmed();
    int i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    qint64 whole = 0;
    int wholeDigits = 0;
    constexpr qint64 limit = std::numeric_limits<qint64>::max() / 100;
    for (; i < text.size() && text[i].isDigit(); ++i, ++wholeDigits) {
        whole = whole * 10 + text[i].digitValue();
        if (whole > limit) return std::nullopt;
    }
    QString fraction;
    if (i < text.size() && (text[i] == QLatin1Char(',') || text[i] == QLatin1Char('.'))) {
        for (++i; i < text.size() && text[i].isDigit(); ++i)
            fraction += text[i];
    }
    if (i != text.size() || (wholeDigits == 0 && fraction.isEmpty())) return std::nullopt;

    qint64 value = whole;
    for (int d = 0; d < decimals; ++d) {
        if (value > limit) return std::nullopt;
        value = value * 10 + (d < fraction.size() ? fraction[d].digitValue() : 0);
    }
    // Half away from zero on the first dropped digit.
    if (fraction.size() > decimals && fraction[decimals].digitValue() >= 5) ++value;
    return negative ? -value : value;
}

} // namespace decimaltext
