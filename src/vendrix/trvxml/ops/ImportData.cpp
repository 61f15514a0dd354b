#include "vendrix/trvxml/ops/ImportData.h"

#include "core/Core.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"

namespace vendrix {

bool DeleteOldImportdata() {
    const int kind = core().netdb;
    if (kind < 0 || kind > 2) return false;
    if (!core().connectionFor(kind))
        throw trvdb::NilObjectException(QStringLiteral("DeleteOldImportdata: no connection"));
    // One group: a start cut off midway leaves all three tables as they were,
    // never staged values without their gauge.
    StatementGroup group(kind);
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        group.add(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
                  {core().stationkey});
    return group.run();
}

bool anyOwnStagedRows() {
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"}) {
        const trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select count(*) from %1 where stationkey = ?").arg(QLatin1String(table)),
            core().netdb, {core().stationkey});
        // Not counted: cleared all the same, as a clear of nothing costs nothing.
        if (cur.isNil() || cur.eof() || cur.integer(1) > 0) return true;
    }
    return false;
}

int countOwnStagedRows() {
    const trvdb::Cursor cur =
        core().SQLSELEKT(QStringLiteral("select count(*) from vendrixdaten where stationkey = ?"),
                         core().netdb, {core().stationkey});
    if (cur.isNil() || cur.eof()) return -1;
    return cur.integer(1);
}

} // namespace vendrix
