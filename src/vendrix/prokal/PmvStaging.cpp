#include "vendrix/prokal/PmvStaging.h"
#include "db/Connection.h"
#include "vendrix/masterdata/Lookups.h"

#include "controls/Job.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/TextFit.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/StagingInserts.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QCoreApplication>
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
        // One rule for a verdict's name on every back-end.
        const std::optional<int> found = verdictTranslation(text, 2);
        if (!found) return false;
        const int id = *found;
        verdicts->insert(text, id);
    }
    return true;
}

namespace {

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

namespace {

// The gauges, in file order, handed to take one at a time; false when take
// stopped them or they could not all be read.
using GaugeWalk = std::function<bool(const std::function<bool(const PmvGauge&)>&)>;

bool forEachStatement(const GaugeWalk& gauges, const QHash<QString, int>& verdicts,
                      const std::function<bool(const StagingStatement&)>& run,
                      const std::vector<PlannedRow>* checked = nullptr) {
    const QString key = core().stationkey;
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        if (!run({QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)),
                  {key},
                  0,
                  true}))
            return false;

    static const char* datenBefore =
        "insert into vendrixdaten (data_id, pmidentnr, auftrag, befund_id, pm_id, "
        "kst_id, pmtyp_id, pruefkatalog_id, intervall, status_id, extern, stationkey) "
        "values ";
    static const char* datenChecked =
        "insert into vendrixdaten (data_id, pmidentnr, auftrag, befund_id, pm_id, "
        "kst_id, pmtyp_id, pruefkatalog_id, intervall, status_id, extern, stationkey, kostenstelletext, "
        "pruefkatalogtext) values ";
    const char* daten = checked ? datenChecked : datenBefore;
    const int datenColumns = checked ? 14 : 12;
    static const char* pos =
        "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey) values ";
    // The texts of full inserts are made once.
    const QString fullPos = multiRowInsert(pos, 6, StagingRowsPerInsert);
    const QString unreadSection = QLatin1String(UnreadLinesSection);
    const QString unstorableSection = QLatin1String(UnstorableLinesSection);
    QHash<int, QString> datenTexts;
    // The gauges' rows go in inserts of their own, as many rows as the values'.
    StagingStatement gaugeRows;
    int gaugesPending = 0;
    qsizetype gaugeChars = 0;
    const auto flushGauges = [&](int done) {
        if (gaugesPending == 0) return true;
        auto text = datenTexts.find(gaugesPending);
        if (text == datenTexts.end())
            text = datenTexts.insert(gaugesPending, multiRowInsert(daten, datenColumns, gaugesPending));
        gaugeRows.sql = *text;
        gaugeRows.gaugesDone = done;
        const bool ok = run(gaugeRows);
        gaugeRows.params.clear();
        gaugesPending = 0;
        gaugeChars = 0;
        return ok;
    };
    // A chunk of whole gauges of about one insert's rows: only it is held.
    std::vector<PmvGauge> chunk;
    int rows = 0;
    int next = 0; // gauges written before the chunk
    auto flush = [&]() {
        const int gauges = static_cast<int>(chunk.size());
        const int end = next + gauges;
        for (int i = 0; i < gauges; ++i) {
            const PmvGauge& g = chunk[static_cast<std::size_t>(i)];
            // A text no back-end can store is staged as a server would hold
            // it: its line is named among the values, the row not booked.
            // The check gives an ident the spelling its gauge is stored with.
            const PlannedRow* p = checked ? &(*checked)[static_cast<std::size_t>(next + i)] : nullptr;
            const QString ident = storableText(p ? p->pmidentnr : pmvIdent(g)),
                          auftrag = storableText(pmvAuftrag(g));
            gaugeRows.params << g.dataId << ident << auftrag << verdicts.value(pmvVerdict(g), 0);
            gaugeChars += ident.size() + auftrag.size();
            if (p) {
                gaugeRows.params << p->pm_id << p->kst_id << p->pmtyp_id << p->pruefkatalog_id << p->intervall
                                 << p->status_id << p->extern_ << key << p->kostenstelletext
                                 << p->pruefkatalogtext;
                gaugeChars += p->kostenstelletext.toString().size() + p->pruefkatalogtext.toString().size();
            } else {
                // Nothing is known of the gauge until the check has looked it up.
                gaugeRows.params << 0 << 0 << 0 << 0 << 0 << 0 << 0 << key;
            }
            if ((++gaugesPending == StagingRowsPerInsert || gaugeChars > StagingCharsPerInsert) &&
                !flushGauges(next))
                return false;
        }
        StagingStatement s;
        s.gaugesDone = next;
        s.params.reserve(6 * std::min(rows, StagingRowsPerInsert));
        int inStatement = 0;
        qsizetype chars = 0;
        const auto add = [&](int datapos, int dataId, const QString& benennung, const QString& wert,
                             const QString& sektion) {
            s.params << datapos << dataId << benennung << wert << sektion << key;
            chars += benennung.size() + wert.size();
            // Long texts make a smaller insert, well within a server's packet size.
            if (++inStatement == StagingRowsPerInsert || chars > StagingCharsPerInsert) {
                s.sql = inStatement == StagingRowsPerInsert ? fullPos : multiRowInsert(pos, 6, inStatement);
                if (!run(s)) return false;
                s.params.clear();
                inStatement = 0;
                chars = 0;
            }
            return true;
        };
        for (const PmvGauge& g : chunk) {
            for (const PmvRow& r : g.rows) {
                const QString wert = trvdb::withoutFormatAround(r.wert);
                const QString odd = unstorableLineText(r.benennung, wert);
                if (odd.isEmpty()
                        ? !add(r.dataposId, g.dataId, r.benennung, wert, r.sektion)
                        : !add(r.dataposId, g.dataId, QString::number(r.line), odd, unstorableSection))
                    return false;
            }
            // The lines it could not read, so that no check nor transfer takes the row as whole.
            for (const PmvUnreadLine& u : g.unread)
                if (!add(u.dataposId, g.dataId, QString::number(u.line), u.text, unreadSection)) return false;
        }
        if (inStatement) {
            s.sql = multiRowInsert(pos, 6, inStatement);
            s.gaugesDone = end;
            if (!run(s)) return false;
        }
        next = end;
        chunk.clear();
        rows = 0;
        return true;
    };
    const bool walked = gauges([&](const PmvGauge& g) {
        const int n = static_cast<int>(g.rows.size() + g.unread.size());
        if (!chunk.empty() && rows + n > StagingRowsPerInsert && !flush()) return false;
        chunk.push_back(g);
        rows += n;
        return true;
    });
    return walked && (chunk.empty() || flush()) && flushGauges(next);
}

GaugeWalk walkOf(const PmvFile& file) {
    return [&file](const std::function<bool(const PmvGauge&)>& take) {
        for (const PmvGauge& g : file.gauges)
            if (!take(g)) return false;
        return true;
    };
}

GaugeWalk walkOf(const QByteArray& bytes) {
    return [&bytes](const std::function<bool(const PmvGauge&)>& take) {
        return PmvReader::forEachGauge(bytes, take);
    };
}

} // namespace

bool forEachPmvStagingStatement(const PmvFile& file, const QHash<QString, int>& verdicts,
                                const std::function<bool(const StagingStatement&)>& run) {
    return forEachStatement(walkOf(file), verdicts, run);
}

std::vector<StagingStatement> pmvStagingStatements(const PmvFile& file, const QHash<QString, int>& verdicts) {
    std::vector<StagingStatement> out;
    forEachPmvStagingStatement(file, verdicts, [&](const StagingStatement& s) {
        out.push_back(s);
        return true;
    });
    return out;
}

namespace {

bool stage(const GaugeWalk& gauges, int total, const QHash<QString, int>& verdicts,
           const std::function<void(int done, int total)>& progress, trvdb::DbError* handBack,
           const std::vector<PlannedRow>* checked) {
    const int kind = core().netdb;
    // A caller that tells of the refusal itself gets it; else it is told here.
    const auto reportRefused = [kind, handBack](const trvdb::DbError& error) {
        if (!handBack) return newids::reportRefused(kind, error);
        *handBack = error;
        return false;
    };
    if (kind < 0 || kind > 2) return false;
    trvdb::Connection* c = core().connectionFor(kind);
    if (!c) throw trvdb::NilObjectException(QStringLiteral("stagePmvFile: no connection"));
    const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(kind);
    if (kept) {
        // The group and its commit go in beside the event loop with the
        // connection held: the window keeps turning, and nothing it runs meanwhile
        // lands inside the group or sees it half written.
        QObject window;
        bool stood = false;
        trvdb::DbError refused;
        controls::runBeside([&] {
            kept->holdWhile([&] {
                // The load is one group of this caller's from its first
                // statement to its commit: a load begun inside a turn of one
                // that holds a group is refused before anything is written.
                trvdb::TransactionGuard group(*c);
                if (group.refused()) {
                    refused = group.error();
                    return;
                }
                const bool sent = forEachStatement(
                    gauges, verdicts,
                    [&](const StagingStatement& s) {
                        // The program's end: the group goes back, the last load stands.
                        if (jobsAskedToStop()) return false;
                        // A text the database would change refuses the whole load.
                        if (auto misfit = textfit::refusal(kind, s.sql, s.params)) {
                            refused = *misfit;
                            return false;
                        }
                        if (!group.execute(s.sql, s.params)) {
                            refused = group.error();
                            return false;
                        }
                        if (progress) {
                            const int done = s.gaugesDone;
                            QMetaObject::invokeMethod(
                                &window, [&progress, done, total] { progress(done, total); },
                                Qt::QueuedConnection);
                        }
                        return true;
                    },
                    checked);
                if (!sent) return; // the guard rolls the group back
                stood = group.commit();
                if (!stood) refused = group.error();
            });
        });
        // Progress calls still queued belong to a group that has ended.
        QCoreApplication::removePostedEvents(&window);
        if (!stood) stopIfAsked();
        return stood || reportRefused(refused);
    }
    trvdb::DbError error;
    // The statements are this caller's group from the first on: what the
    // window runs while the slow ones go beside waits for its end.
    trvdb::TransactionGuard group(*c);
    // Begun inside a turn of one that holds a group: nothing of it is written.
    if (group.refused()) return reportRefused(group.error());
    const bool sent = forEachStatement(
        gauges, verdicts,
        [&](const StagingStatement& s) {
            if (jobsAskedToStop()) return false;
            bool done = false;
            if (auto misfit = textfit::refusal(kind, s.sql, s.params)) {
                error = *misfit;
                return false;
            }
            if (s.slow)
                controls::runBeside([&] { done = group.execute(s.sql, s.params); });
            else
                done = group.execute(s.sql, s.params);
            if (!done) {
                error = group.error();
                return false;
            }
            if (progress) progress(s.gaugesDone, total);
            return true;
        },
        checked);
    if (!sent) {
        group.rollback();
        stopIfAsked();
        return reportRefused(error);
    }
    // Writing a large group out takes a while: the window goes on meanwhile.
    bool committed = false;
    controls::runBeside([&] { committed = group.commit(); });
    if (!committed) return reportRefused(group.error());
    return true;
}

} // namespace

bool stagePmvFile(const PmvFile& outline, const QByteArray& bytes, const QHash<QString, int>& verdicts,
                  const std::function<void(int done, int total)>& progress, trvdb::DbError* refused,
                  const std::vector<PlannedRow>* checked) {
    return stage(walkOf(bytes), static_cast<int>(outline.gauges.size()), verdicts, progress, refused,
                 checked);
}

} // namespace vendrix
