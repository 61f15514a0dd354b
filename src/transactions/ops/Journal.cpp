#include "transactions/ops/Journal.h"

#include "core/Core.h"
#include "core/ManyRows.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/Marks.h"

#include <QVariant>

#include <map>

namespace transactions {

trvdb::Cursor Queries::select(const QString& sql, const trvdb::Params& params, int number) const {
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    if (c.isNil()) newids::throwIfQueryClashed();
    if (c.isNil() && tests_ && number > 0) throw NilCursor{number};
    return c;
}

int Queries::selectInt(const QString& sql, const trvdb::Params& params, int number) const {
    trvdb::Cursor c = select(sql, params, number);
    const int value = c.integer(1);
    c.close();
    return value;
}

} // namespace transactions

namespace journal {

namespace {
QVariant orNull(const std::optional<int>& v) {
    return v ? QVariant(*v) : QVariant();
}
QVariant orNull(const std::optional<QString>& v) {
    return v ? QVariant(*v) : QVariant();
}
// A date the undo gives back, or none: never the empty text, which the due
// lists would take for a date before every other.
QVariant dateOrNull(const std::optional<QString>& v) {
    return v && !v->isEmpty() ? QVariant(*v) : QVariant();
}
} // namespace

namespace {

const char* const EntryColumns = "artikel_id, alt_vorgang_id, alt_vorgangart_id, alt_status_id, alt_nextkal,"
                                 " alt_kalibschein, alt_kalibvorgangid, alt_kostenstelle_id, alt_score,"
                                 " neu_vorgang_id, neu_vorgangart_id, neu_status_id, neu_score,"
                                 " neu_kostenstelle_id, stationkey, undo_id";

trvdb::Params entryValues(const Entry& e, int undoId) {
    return {e.artikelId,
            e.altVorgangId,
            e.altVorgangartId,
            e.altStatusId,
            dateOrNull(e.altNextkal),
            orNull(e.altKalibschein),
            orNull(e.altKalibvorgangid),
            orNull(e.altKostenstelleId),
            orNull(e.altScore),
            e.neuVorgangId,
            e.neuVorgangartId,
            e.neuStatusId,
            orNull(e.neuScore),
            orNull(e.neuKostenstelleId),
            core().stationkey,
            undoId};
}

} // namespace

void addEntry(StatementGroup& group, const Entry& e, const transactions::Queries& q, const QueryNumbers& n) {
    addEntries(group, {e}, q, n.count);
}

void addEntries(StatementGroup& group, const std::vector<Entry>& entries,
                const transactions::Queries& queries, int number) {
    if (entries.empty()) return;
    // The journal as it stands (a few dozen rows), then each entry added to it
    // in turn: the oldest row goes when it holds more than 50, the gauge's
    // earlier rows go, and the entry goes in with the largest undo_id before
    // those deletes plus one.
    std::map<int, int> rows; // undo_id -> artikel_id
    trvdb::Cursor c =
        queries.select(newids::lockingRead("select undo_id, artikel_id from vorgangundo"), {}, number);
    for (; !c.eof(); c.moveNext())
        rows[c.integer(1)] = c.integer(2);
    c.close();
    const std::map<int, int> before = rows;
    std::map<int, const Entry*> added; // the entries' rows still there, by undo_id
    for (const Entry& e : entries) {
        const int undoId = (rows.empty() ? 0 : rows.rbegin()->first) + 1;
        if (rows.size() > 50) {
            added.erase(rows.begin()->first);
            rows.erase(rows.begin());
        }
        for (auto it = rows.begin(); it != rows.end();) {
            if (it->second != e.artikelId) {
                ++it;
                continue;
            }
            added.erase(it->first);
            it = rows.erase(it);
        }
        rows[undoId] = e.artikelId;
        added[undoId] = &e;
    }
    trvdb::Params goneIds;
    for (const auto& [undoId, artikelId] : before) {
        const auto now = rows.find(undoId);
        if (now != rows.end() && !added.count(undoId)) continue;
        goneIds << undoId;
    }
    if (!goneIds.isEmpty())
        group.add(QStringLiteral("delete from vorgangundo where undo_id in (%1)")
                      .arg(trvdb::valueMarks(goneIds.size())),
                  goneIds);
    ManyRows inserts(QStringLiteral("vorgangundo"),
                     QString::fromLatin1(EntryColumns).split(QStringLiteral(", ")), 50);
    for (const auto& [undoId, e] : added)
        inserts.add(entryValues(*e, undoId));
    inserts.addTo(group);
}

void addDropGauge(StatementGroup& group, int artikelId) {
    group.add(QStringLiteral("delete from vorgangundo where artikel_id = ?"), {artikelId});
}

} // namespace journal
