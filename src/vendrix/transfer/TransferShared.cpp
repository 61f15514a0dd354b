#include "vendrix/transfer/TransferShared.h"

#include "controls/Job.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "db/NilObject.h"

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

// A server's connection that takes calls from any thread: a row's reads, its
// group and its commit go beside the loop on it, so a slow answer never holds
// the window. The single-user file answers at once: handing each row over
// would cost more than the window gains.
std::shared_ptr<trvdb::Connection> rowConnectionBeside() {
    std::shared_ptr<trvdb::Connection> conn = core().servingAnyThread(core().netdb);
    if (conn && conn->kind() == trvdb::BackendKind::SqliteFile) return nullptr;
    return conn;
}

// One attempt at a row: here, or with conn on a thread of its own that holds
// the connection throughout, so nothing else of the program's lands between
// the row's reads and its commit, while the loop turns here. The row is one
// guard's group from its first read to its commit: a row that did not stand
// (refused, or what the attempt throws, which is thrown here) is rolled back
// by it before the connection is let go.
bool wholeRow(const std::shared_ptr<trvdb::Connection>& conn,
              const std::function<bool(trvdb::TransactionGuard&)>& attempt) {
    if (!conn) {
        trvdb::Connection* c = core().connectionFor(core().netdb);
        if (!c) throw trvdb::NilObjectException(QStringLiteral("transfer: no connection"));
        trvdb::TransactionGuard row(*c);
        return attempt(row);
    }
    bool stood = false;
    controls::runBeside([&] {
        conn->holdWhile([&] {
            trvdb::TransactionGuard row(*conn);
            stood = attempt(row);
        });
    });
    return stood;
}

} // namespace vendrix::transferdetail
