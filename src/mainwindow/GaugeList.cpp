#include "mainwindow/GaugeList.h"

namespace gaugelist {

QString ratingText(int rating) {
    return QStringLiteral("%1").arg(rating, 3, 10, QLatin1Char('0'));
}

QString idSortKey(qint64 id) {
    if (id < 0 || id > 999999999999) return QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
    // Written digit by digit: a long list makes one key per row.
    char digits[12];
    for (int i = 11; i >= 0; --i, id /= 10)
        digits[i] = char('0' + id % 10);
    return QString::fromLatin1(digits, 12);
}

} // namespace gaugelist
