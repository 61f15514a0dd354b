#include "search/ops/MetaSearchRows.h"

#include "controls/Dialogs.h"
#include "core/Core.h"
#include "core/KeyedUpdate.h"
#include "core/NewIds.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"

#include <algorithm>

namespace metasearch {

void CheckSummary::add(int vorgangId, int vorgangartId, const QString& rating, int befund) {
    if (checks == 0 || vorgangId > latestId) {
        latestId = vorgangId;
        latestBefund = befund;
    }
    ++checks;
    ratings.add(vorgangId, vorgangartId, rating);
}

namespace {

// The gauges that have their type, cost centre and manufacturer rows.
QString joinedGauges(const QString& columns, bool byRange) {
    return QStringLiteral("select ") + columns +
           QStringLiteral(" from artikel, kostenstelle, hersteller, artikelart"
                          " where artikel.artikelart_id = artikelart.artikelart_id"
                          " and artikel.hersteller_id = hersteller.hersteller_id"
                          " and artikel.kostenstelle_id = kostenstelle.kostenstelle_id") +
           (byRange ? QStringLiteral(" and artikel.artikel_id between ? and ?")
                    : QStringLiteral(" and artikel.artikel_id = ?"));
}

} // namespace

QString gaugeRangeQuery(bool byRange) {
    return joinedGauges(QStringLiteral("artikel.artikel_id, artikel.ident_nr, artikelart.benennung1,"
                                       " kostenstelle.benennung1, hersteller.benennung1, artikel.benennung1,"
                                       " artikel.benennung2, artikel.datum_erstellt, artikel.notes,"
                                       " artikel.datum_geaendert, artikel.status_id, artikel.intervall,"
                                       " artikel.nextkal, artikel.kalib_schein"),
                        byRange) +
           QStringLiteral(" order by artikel.ident_nr");
}

QString checksQuery(const QString& narrower) {
    return QStringLiteral("select artikel_id, vorgang_id, rating, befund_id, vorgangart_id from vorgang"
                          " where vorgangart_id in (8,9)") +
           narrower;
}

QString checksQuery(bool byRange) {
    return checksQuery(byRange ? QStringLiteral(" and artikel_id between ? and ?")
                               : QStringLiteral(" and artikel_id = ?"));
}

std::map<int, CheckSummary> summarizeChecks(trvdb::Cursor& checks) {
    std::map<int, CheckSummary> byGauge;
    for (; !checks.eof(); checks.moveNext())
        byGauge[checks.integer(1)].add(checks.integer(2), checks.integer(5),
                                       checks.isNull(3) ? QString() : checks.text(3), checks.integer(4));
    return byGauge;
}

QString rowText(int kind, const trvdb::Cursor& gauge, const CheckSummary& checks) {
    switch (kind) {
    case 10:
    case 11:
        return QString::number(gauge.integer(kind + 1));
    case 14:
        return QString::number(checks.latestBefund);
    case 15: {
        // 100 minus the latest rated check's rating, at least three digits.
        const std::optional<int> latest = checks.ratings.latest();
        return latest ? QString::number(100 - *latest).rightJustified(3, QLatin1Char('0')) : QString();
    }
    case 16: {
        // 100 minus the gauge's mean as its ratingavg holds it, rounded the
        // same way. A gauge whose checks are all rated 0 is the worst there
        // is, not one without a rating.
        const std::optional<int> mean = checks.ratings.average();
        return mean ? QString::number(100 - *mean) : QString();
    }
    default: {
        if (kind < 1 || kind > 13) return QString();
        // The row is derived: a gauge's own text longer than the column (an
        // older version stored such) is indexed by its beginning, and the
        // booking that rewrites the row goes through. The gauge keeps it whole.
        QString text = gauge.text(kind + 1);
        if (text.size() > schema::TextColumnChars) {
            qsizetype end = schema::TextColumnChars;
            if (text[end - 1].isHighSurrogate()) --end;
            text.truncate(end);
        }
        return text;
    }
    }
}

int rewriteRows(int kind, int firstId, int lastId, bool beside) {
    return rewriteRows(std::vector<int>{kind}, firstId, lastId, beside);
}

int rewriteRows(const std::vector<int>& kinds, int firstId, int lastId, bool beside) {
    return searchops::stepBesideTheLoop(beside, [&](const searchops::Read& read, StatementGroup& group) {
        const trvdb::Params range{firstId, lastId};
        std::vector<int> written;
        for (int kind : kinds)
            if (kind >= 1 && kind <= 16) written.push_back(kind);
        // Rows 14 to 16 come from the checks alone: of the gauges only their ids.
        const bool checksAlone =
            !written.empty() && std::all_of(written.begin(), written.end(), [](int k) { return k >= 14; });
        // On a server the range's gauges are locked up to the commit, alone
        // (a locking read of the join would lock the master rows too): a
        // gauge or check another desk saves meanwhile, which writes its own
        // rows, either came first and is read here or waits for the commit.
        if (const QString lock = newids::lockingRead(QString()); !lock.isEmpty()) {
            trvdb::Cursor held =
                read(QStringLiteral("select artikel_id from artikel where artikel_id between ? and ?") + lock,
                     range);
            held.eof(); // a failed read stops the step here
        }
        trvdb::Cursor gauges = read(checksAlone ? joinedGauges(QStringLiteral("artikel.artikel_id"), true)
                                                : gaugeRangeQuery(true),
                                    range);
        if (gauges.eof()) return 0;
        std::map<int, CheckSummary> checks;
        if (std::any_of(written.begin(), written.end(), [](int k) { return k >= 14; })) {
            trvdb::Cursor c = read(newids::lockingRead(checksQuery(true)), range);
            checks = summarizeChecks(c);
        }
        std::vector<keyedupdate::KeyedUpdate> rows;
        for (int kind : written)
            rows.emplace_back(QStringLiteral("metasearch"), QStringLiteral("artikel_id"),
                              QStringList{QStringLiteral("metadata")}, QStringLiteral(" and metadata_id = ?"),
                              trvdb::Params{QString::number(kind)});
        // The mean goes with its row, from this one reading of the checks: a
        // check another desk saved after the gauge's own rating would
        // otherwise leave the gauge an older mean than its row.
        const bool withMean = std::find(written.begin(), written.end(), 16) != written.end();
        keyedupdate::KeyedUpdate means(QStringLiteral("artikel"), QStringLiteral("artikel_id"),
                                       {QStringLiteral("ratingavg")});
        const CheckSummary none;
        int count = 0;
        for (; !gauges.eof(); gauges.moveNext(), ++count) {
            const int id = gauges.integer(1);
            const auto it = checks.find(id);
            const CheckSummary& summary = it == checks.end() ? none : it->second;
            for (std::size_t k = 0; k < written.size(); ++k)
                rows[k].add(id, {QVariant(rowText(written[k], gauges, summary))});
            if (withMean) {
                const std::optional<int> mean = summary.ratings.average();
                means.add(id, {mean ? QVariant(*mean) : QVariant()});
            }
        }
        for (const keyedupdate::KeyedUpdate& kind : rows)
            kind.addTo(group);
        if (withMean) means.addTo(group);
        return count;
    });
}

} // namespace metasearch

void UpdateMetaSearchDataItem(int artikelId, int kind) {
    try {
        metasearch::rewriteRows(kind, artikelId, artikelId);
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:Thread:UpdateMetaSearchData"));
    }
}
