#include "transactions/ops/Journal.h"

#include "core/Core.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"

#include <QVariant>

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
} // namespace

void addEntry(StatementGroup& group, const Entry& e, const transactions::Queries& q, const QueryNumbers& n) {
    const int rows = q.selectInt(QStringLiteral("select count(*) from vorgangundo"), {}, n.count);
    if (rows > 50) {
        const int oldest = q.selectInt(QStringLiteral("select min(undo_id) from vorgangundo"), {}, n.oldest);
        group.add(QStringLiteral("delete from vorgangundo where undo_id = ?"), {oldest});
    }
    if (q.selectInt(QStringLiteral("select count(*) from vorgangundo where artikel_id = ?"), {e.artikelId},
                    n.gaugeRows) > 0)
        addDropGauge(group, e.artikelId);
    const int undoId =
        q.selectInt(newids::lockingRead("select max(undo_id) from vorgangundo"), {}, n.largest) + 1;
    group.add(
        QStringLiteral("insert into vorgangundo (artikel_id, alt_vorgang_id, alt_vorgangart_id,"
                       " alt_status_id, alt_nextkal, alt_kalibschein, alt_kalibvorgangid,"
                       " alt_kostenstelle_id, alt_score, neu_vorgang_id, neu_vorgangart_id, neu_status_id,"
                       " neu_score, neu_kostenstelle_id, stationkey, undo_id)"
                       " values (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
        {e.artikelId, e.altVorgangId, e.altVorgangartId, e.altStatusId, orNull(e.altNextkal),
         orNull(e.altKalibschein), orNull(e.altKalibvorgangid), orNull(e.altKostenstelleId),
         orNull(e.altScore), e.neuVorgangId, e.neuVorgangartId, e.neuStatusId, orNull(e.neuScore),
         orNull(e.neuKostenstelleId), core().stationkey, undoId});
}

void addDropGauge(StatementGroup& group, int artikelId) {
    group.add(QStringLiteral("delete from vorgangundo where artikel_id = ?"), {artikelId});
}

} // namespace journal
