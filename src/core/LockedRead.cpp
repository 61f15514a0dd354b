#include "core/LockedRead.h"

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/OtherDesk.h"
#include "db/NilObject.h"

namespace otherdesk {

namespace {

// On the file a read takes no lock of its own: the save's group takes the
// file's write lock first, so that the other program cannot commit between
// this read and the save's write. The group stays open for the save.
void holdTheFile() {
    const int kind = core().netdb;
    if (kind == 1 || kind == 2) return;
    trvdb::Connection* conn = core().connectionFor(kind);
    if (!conn) throw trvdb::NilObjectException(QStringLiteral("no connection for a locking read"));
    trvdb::TransactionGuard group(*conn);
    // A write that changes no row takes the write lock all the same.
    if (!group.refused() && group.execute(QStringLiteral(
                                "update artikel set artikel_id = artikel_id where artikel_id is null"))) {
        group.leaveOpen();
        return;
    }
    const trvdb::DbError e = group.error();
    group.rollback();
    newids::throwIfRetrying(kind, e);
    throw trvdb::NilObjectException(QStringLiteral("the file's write lock: ") + e.message);
}

std::vector<QStringList> rowsOf(const QString& select, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(select, core().netdb, params);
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

} // namespace

std::vector<QStringList> lockedRows(const QString& select, const trvdb::Params& params) {
    holdTheFile();
    return rowsOf(select + lockClause(), params);
}

std::vector<QStringList> sharedRows(const QString& select, const trvdb::Params& params) {
    holdTheFile();
    const bool server = core().netdb == 1 || core().netdb == 2;
    return rowsOf(server ? select + QStringLiteral(" lock in share mode") : select, params);
}

bool gaugeAsShown(int artikelId, const QString& identRead) {
    const std::optional<QStringList> row =
        lockedRow(QStringLiteral("select ident_nr from artikel where artikel_id = ?"), {artikelId});
    return row && row->value(0) == identRead;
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
