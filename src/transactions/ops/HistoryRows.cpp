/*
 * Reads one gauge's transaction history and supplies the SQL for its costs, along with small
 * helpers for the highest transaction id, the rating mode and amounts. The history query fixes a
 * column order that the row loop relies on by number, so the two must change together. Nothing is
 * cached or written here.
 */
#include "transactions/ops/HistoryRows.h"

#include "core/Core.h"
#include "db/NilObject.h"
#include "masterdata/ops/LoaderSupport.h"
#include "search/ops/RatedChecks.h"

#include <cmath>

namespace historyrows {

// An aggregate returns one row even for an empty table, so nullopt means the query gave no cursor,
// not that there are no transactions.
std::optional<int> highestVorgangId() {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select max(vorgang_id) from vorgang"), core().netdb);
    if (c.isNil()) return std::nullopt;
    const int id = masterdata::intOf(c.text(1));
    c.close();
    return id;
}

// The inner joins drop a transaction whose user, inspector or kind has no matching row.
QString historyQuery(bool creation) {
    return QStringLiteral(
               "select vorgang.vorgang_id, vorgang.vorgangdatum, vorgangart.benennung1, vorgang.notes,"
               " vorgang.vorgang_id, user.name1, vorgang.vorgangart_id, pruefer.name1, vorgang.rating,"
               " vorgang.user_erstellt, vorgang.kalib_schein from vorgang"
               " inner join user on vorgang.user_id = user.user_id"
               " inner join artikel on vorgang.artikel_id = artikel.artikel_id"
               " inner join vorgangart on vorgang.vorgangart_id = vorgangart.vorgangart_id"
               " inner join pruefer on vorgang.pruefer_id = pruefer.pruefer_id"
               " where vorgang.artikel_id = ? and ") +
           (creation ? QStringLiteral("vorgang.vorgangart_id = 10")
                     : QStringLiteral("vorgang.vorgangart_id <> 10 order by vorgang.vorgangdatum"));
}

// A nil cursor throws, while a gauge without transactions gives an empty history. Two checks rated
// 80 and 90 give a sum of 170 and a count of 2; the creation query adds to neither.
History history(int artikelId, bool creation) {
    trvdb::Cursor c = core().SQLSELEKT(historyQuery(creation), core().netdb, {artikelId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("history"));
    History h;
    for (; !c.eof(); c.moveNext()) {
        QStringList cells;
        for (int f = 1; f <= 11; ++f)
            cells << c.text(f);
        h.rows.push_back(cells);
        const int kind = masterdata::intOf(c.text(7));
        if (!creation && ratedchecks::isCheck(kind)) {
            h.ratingSum += masterdata::intOf(c.text(9));
            ++h.ratingCount;
        }
        masterdata::giveWay();
    }
    c.close();
    return h;
}

int ratingMode() {
    trvdb::Cursor mode =
        core().SQLSELEKT(QStringLiteral("select benennung1 from trv_version where id = 5"), core().netdb);
    const int m = masterdata::intOf(mode.text(1));
    mode.close();
    return m;
}

// A transaction with two cost rows appears twice, and one without costs not at all.
QString costsQuery() {
    return QStringLiteral(
        "select kosten.vorgang_id, vorgang.vorgangdatum, vorgangart.benennung1, kosten.betrag,"
        " kosten.waehrung, kostenstelle.benennung1, kosten.kosten_id, kosten.status,"
        " kosten.kosten_id from vorgang"
        " inner join kosten on vorgang.vorgang_id = kosten.vorgang_id"
        " inner join kostenstelle on kosten.kostenstelle_id = kostenstelle.kostenstelle_id"
        " inner join vorgangart on vorgang.vorgangart_id = vorgangart.vorgangart_id"
        " where vorgang.artikel_id = ? order by kosten.kosten_id");
}

qint64 centsOf(const QString& amount) {
    return centsOf(masterdata::numberOf(amount));
}

qint64 centsOf(double amount) {
    // Whole cents in 64 bits: no cent is lost however large the sum.
    return std::llround(amount);
}

} // namespace historyrows
