#include "transactions/NumberText.h"

#include <QtGlobal>

namespace {

// The leading number of the text scaled by 10^decimals, rounded half away
// from zero. Worked on the digits, so that 0.29 gives 29 cents exactly and
// large amounts keep every cent.
qint64 scaledLeadingNumber(QString text, int decimals) {
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    int i = 0;
    const int n = static_cast<int>(text.size());
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    QString whole, fraction;
    while (i < n && text[i].isDigit() && text[i].unicode() < 128)
        whole += text[i++];
    if (i < n && text[i] == QLatin1Char('.')) {
        ++i;
        while (i < n && text[i].isDigit() && text[i].unicode() < 128)
            fraction += text[i++];
    }
    if (whole.isEmpty() && fraction.isEmpty()) return 0;

    // Far beyond any amount or measurement; keeps the sum below in range.
    constexpr qint64 limit = Q_INT64_C(1000000000000000);
    qint64 value = 0;
    for (QChar c : whole) {
        value = value * 10 + (c.unicode() - '0');
        if (value > limit) return 0;
    }
    for (int k = 0; k < decimals; ++k)
        value = value * 10 + (k < fraction.size() ? fraction[k].unicode() - '0' : 0);
    if (fraction.size() > decimals && fraction[decimals].unicode() >= '5') ++value;
    return negative ? -value : value;
}

} // namespace

QString CorrectFloat(const QString& value) {
    return QString::number(scaledLeadingNumber(value, 5));
}

QString CorrectEuro(const QString& amount) {
    return QString::number(scaledLeadingNumber(amount, 2));
}
