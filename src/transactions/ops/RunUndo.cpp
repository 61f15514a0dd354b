#include "transactions/ops/RunUndo.h"

#include "core/Boxes.h"
#include "core/Core.h"
#include "core/NewIds.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "measurement/ops/Rating.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Recorder.h"

#include <QDate>
#include <QVariant>

namespace {

// What the journal row holds, read afresh from the table.
struct JournalRow {
    // False when the row lacks a value the undo writes back, or holds one
    // of no form the gauge's column takes (an older version's row, a
    // damaged journal).
    bool hasOldValues = false;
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

bool wholeNumber(const QVariant& v) {
    bool ok = false;
    if (!v.isNull()) v.toString().trimmed().toInt(&ok);
    return ok;
}

// States are numbered from 1: a 0 names none.
bool aState(const QVariant& v) {
    return wholeNumber(v) && v.toString().trimmed().toInt() > 0;
}

// A due date as the gauges store it (year-month-day, a time after it).
bool aDate(const QVariant& v) {
    return QDate::fromString(v.toString().trimmed().left(10), QStringLiteral("yyyy-MM-dd")).isValid();
}

// A calibration transaction: none (no text, "" or 0) or its id.
bool noneOrId(const QVariant& v) {
    if (v.isNull() || v.toString().trimmed().isEmpty()) return true;
    return wholeNumber(v) && v.toString().trimmed().toInt() >= 0;
}

bool namesId(const QVariant& v) {
    return !v.isNull() && !v.toString().trimmed().isEmpty() && v.toString().trimmed().toInt() > 0;
}

// Whether every value the undo writes back for the row's kind is there and
// has its column's form; the journal's kind chooses which (addRestore).
bool oldValuesPresent(const trvdb::Cursor& c, int kind) {
    // The gauge's last transaction, kind and state come back for every kind.
    if (!wholeNumber(fieldOrNull(c, 2)) || !wholeNumber(fieldOrNull(c, 3)) || !aState(fieldOrNull(c, 4)))
        return false;
    // Rows of the transfer program carry no score: the gauge keeps its own.
    const QVariant score = fieldOrNull(c, 11);
    if (!score.isNull() && !wholeNumber(score)) return false;
    const QVariant nextkal = fieldOrNull(c, 5);
    // A gauge without a due date journals none (older versions the empty
    // text), and gets none back.
    const bool dateOk = nextkal.isNull() || nextkal.toString().trimmed().isEmpty() || aDate(nextkal);
    switch (kind) {
    case 8:
        return dateOk && noneOrId(fieldOrNull(c, 7));
    case 9:
        return noneOrId(fieldOrNull(c, 7));
    case 13:
        return dateOk;
    case 6:
        // Every gauge stands on a cost centre: none would drop it from every list.
        return aState(fieldOrNull(c, 8));
    default:
        return true;
    }
}

// Whether the records the row's values name are ones the database knows:
// the state, the kind (0 is a gauge that had no transaction yet), the last
// transaction with its holder, the cost centre and the calibration
// transaction. A damaged row would otherwise leave the gauge in a state no
// list shows, or issued to nobody.
bool oldValuesKnown(const JournalRow& r) {
    const auto known = [](const char* sql, const trvdb::Params& params) {
        trvdb::Cursor c = core().SQLSELEKT(QLatin1String(sql), core().netdb, params);
        if (c.isNil()) newids::throwIfQueryClashed();
        if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("vorgangundo"));
        const bool found = !c.eof() && c.integer(1) > 0;
        c.close();
        return found;
    };
    if (!known("select count(*) from status where status_id = ?", {r.altStatusId})) return false;
    if (r.altVorgangartId != 0 &&
        !known("select count(*) from vorgangart where vorgangart_id = ?", {r.altVorgangartId}))
        return false;
    // 0: a gauge whose last transaction was never recorded with it (a new
    // gauge's row names none), except an issued one, whose transaction names
    // its holder: the return books the gauge back to them.
    if (r.altVorgangartId == 1
            ? !known("select count(*) from vorgang inner join user"
                     " on user.user_id = vorgang.user_id"
                     " where vorgang.vorgang_id = ? and vorgang.artikel_id = ?",
                     {r.altVorgangId, r.artikelId})
            : r.altVorgangId != 0 &&
                  !known("select count(*) from vorgang where vorgang_id = ? and artikel_id = ?",
                         {r.altVorgangId, r.artikelId}))
        return false;
    switch (r.neuVorgangartId) {
    case 6:
        return known("select count(*) from kostenstelle where kostenstelle_id = ?", {r.altKostenstelleId});
    case 8:
    case 9:
        return !namesId(r.altKalibvorgangid) ||
               known("select count(*) from vorgang where vorgang_id = ? and artikel_id = ?",
                     {r.altKalibvorgangid, r.artikelId});
    default:
        return true;
    }
}

// The journal row as it stands; locked: what other desks committed, held
// until the undo's group ends.
std::optional<JournalRow> readJournalRow(int undoId, bool locked) {
    const QString sql =
        QStringLiteral("select artikel_id, alt_vorgang_id, alt_vorgangart_id, alt_status_id, alt_nextkal,"
                       " alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id, neu_vorgang_id,"
                       " neu_vorgangart_id, alt_score from vorgangundo where undo_id = ?");
    trvdb::Cursor c = core().SQLSELEKT(locked ? newids::lockingRead(sql) : sql, core().netdb, {undoId});
    if (c.isNil()) newids::throwIfQueryClashed();
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("vorgangundo"));
    if (c.eof()) return std::nullopt;
    JournalRow r;
    r.artikelId = c.integer(1);
    r.altVorgangId = c.integer(2);
    r.altVorgangartId = c.integer(3);
    r.altStatusId = c.integer(4);
    r.altNextkal = fieldOrNull(c, 5);
    // The empty text older versions journalled for a gauge without a due
    // date goes back as none.
    if (r.altNextkal.toString().isEmpty()) r.altNextkal = QVariant();
    r.altKalibschein = fieldOrNull(c, 6);
    r.altKalibvorgangid = numberOrText(fieldOrNull(c, 7));
    r.altKostenstelleId = numberOrText(fieldOrNull(c, 8));
    r.neuVorgangId = c.integer(9);
    r.neuVorgangartId = c.integer(10);
    r.altScore = numberOrText(fieldOrNull(c, 11));
    r.hasOldValues = oldValuesPresent(c, r.neuVorgangartId);
    c.close();
    return r;
}

struct GaugeNow {
    int vorgangId = 0;
    QString ident;
};

// The gauge's last transaction as it stands, its row locked on a server
// until the undo's group ends: a transaction another desk has in flight on
// the gauge is waited for and seen, and none can come between this test and
// the restore. Nothing when the gauge is gone.
std::optional<GaugeNow> lockGauge(int artikelId) {
    trvdb::Cursor c =
        core().SQLSELEKT(newids::lockingRead("select vorgang_id, ident_nr from artikel where artikel_id = ?"),
                         core().netdb, {artikelId});
    if (c.isNil()) newids::throwIfQueryClashed();
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("artikel"));
    if (c.eof()) return std::nullopt;
    GaugeNow g{c.integer(1), c.text(2)};
    c.close();
    return g;
}

// The transaction under the journalled id, read under the gauge's lock;
// nothing when no row has the id.
struct TransactionNow {
    int artikelId = 0;
    QString date;
};

std::optional<TransactionNow> readTransaction(int vorgangId) {
    trvdb::Cursor c = core().SQLSELEKT(
        newids::lockingRead("select artikel_id, vorgangdatum from vorgang where vorgang_id = ?"),
        core().netdb, {vorgangId});
    if (c.isNil()) newids::throwIfQueryClashed();
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("vorgang"));
    if (c.eof()) return std::nullopt;
    TransactionNow t{c.integer(1), c.text(2)};
    c.close();
    return t;
}

// Whether the journal row still names the transaction the window showed:
// the same gauge, id and kind.
bool namesTheShown(const JournalRow& r, const transactions::ShownGauge& gauge,
                   const std::optional<transactions::ShownTransaction>& shown) {
    return r.artikelId == gauge.artikelId &&
           (!shown || (r.neuVorgangId == shown->vorgangId && r.neuVorgangartId == shown->kind));
}

// Whether the transaction under the row's id is the one the window showed,
// not one a desk of an older version recorded under the id again after the
// shown one was undone elsewhere.
bool isTheShown(const std::optional<TransactionNow>& t, const JournalRow& r,
                const std::optional<transactions::ShownTransaction>& shown) {
    if (!shown) return true;
    if (!t) return shown->date.isEmpty();
    return t->artikelId == r.artikelId && t->date == shown->date;
}

// The transaction the gauge's row must still name for the row's undo.
int expectedLast(const JournalRow& r) {
    // A repair leaves the gauge's last transaction where it was.
    return r.neuVorgangartId == 3 ? r.altVorgangId : r.neuVorgangId;
}

void refuseGone() {
    transactions::showStop(
        transactions::deEn("Rückgängig", "Undo"),
        transactions::deEn(
            "Dieser Vorgang steht nicht mehr im Journal und kann nicht rückgängig gemacht werden.",
            "This transaction is no longer in the journal and cannot be undone."));
}

void refuseChanged(const QString& ident) {
    transactions::showStop(
        transactions::deEn("Rückgängig", "Undo"),
        transactions::deEn("Das Prüfmittel %1 wurde inzwischen geändert; der Vorgang wurde nicht rückgängig "
                           "gemacht.",
                           "The gage %1 has been changed meanwhile; the transaction was not undone.")
            .arg(ident));
}

// Nothing sound to give back: the gauge would get a state, cost centre or
// holder that does not exist.
void refuseNoOldState(const QString& ident) {
    transactions::showStop(
        transactions::deEn("Rückgängig", "Undo"),
        transactions::deEn(
            "Im Journal fehlt der Zustand, den das Prüfmittel %1 vor diesem Vorgang hatte; der "
            "Vorgang kann nicht rückgängig gemacht werden. Es wurde nichts geändert.",
            "The journal lacks the state the gage %1 had before this transaction; the "
            "transaction cannot be undone. Nothing was changed.")
            .arg(ident));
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

bool RunUndoVorgang(int undoId, const transactions::ShownGauge& shown,
                    std::optional<transactions::ShownTransaction> transactionShown) {
    int artikelId = 0;
    // Refused for what another desk did: the gauge is shown as stored after.
    int overtaken = 0;
    const auto tellGone = [&] {
        overtaken = shown.artikelId;
        refuseGone();
    };
    const auto tellChanged = [&](const QString& ident) {
        overtaken = shown.artikelId;
        refuseChanged(ident);
    };
    const waits::NamedRecord named = transactions::namedGauge(shown.ident);
    // Nothing was typed: a refusal says what was not done.
    const newids::RetryWords notDone =
        newids::notDoneWords("Der Vorgang wurde nicht rückgängig gemacht", "The transaction was not undone");
    const bool undone = transactions::guarded(
        QStringLiteral("RunUndoVorgang"),
        [&] {
            overtaken = 0;
            // The window's copy of the row may be old: what counts is the journal
            // and the gauge as they stand now.
            const std::optional<JournalRow> seen = readJournalRow(undoId, false);
            if (!seen) {
                tellGone();
                return false;
            }
            // The journal row's number may have gone to another desk's later
            // transaction on the gauge; only the transaction shown is undone.
            if (!namesTheShown(*seen, shown, transactionShown)) {
                tellGone();
                return false;
            }
            // Deleted meanwhile, or another gauge under its id: told as every
            // transaction tells it.
            const std::optional<GaugeNow> gauge = lockGauge(seen->artikelId);
            if (!gauge || !schema::sameIdent(core().netdb, gauge->ident, shown.ident))
                throw transactions::GaugeGone(shown.artikelId);
            // Another desk's transaction on the gauge, committed before the lock
            // was ours, has overtaken the journalled one.
            if (gauge->vorgangId != expectedLast(*seen)) {
                tellChanged(gauge->ident);
                return false;
            }
            const std::optional<JournalRow> row = readJournalRow(undoId, true);
            if (!row) {
                tellGone();
                return false;
            }
            if (row->artikelId != seen->artikelId || row->neuVorgangId != seen->neuVorgangId ||
                gauge->vorgangId != expectedLast(*row)) {
                tellChanged(gauge->ident);
                return false;
            }
            // The shown transaction undone at another desk, and its id (with the
            // journal row's) given again to a transaction the window never showed.
            if (!namesTheShown(*row, shown, transactionShown) ||
                !isTheShown(readTransaction(row->neuVorgangId), *row, transactionShown)) {
                newids::releaseReads();
                tellGone();
                return false;
            }
            if (!row->hasOldValues || !oldValuesKnown(*row)) {
                refuseNoOldState(gauge->ident);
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
            // A clash with another desk runs the undo again, its tests included.
            return newids::reportRefused(core().netdb, error);
        },
        &notDone);
    if (!undone) {
        if (overtaken > 0 && !transactions::refusedForAnotherDesk())
            transactions::showRefusedAsStored(overtaken);
        return false;
    }
    startratingitem(artikelId);
    if (core().hooks.reloadListAsShown) core().hooks.reloadListAsShown();
    return true;
}
