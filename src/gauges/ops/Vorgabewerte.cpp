#include "gauges/ops/Vorgabewerte.h"

#include "core/Core.h"
#include "core/StatementGroup.h"

#include <QSet>

namespace {

int countOf(const QString& sql, const trvdb::Params& params) {
    trvdb::Cursor c = core().SQLSELEKT(sql, core().netdb, params);
    const int n = c.integer(1); // a missing cursor is the missing-object failure
    c.close();
    return n;
}

// Both tests: the same number of rows on both sides, and every required id
// found exactly once on the gauge's side.
bool matchesOneToOne(const QString& idColumn, const QString& required, const trvdb::Params& requiredParams,
                     const QString& held, const trvdb::Params& heldParams, const QString& heldOne) {
    const int n = countOf(QStringLiteral("select count(*) from ") + required, requiredParams);
    if (n != countOf(QStringLiteral("select count(*) from ") + held, heldParams)) return false;
    trvdb::Cursor c = core().SQLSELEKT(QStringLiteral("select %1 from %2").arg(idColumn, required),
                                       core().netdb, requiredParams);
    int matched = 0;
    std::vector<int> ids;
    for (; !c.eof(); c.moveNext())
        ids.push_back(c.integer(1));
    c.close();
    for (int id : ids)
        if (countOf(QStringLiteral("select count(*) from ") + heldOne, trvdb::Params(heldParams) << id) == 1)
            ++matched;
    return matched == n;
}

} // namespace

bool checkpmckatalog(int artikelId, int pruefkatalogId) {
    return matchesOneToOne(QStringLiteral("pruefpos_id"),
                           QStringLiteral("pruefkatalogpos where pruefkatalog_id = ?"), {pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"),
                           {artikelId, pruefkatalogId},
                           QStringLiteral("vorgabewerte where artikel_id = ? and pruefkatalog_id = ?"
                                          " and pruefpos_id = ?"));
}

bool checkpmproperties(int artikelId, int artikelartId) {
    return matchesOneToOne(
        QStringLiteral("merkmal_id"), QStringLiteral("artikelartmm where artikelart_id = ?"), {artikelartId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0"), {artikelId},
        QStringLiteral("artikelmerkmale where artikel_id = ? and status = 0 and merkmal_id = ?"));
}

std::optional<bool> AlignVorgabewerte(int artikelId) {
    trvdb::Cursor g =
        core().SQLSELEKT(QStringLiteral("select intern, pruefkatalog_id from artikel where artikel_id = ?"),
                         core().netdb, {artikelId});
    const QString flag = g.text(1).trimmed();
    const int katalog = g.integer(2);
    g.close();
    // External catalogues are aligned elsewhere; the tab offers no update for them.
    if (flag != QLatin1String("1") || katalog <= 0) return std::nullopt;

    StatementGroup group(core().netdb);
    trvdb::Cursor pos = core().SQLSELEKT(
        QStringLiteral(
            "select pruefkatalogpos.pruefpos_id, pruefkatalogpos.hinweistext, pruefpos.evaluation"
            " from pruefkatalogpos, pruefpos where pruefkatalogpos.pruefpos_id = pruefpos.pruefpos_id"
            " and pruefkatalogpos.pruefkatalog_id = ?"),
        core().netdb, {katalog});
    // A gauge without any default value gets every position too, so that the
    // update makes its catalogue current.
    QSet<int> added;
    for (; !pos.eof(); pos.moveNext()) {
        const int step = pos.integer(1);
        if (added.contains(step)) continue;
        if (countOf(QStringLiteral(
                        "select count(*) from vorgabewerte where pruefpos_id = ? and pruefkatalog_id = ?"
                        " and artikel_id = ?"),
                    {step, katalog, artikelId}) != 0)
            continue;
        added.insert(step);
        group.add(
            QStringLiteral("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, sollwert, ot,"
                           " ut, hinweistext, evaluation, einheiten_id) values (?,?,?,0,0,0,?,?,0)"),
            {artikelId, katalog, step, pos.text(2), pos.integer(3)});
    }
    pos.close();

    trvdb::Cursor held = core().SQLSELEKT(
        QStringLiteral("select pruefpos_id, pruefkatalog_id from vorgabewerte where artikel_id = ?"),
        core().netdb, {artikelId});
    QSet<QPair<int, int>> dropped;
    for (; !held.eof(); held.moveNext()) {
        const QPair<int, int> key{held.integer(1), held.integer(2)};
        if (dropped.contains(key)) continue;
        if (countOf(QStringLiteral(
                        "select count(*) from pruefkatalogpos where pruefkatalog_id = ? and pruefpos_id = ?"),
                    {key.second, key.first}) != 0)
            continue;
        dropped.insert(key);
        group.add(QStringLiteral("delete from vorgabewerte where pruefpos_id = ? and pruefkatalog_id = ?"
                                 " and artikel_id = ?"),
                  {key.first, key.second, artikelId});
    }
    held.close();
    return group.run();
}
