#include "mainwindow/GaugeList.h"

namespace gaugelist {

QString ratingText(int rating) {
    return QStringLiteral("%1").arg(rating, 3, 10, QLatin1Char('0'));
}

QString idSortKey(qint64 id) {
    return QStringLiteral("%1").arg(id, 12, 10, QLatin1Char('0'));
}

} // namespace gaugelist
