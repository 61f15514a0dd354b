#include "vendrix/transfer/TransferShared.h"

#include "core/Core.h"
#include "core/NewIds.h"

namespace vendrix::transferdetail {

trvdb::Cursor queryRows(const QString& sql, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    if (c.isNil()) newids::throwIfQueryClashed();
    return c;
}

int queryInt(const QString& sql, const trvdb::Params& params) {
    return queryRows(sql, params).integer(1);
}

Road roadOf(const StagedRow& row, bool generic) {
    const bool catalogue = generic || row.pruefkatalog_id > 0;
    if (row.pmtyp_id > 0 && row.kst_id > 0 && row.pm_id > 0 && row.status_id == 5 && row.extern_ == 1 &&
        catalogue)
        return Road::Known;
    if (row.pm_id == 0 && row.pmtyp_id > 0 && row.kst_id > 0 && catalogue) return Road::Missing;
    return Road::Neither;
}

} // namespace vendrix::transferdetail
