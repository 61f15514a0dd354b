#include "vendrix/trvxml/ops/ImportData.h"

#include "core/Core.h"
#include "db/NilObject.h"

namespace vendrix {

void DeleteOldImportdata() {
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"}) {
        const int kind = core().netdb;
        if (kind < 0 || kind > 2) return;
        if (!core().connectionFor(kind))
            throw trvdb::NilObjectException(QStringLiteral("DeleteOldImportdata: no connection"));
        core().SQLEXE(kind, QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
                      1, {core().stationkey});
    }
}

int countOwnStagedRows() {
    const trvdb::Cursor cur =
        core().SQLSELEKT(QStringLiteral("select count(*) from vendrixdaten where stationkey = ?"),
                         core().netdb, {core().stationkey});
    if (cur.isNil() || cur.eof()) return -1;
    return cur.integer(1);
}

} // namespace vendrix
