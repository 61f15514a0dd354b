#include "core/LockedRead.h"

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/NilObject.h"

namespace otherdesk {

std::vector<QStringList> lockedRows(const QString& select, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(select + lockClause(), core().netdb, params);
    if (c.isNil()) {
        newids::throwIfQueryClashed();
        throw trvdb::NilObjectException(QStringLiteral("locking read without a cursor"));
    }
    std::vector<QStringList> rows;
    const int n = c.fieldCount();
    for (; !c.eof(); c.moveNext()) {
        QStringList row;
        for (int k = 1; k <= n; ++k)
            row << c.text(k);
        rows.push_back(row);
    }
    c.close();
    return rows;
}

std::optional<QStringList> lockedRow(const QString& select, const trvdb::Params& params) {
    std::vector<QStringList> rows = lockedRows(select, params);
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

QString gaugeSubjectDe(const QString& ident) {
    return ident.isEmpty() ? QString::fromUtf8("Das Prüfmittel")
                           : QString::fromUtf8("Das Prüfmittel %1").arg(ident);
}

QString gaugeSubjectEn(const QString& ident) {
    return ident.isEmpty() ? QStringLiteral("The gage") : QStringLiteral("The gage %1").arg(ident);
}

} // namespace otherdesk
