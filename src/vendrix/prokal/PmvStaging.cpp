#include "vendrix/prokal/PmvStaging.h"

#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "db/NilObject.h"

#include <QRegularExpression>

#include <algorithm>

namespace vendrix {

QString pmvIdent(const PmvGauge& g) {
    return g.value(QStringLiteral("KALDATEN1"), QStringLiteral("PM_Ident"));
}
QString pmvAuftrag(const PmvGauge& g) {
    return g.value(QStringLiteral("KALDATEN1"), QStringLiteral("Komm_Nr"));
}
QString pmvVerdict(const PmvGauge& g) {
    return g.value(QStringLiteral("PMSTAMMM"), QStringLiteral("Pruefstatus"));
}

bool translatePmvVerdicts(const PmvFile& file, QHash<QString, int>* verdicts) {
    verdicts->clear();
    for (const PmvGauge& g : file.gauges) {
        const QString text = pmvVerdict(g);
        if (text.isEmpty() || verdicts->contains(text)) continue;
        // The connection converts the text for its back-end, so an umlaut is found on every one.
        const trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select xlation from befund_extern where benennung1 = ? and imptype_id = 2"),
            core().netdb, {text});
        if (cur.isNil()) return false;
        int id = 0;
        if (!cur.eof()) {
            static const QRegularExpression number(QStringLiteral("^\\s*[+-]?\\d+"));
            const auto m = number.match(cur.text(1));
            id = m.hasMatch() ? m.captured().trimmed().toInt() : 0;
        }
        verdicts->insert(text, id);
    }
    return true;
}

namespace {

// Rows per insert: well below every back-end's limit of bound values.
constexpr int kRowsPerInsert = 100;

QString multiRowInsert(const char* head, int columns, int rows) {
    QString values = QStringLiteral("(?");
    for (int c = 1; c < columns; ++c)
        values += QStringLiteral(", ?");
    values += QLatin1Char(')');
    QString sql = QLatin1String(head);
    for (int r = 0; r < rows; ++r) {
        if (r) sql += QStringLiteral(", ");
        sql += values;
    }
    return sql;
}

} // namespace

std::vector<StagingStatement> pmvStagingStatements(const PmvFile& file, const QHash<QString, int>& verdicts) {
    const QString key = core().stationkey;
    std::vector<StagingStatement> out;
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        out.push_back({QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)), {key}, 0});

    static const char* daten = "insert into vendrixdaten (data_id, pmidentnr, auftrag, befund_id, pm_id, "
                               "kst_id, pmtyp_id, pruefkatalog_id, intervall, status_id, extern, stationkey) "
                               "values ";
    static const char* pos =
        "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey) values ";
    const std::size_t n = file.gauges.size();
    std::size_t next = 0;
    while (next < n) {
        // A chunk of whole gauges of about one insert's rows.
        std::size_t end = next;
        int rows = 0;
        do {
            rows += static_cast<int>(file.gauges[end].rows.size());
            ++end;
        } while (end < n && rows + static_cast<int>(file.gauges[end].rows.size()) <= kRowsPerInsert);

        trvdb::Params p;
        for (std::size_t i = next; i < end; ++i) {
            const PmvGauge& g = file.gauges[i];
            p << g.dataId << pmvIdent(g) << pmvAuftrag(g) << verdicts.value(pmvVerdict(g), 0);
            // Nothing is known of the gauge until the check has looked it up.
            p << 0 << 0 << 0 << 0 << 0 << 0 << 0 << key;
        }
        out.push_back({multiRowInsert(daten, 12, static_cast<int>(end - next)), p, 0});

        p.clear();
        int inStatement = 0;
        for (std::size_t i = next; i < end; ++i) {
            for (const PmvRow& r : file.gauges[i].rows) {
                p << r.dataposId << file.gauges[i].dataId << r.benennung << r.wert << r.sektion << key;
                if (++inStatement == kRowsPerInsert) {
                    out.push_back({multiRowInsert(pos, 6, inStatement), p, 0});
                    p.clear();
                    inStatement = 0;
                }
            }
        }
        if (inStatement) out.push_back({multiRowInsert(pos, 6, inStatement), p, 0});
        out.back().gaugesDone = static_cast<int>(end);
        next = end;
    }
    // Every statement carries the gauges written once it has run.
    int done = 0;
    for (StagingStatement& s : out) {
        done = std::max(done, s.gaugesDone);
        s.gaugesDone = done;
    }
    return out;
}

bool stagePmvFile(const PmvFile& file, const QHash<QString, int>& verdicts,
                  const std::function<void(int done, int total)>& progress) {
    const int kind = core().netdb;
    if (kind < 0 || kind > 2) return false;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("stagePmvFile: no connection"));
    const std::vector<StagingStatement> statements = pmvStagingStatements(file, verdicts);
    const int total = static_cast<int>(file.gauges.size());
    for (const StagingStatement& s : statements) {
        if (!c->execute(s.sql, s.params)) {
            const trvdb::DbError error = c->lastError();
            c->rollback();
            return newids::reportRefused(kind, error);
        }
        if (progress) progress(s.gaugesDone, total);
    }
    if (!c->commit()) {
        const trvdb::DbError error = c->lastError();
        c->rollback();
        return newids::reportRefused(kind, error);
    }
    return true;
}

} // namespace vendrix
