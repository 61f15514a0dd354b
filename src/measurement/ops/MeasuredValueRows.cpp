#include "measurement/ops/MeasuredValueRows.h"

#include "core/Core.h"
#include "db/Cursor.h"
#include "db/NilObject.h"
#include "measurement/ops/NumberMask.h"
#include "measurement/ops/RatingScore.h"

namespace measuredvalues {

double leadingNumber(const QString& text) {
    return trvdb::textToNumber(text);
}

int leadingInt(const QString& text) {
    return trvdb::textToInt(text);
}

QString generalForm(double value) {
    return QString::number(value, 'g', 15);
}

} // namespace measuredvalues

namespace {

using measuredvalues::leadingInt;

const QString kMask = QStringLiteral("-#####.00000");

// The catalogue kind of a transaction: "1" own, "0" external, anything else
// neither. Throws trvdb::NilObjectException when the query fails.
QString catalogueKind(int vorgangId) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select intern from vorgang where vorgang_id = ?"),
                                       core().netdb, {vorgangId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("intern"));
    const QString kind = c.eof() ? QString() : c.text(1).trimmed();
    c.close();
    return kind;
}

// The results of one transaction with its step table: vorgang_id, step
// name, sollwert, istwert, mark, ot, ut, notes, sollwert, istwert, unit name,
// befund_id, then (withRatingColumns) rating_yn and pruefpos_id, then mu,
// ezone, evaluation. A position whose unit row is missing is listed with an
// empty unit name.
QString resultsQuery(const QString& stepTable, bool withRatingColumns) {
    return QStringLiteral(
               "select vorgangpos.vorgang_id, %1.benennung1, vorgangpos.sollwert, vorgangpos.istwert,"
               " vorgangpos.mark, vorgangpos.ot, vorgangpos.ut, vorgangpos.notes, vorgangpos.sollwert,"
               " vorgangpos.istwert, einheiten.benennung1, vorgangpos.befund_id,%2"
               " vorgangpos.mu, vorgangpos.ezone, vorgangpos.evaluation"
               " from vorgangpos inner join vorgang on vorgang.vorgang_id = vorgangpos.vorgang_id"
               " inner join %1 on %1.pruefpos_id = vorgangpos.pruefpos_id"
               " left join einheiten on einheiten.einheiten_id = vorgangpos.einheiten_id"
               " where vorgangpos.vorgang_id = ? and vorgang.artikel_id = ?"
               " order by vorgangpos.vorgangpos_id")
        .arg(stepTable, withRatingColumns ? QStringLiteral(" vorgangpos.rating_yn, vorgangpos.pruefpos_id,")
                                          : QString());
}

// The row the cursor stands on: cells 0 to 4 shown, the rest hidden, the
// last one the tolerance marker. Own-catalogue results are judged with half
// their uncertainty, external ones against the plain band.
MeasuredValueRow resultRow(const trvdb::Cursor& c, bool withRatingColumns, bool own) {
    const int fields = withRatingColumns ? 17 : 15;
    const int muField = withRatingColumns ? 15 : 13;
    const QString mark = c.text(5);
    const int soll = leadingInt(c.text(9));
    const int ist = leadingInt(c.text(10));
    const int ot = leadingInt(c.text(6));
    const int ut = leadingInt(c.text(7));
    const int mu = own ? leadingInt(c.text(muField)) : 0;
    // A step the check left without a value was not measured: it is neither
    // within nor out of tolerance.
    const bool unmeasured = mark.isEmpty() && c.text(4).trimmed().isEmpty();
    const bool outside = !unmeasured && OutsideTolerance(ist, soll, ot, ut, mu);

    QStringList cells(fields + 1);
    cells[0] = c.text(1);
    cells[1] = c.text(2);
    if (mark.isEmpty()) {
        cells[2] = StoredInMask(c.text(3), kMask);
        cells[3] = StoredInMask(c.text(4), kMask);
        for (int k = 4; k < fields; ++k)
            cells[k] = c.text(k + 1);
        cells[fields] = outside ? QStringLiteral("0") : QStringLiteral("1");
        if (unmeasured) {
            cells[3] =
                core().sprachversion == 0 ? QStringLiteral("nicht gemessen") : QStringLiteral("not measured");
            cells[fields].clear();
        }
    } else {
        cells[4] = mark;
        if (withRatingColumns) {
            cells[12] = c.text(13);
            cells[13] = c.text(14);
        }
        cells[fields] = mark == QLatin1String("X") ? QStringLiteral("1") : QStringLiteral("0");
    }
    return {cells, outside, mark.isEmpty() ? 3 : 1};
}

// The results of one transaction, of the catalogue kind its row names.
std::optional<std::vector<MeasuredValueRow>> results(int artikelId, int vorgangId, bool withRatingColumns) {
    const QString kind = catalogueKind(vorgangId);
    if (kind != QLatin1String("1") && kind != QLatin1String("0")) return std::nullopt;
    const bool own = kind == QLatin1String("1");
    const QString table = own ? QStringLiteral("pruefpos") : QStringLiteral("pruefpos_extern");
    trvdb::Cursor c =
        core().SQLSELEKT(resultsQuery(table, withRatingColumns), core().netdb, {vorgangId, artikelId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("results"));
    std::vector<MeasuredValueRow> rows;
    for (; !c.eof(); c.moveNext())
        rows.push_back(resultRow(c, withRatingColumns, own));
    c.close();
    return rows;
}

} // namespace

std::optional<std::vector<MeasuredValueRow>> messwerteRows(int artikelId, int vorgangId) {
    return results(artikelId, vorgangId, true);
}

std::optional<int> latestCheck(int artikelId) {
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select max(vorgang_id) from vorgang"
                                                      " where artikel_id = ? and vorgangart_id in (8, 9)"),
                                       core().netdb, {artikelId});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("latest check"));
    const QString latest = c.eof() ? QString() : c.text(1).trimmed();
    c.close();
    if (latest.isEmpty()) return std::nullopt;
    return leadingInt(latest);
}

std::optional<std::vector<MeasuredValueRow>> checkRows(int artikelId, int vorgangId) {
    return results(artikelId, vorgangId, false);
}

std::vector<QStringList> stepHistoryRows(int pruefposId, int artikelId, int kindOf) {
    // The step ids of the own and the external step table overlap, so the
    // results come from transactions of the kind the window was opened
    // from, named by that kind's table.
    const bool external = catalogueKind(kindOf) == QLatin1String("0");
    const QString table = external ? QStringLiteral("pruefpos_extern") : QStringLiteral("pruefpos");
    trvdb::Cursor c = core().SQLSELEKT(
        QStringLiteral("select vorgangpos.vorgang_id, vorgangpos.sollwert, vorgangpos.istwert, vorgangpos.ot,"
                       " vorgangpos.ut, vorgangpos.pruefpos_id"
                       " from vorgangpos inner join vorgang on vorgang.vorgang_id = vorgangpos.vorgang_id"
                       " inner join %1 on %1.pruefpos_id = vorgangpos.pruefpos_id"
                       " where vorgangpos.pruefpos_id = ? and vorgang.artikel_id = ? and vorgang.intern = ?"
                       " and vorgangpos.istwert is not null"
                       " order by vorgang.vorgangdatum, vorgang.vorgang_id, vorgangpos.vorgangpos_id")
            .arg(table),
        core().netdb, {pruefposId, artikelId, external ? QStringLiteral("0") : QStringLiteral("1")});
    if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("history"));
    const auto shown = [](const QString& stored) {
        return measuredvalues::generalForm(measuredvalues::leadingNumber(stored) / 100000.0);
    };
    std::vector<QStringList> rows;
    for (; !c.eof(); c.moveNext())
        rows.push_back(QStringList{c.text(1), shown(c.text(2)), shown(c.text(3)), shown(c.text(4)),
                                   shown(c.text(5)), c.text(6)});
    c.close();
    return rows;
}
