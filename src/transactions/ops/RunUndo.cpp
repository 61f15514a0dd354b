#include "transactions/ops/RunUndo.h"

#include "core/Core.h"
#include "core/Boxes.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "measurement/ops/Rating.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Recorder.h"

#include <QVariant>

namespace {

// What the journal row holds, read afresh from the table.
struct JournalRow {
    int artikelId = 0;
    int altVorgangId = 0;
    int altVorgangartId = 0;
    int altStatusId = 0;
    QVariant altNextkal;
    QVariant altKalibschein;
    QVariant altKalibvorgangid;
    QVariant altKostenstelleId;
    int neuVorgangId = 0;
    int neuVorgangartId = 0;
    QVariant altScore;
};

QVariant fieldOrNull(const trvdb::Cursor& c, int field) {
    return c.isNull(field) ? QVariant() : QVariant(c.text(field));
}

// A whole number stays a number; anything else goes in as the text stored.
QVariant numberOrText(const QVariant& v) {
    if (v.isNull()) return v;
    bool ok = false;
    const int n = v.toString().trimmed().toInt(&ok);
    return ok ? QVariant(n) : v;
}

std::optional<JournalRow> readJournalRow(int undoId) {
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select artikel_id, alt_vorgang_id, alt_vorgangart_id, alt_status_id, alt_nextkal,"
                       " alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id, neu_vorgang_id,"
                       " neu_vorgangart_id, alt_score from vorgangundo where undo_id = ?"),
        core().netdb, {undoId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("vorgangundo"));
    if (c.eof()) return std::nullopt;
    JournalRow r;
    r.artikelId = c.integer(1);
    r.altVorgangId = c.integer(2);
    r.altVorgangartId = c.integer(3);
    r.altStatusId = c.integer(4);
    r.altNextkal = fieldOrNull(c, 5);
    r.altKalibschein = fieldOrNull(c, 6);
    r.altKalibvorgangid = numberOrText(fieldOrNull(c, 7));
    r.altKostenstelleId = numberOrText(fieldOrNull(c, 8));
    r.neuVorgangId = c.integer(9);
    r.neuVorgangartId = c.integer(10);
    r.altScore = numberOrText(fieldOrNull(c, 11));
    c.close();
    return r;
}

// The gauge's last transaction now; nothing when the gauge is gone.
std::optional<int> currentVorgangId(int artikelId) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select vorgang_id from artikel where artikel_id = ?"),
                                    core().netdb, {artikelId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("artikel"));
    if (c.eof()) return std::nullopt;
    const int id = c.integer(1);
    c.close();
    return id;
}

void refuse(const char* de, const char* en) {
    transactions::showStop(transactions::deEn("Rückgängig", "Undo"), transactions::deEn(de, en));
}

void addRestore(StatementGroup& group, const JournalRow& r) {
    QString sql = QStringLiteral("update artikel set vorgang_id = ?, vorgangart_id = ?, status_id = ?");
    trvdb::Params params{r.altVorgangId, r.altVorgangartId, r.altStatusId};
    auto set = [&](const char* column, const QVariant& value) {
        sql += QStringLiteral(", %1 = ?").arg(QLatin1String(column));
        params << value;
    };
    switch (r.neuVorgangartId) {
    case 8:
        set("nextkal", r.altNextkal);
        [[fallthrough]];
    case 9:
        // A check replaced the certificate and the calibration transaction as
        // an interval check does; both point at the deleted row otherwise.
        set("kalib_schein", r.altKalibschein);
        set("kalib_vorgangid", r.altKalibvorgangid);
        break;
    case 13:
        set("nextkal", r.altNextkal);
        break;
    case 6:
        set("kostenstelle_id", r.altKostenstelleId);
        break;
    default:
        break;
    }
    // Rows of the transfer program carry no score: the gauge keeps its own.
    if (!r.altScore.isNull()) set("score", r.altScore);
    sql += QStringLiteral(" where artikel_id = ?");
    params << r.artikelId;
    group.add(sql, params);
}

} // namespace

bool RunUndoVorgang(int undoId) {
    int artikelId = 0;
    const bool undone = transactions::guarded(QStringLiteral("RunUndoVorgang"), [&] {
        // The window's copy of the row may be old: what counts is the journal
        // and the gauge as they stand now.
        const std::optional<JournalRow> row = readJournalRow(undoId);
        if (!row) {
            refuse("Dieser Vorgang steht nicht mehr im Journal und kann nicht rückgängig gemacht werden.",
                   "This transaction is no longer in the journal and cannot be undone.");
            return false;
        }
        const std::optional<int> last = currentVorgangId(row->artikelId);
        // A repair leaves the gauge's last transaction where it was.
        const int expected = row->neuVorgangartId == 3 ? row->altVorgangId : row->neuVorgangId;
        if (!last || *last != expected) {
            refuse("Das Prüfmittel hat seit diesem Vorgang weitere Vorgänge; er kann nicht rückgängig "
                   "gemacht werden.",
                   "The gauge has had further transactions since this one; it cannot be undone.");
            return false;
        }
        StatementGroup group(core().netdb);
        addRestore(group, *row);
        const trvdb::Params gone{row->neuVorgangId};
        group.add(QStringLiteral("delete from vorgang where vorgang_id = ?"), gone);
        group.add(QStringLiteral("delete from vorgangpos where vorgang_id = ?"), gone);
        group.add(QStringLiteral("delete from kosten where vorgang_id = ?"), gone);
        group.add(QStringLiteral("delete from vorgangundo where undo_id = ?"), {undoId});
        group.add(QStringLiteral("delete from vendrix where vorgang_id = ? and artikel_id = ?"),
                  {row->neuVorgangId, row->artikelId});
        artikelId = row->artikelId;
        // The restore, the deletions and the gauge's index rows stand or fall together.
        trvdb::DbError error;
        if (runWithIndexRows(group, artikelId, &error)) return true;
        showDatabaseError(error);
        return false;
    });
    if (!undone) return false;
    startratingitem(artikelId);
    if (core().hooks.reloadListAsShown) core().hooks.reloadListAsShown();
    return true;
}
