#pragma once

#include <QString>
#include <QStringList>

namespace trvdb {

// "?,?,?" for n bound values, as an "in (...)" list or a row of values takes them.
inline QString valueMarks(qsizetype n) {
    return QStringList(n, QStringLiteral("?")).join(QLatin1Char(','));
}

} // namespace trvdb
