/*
 * Builds and replaces the index rows in metasearch, which hold sixteen texts per gauge, one for
 * each kind. The reads run at once through SQLSELEKT, while the deletes and inserts are only added
 * to a StatementGroup and take effect when that group runs. Callers can therefore put the index
 * rows of one gauge or of many into a group of their own. runWithIndexRows instead runs a change
 * and the index rewrite inside one transaction, and CreateMetasearchDataItem rewrites a single
 * gauge by itself.
 */
#include "search/ops/MetaSearch.h"

#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/ManyRows.h"
#include "core/StatementGroup.h"
#include "db/Marks.h"
#include "db/NilObject.h"
#include "search/ops/MetaSearchRows.h"
#include "search/ops/MetaSearchWrite.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace metasearch {

namespace {

// The gauge query's columns and joins, without a condition of its own.
QString gaugeColumns() {
    // The text already ends inside its where clause, so additions start with "and" or "order by".
    // artikel_id must stay first, as addMetasearchRowsOf reads it as column 1. The joins are inner
    // ones: a gauge without a matching type, manufacturer or cost centre gives no row.
    return QStringLiteral("select "
                          "    artikel.artikel_id"
                          "   ,artikel.ident_nr "
                          "   ,artikelart.benennung1 "
                          "   ,kostenstelle.benennung1 "
                          "   ,hersteller.benennung1 "
                          "   ,artikel.benennung1 "
                          "   ,artikel.benennung2 "
                          "   ,artikel.datum_erstellt "
                          "   ,artikel.notes "
                          "   ,artikel.datum_geaendert "
                          "   ,artikel.status_id "
                          "   ,artikel.intervall "
                          "   ,artikel.nextkal "
                          "   ,artikel.kalib_schein "
                          "   from artikel, kostenstelle, hersteller, artikelart"
                          "   where  artikel.artikelart_id = artikelart.artikelart_id"
                          "   and  artikel.hersteller_id = hersteller.hersteller_id"
                          "   and  artikel.kostenstelle_id = kostenstelle.kostenstelle_id");
}

} // namespace

// With oneGauge the text holds one mark, for which the caller binds the gauge's id; otherwise it
// binds nothing and lists the gauges by ident_nr.
QString gaugeQuery(bool oneGauge) {
    return gaugeColumns() + (oneGauge ? QStringLiteral("   and artikel.artikel_id = ?")
                                      : QStringLiteral("   order by ident_nr"));
}

// A gauge without checks gets an empty Checks, while a failed read throws, so that it is not
// indexed as a gauge without checks.
Checks readChecks(int artikelId) {
    trvdb::Cursor rows = core().SQLSELEKT(checksQuery(false), core().netdb, {artikelId});
    if (rows.isNil()) throw trvdb::NilObjectException(QStringLiteral("readChecks"));
    std::map<int, CheckSummary> checks = summarizeChecks(rows);
    const auto it = checks.find(artikelId);
    return it == checks.end() ? Checks() : it->second;
}

QString kindText(const trvdb::Cursor& gauge, const Checks& checks, int kind) {
    // One text source for every writer of the index (the rating job included).
    return rowText(kind, gauge, checks);
}

// The position in the list carries the kind: entry 0 is kind 1 and entry 15 is kind 16.
// addRewrites numbers the rows by it, so no text may be left out, even an empty one.
QStringList rowTexts(const trvdb::Cursor& gauge, const Checks& checks) {
    QStringList texts;
    for (int k = 1; k <= 16; ++k)
        texts << kindText(gauge, checks, k);
    return texts;
}

void addRewrite(StatementGroup& group, int artikelId, const QStringList& texts) {
    addRewrites(group, {{artikelId, texts}});
}

// Each gauge should come once per call: a repeated id within one batch is deleted once but has its
// rows inserted twice.
void addRewrites(StatementGroup& group, const std::vector<std::pair<int, QStringList>>& gauges) {
    // Gauges per insert: a server's round trip per gauge made a whole rebuild
    // crawl; a few hundred rows keep each statement's bound values well
    // under every back-end's limit.
    constexpr std::size_t kGaugesPerInsert = 25;
    // With 60 gauges the batches are 0 to 24, 25 to 49 and 50 to 59; a full one writes 25 * 16 =
    // 400 rows. An empty list adds nothing to the group.
    for (std::size_t first = 0; first < gauges.size(); first += kGaugesPerInsert) {
        const std::size_t last = std::min(gauges.size(), first + kGaugesPerInsert);
        trvdb::Params ids;
        ManyRows rows(
            QStringLiteral("metasearch"),
            {QStringLiteral("artikel_id"), QStringLiteral("metadata_id"), QStringLiteral("metadata")},
            std::numeric_limits<int>::max());
        for (std::size_t g = first; g < last; ++g) {
            const auto& [artikelId, texts] = gauges[g];
            ids << artikelId;
            for (int k = 1; k <= texts.size(); ++k)
                rows.add({artikelId, QString::number(k), texts[k - 1]});
        }
        // The delete must go into the group ahead of the batch's inserts, or it would remove the
        // new rows as well.
        group.add(QStringLiteral("delete from metasearch where artikel_id in (%1)")
                      .arg(trvdb::valueMarks(ids.size())),
                  ids);
        rows.addTo(group);
    }
}

} // namespace metasearch

bool addMetasearchRows(StatementGroup& group, int artikelId) {
    trvdb::Cursor gauge = core().SQLSELEKT(metasearch::gaugeQuery(true), core().netdb, {artikelId});
    // A nil cursor throws here, so false means that the query found no gauge; nothing is added
    // then and index rows already there stay.
    if (gauge.eof()) return false;
    // Every value is read before the first row goes.
    metasearch::addRewrite(group, artikelId, metasearch::rowTexts(gauge, metasearch::readChecks(artikelId)));
    return true;
}

// The reads do not see statements still waiting in the group, so changes to these gauges must have
// run before this call.
void addMetasearchRowsOf(StatementGroup& group, const std::vector<int>& artikelIds) {
    // Gauges per read: the ids go as bound values, well under every back-end's limit.
    constexpr std::size_t kGaugesPerRead = 500;
    for (std::size_t first = 0; first < artikelIds.size(); first += kGaugesPerRead) {
        const std::size_t last = std::min(artikelIds.size(), first + kGaugesPerRead);
        trvdb::Params ids;
        for (std::size_t i = first; i < last; ++i)
            ids << artikelIds[i];
        const QString in = trvdb::valueMarks(ids.size());
        // Both queries get the same ids in the same number of marks, so the checks cover just the
        // gauges of this batch.
        const QString narrower = QStringLiteral(" and artikel_id in (%1)").arg(in);
        trvdb::Cursor gauges = core().SQLSELEKT(
            metasearch::gaugeColumns() + QStringLiteral("   and artikel.artikel_id in (%1)").arg(in),
            core().netdb, ids);
        if (gauges.isNil()) throw trvdb::NilObjectException(QStringLiteral("addMetasearchRowsOf"));
        trvdb::Cursor checkRows = core().SQLSELEKT(metasearch::checksQuery(narrower), core().netdb, ids);
        if (checkRows.isNil()) throw trvdb::NilObjectException(QStringLiteral("addMetasearchRowsOf"));
        const std::map<int, metasearch::CheckSummary> checks = metasearch::summarizeChecks(checkRows);
        // Every value is read before the first row goes.
        std::vector<std::pair<int, QStringList>> rows;
        const metasearch::Checks none;
        // Follows the gauges found, not the ids asked for: an id without a gauge row gets neither
        // a delete nor an insert.
        for (; !gauges.eof(); gauges.moveNext()) {
            const int id = gauges.integer(1);
            const auto it = checks.find(id);
            rows.emplace_back(id, metasearch::rowTexts(gauges, it == checks.end() ? none : it->second));
        }
        metasearch::addRewrites(group, rows);
    }
}

bool runWithIndexRows(StatementGroup& group, int artikelId, trvdb::DbError* error) {
    if (!core().metasearchtab) return group.tryRun(error);
    trvdb::Connection* c = core().connectionFor(core().netdb);
    if (!c) return group.tryRun(error);
    // The gauge's rows and its index rows (read with the first pending) as one group.
    trvdb::TransactionGuard guard(*c);
    // The caller's statements run first, so that the index texts are read from the changed gauge
    // on the same connection.
    if (!group.tryRun(error)) return false;
    StatementGroup index(core().netdb);
    addMetasearchRows(index, artikelId);
    if (!index.tryRun(error)) return false;
    if (guard.commit()) return true;
    // Only a refused commit is taken from the guard; a refused statement has already filled error
    // through tryRun.
    if (error) *error = guard.error();
    return false;
}

void CreateMetasearchDataItem(int artikelId) {
    try {
        StatementGroup group(core().netdb);
        if (addMetasearchRows(group, artikelId)) group.run();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:CreateMetaSearchDataItem"));
    } catch (const std::exception&) {
    }
}
