#include "vendrix/transfer/RangeBooking.h"

#include "core/Backend.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/Schema.h"
#include "core/StatementGroup.h"
#include "db/LabText.h"
#include "db/Marks.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "search/ops/MetaSearch.h"
#include "transactions/ops/Journal.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/transfer/BookingWrites.h"
#include "vendrix/transfer/RowBooking.h"
#include "vendrix/transfer/TransferShared.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>
#include <QSet>

#include <map>
#include <optional>
#include <tuple>

namespace vendrix::transferdetail {

namespace {

template <typename T> trvdb::Params paramsOf(const T& values) {
    trvdb::Params out;
    for (const auto& v : values)
        out << v;
    return out;
}

// What the booking of a gauge keeps of it for the undo.
struct GaugeBefore {
    int check = 0, kind = 0, state = 0, certificateCheck = 0;
    QString due, certificate, ident;
};

using StepKey = std::tuple<int, int, int>; // artikel_id, pruefkatalog_id, pruefpos_id

// What the range reads of its rows before it decides which of them it takes.
struct RangeReads {
    QHash<int, GaugeBefore> gauges;
    QHash<int, std::vector<StagedResult>> results;
    // Each header value of each row, by field.
    std::array<QHash<int, QString>, 5> header;
    QSet<int> catalogues, units;
    std::map<StepKey, KeptStep> kept;
};

RangeReads readRange(const std::vector<StagedRow>& rows, int format) {
    RangeReads r;
    const QString station = core().stationkey;
    QList<int> gaugeIds, dataIds;
    QSet<int> catalogueIds;
    for (const StagedRow& row : rows) {
        gaugeIds << row.pm_id;
        dataIds << row.data_id;
        if (row.pruefkatalog_id > 0) catalogueIds.insert(row.pruefkatalog_id);
    }
    const QString gaugesIn = trvdb::valueMarks(gaugeIds.size()), dataIn = trvdb::valueMarks(dataIds.size());
    trvdb::Cursor g =
        queryRows(QStringLiteral("select artikel_id, vorgang_id, vorgangart_id, status_id, nextkal,"
                                 " kalib_vorgangid, kalib_schein, ident_nr from artikel"
                                 " where artikel_id in (%1)")
                          .arg(gaugesIn) +
                      lockRow(),
                  paramsOf(gaugeIds));
    for (; !g.eof(); g.moveNext())
        r.gauges.insert(g.integer(1), {g.integer(2), g.integer(3), g.integer(4), g.integer(6), g.text(5),
                                       g.text(7), g.text(8)});
    trvdb::Params dataParams = paramsOf(dataIds);
    trvdb::Cursor res = queryRows(
        QStringLiteral("select data_id, pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, istwert,"
                       " ot, ut, mark, mu, notes, hinweistext from vendrixvorgang"
                       " where data_id in (%1) and stationkey = ?")
            .arg(dataIn),
        dataParams + trvdb::Params{station});
    QSet<int> unitIds;
    for (; !res.eof(); res.moveNext()) {
        const StagedResult one = resultAt(res, 2);
        if (one.einheiten_id != 0) unitIds.insert(one.einheiten_id);
        r.results[res.integer(1)].push_back(one);
    }
    // Each value as the row's own read finds it: the first of its name and
    // section by the one rule for names, all five fields in one read.
    const HeaderFields fields = headerFields(format);
    trvdb::Params names = dataParams;
    names << station;
    QStringList candidates;
    for (const auto& [name, section] : fields) {
        names << nameCandidates(QString::fromUtf8(name));
        candidates << QStringLiteral("upper(trim(benennung)) like upper(?) escape '!'");
    }
    trvdb::Cursor v =
        queryRows(QStringLiteral("select data_id, benennung, sektion, wert from vendrixdatenpos"
                                 " where data_id in (%1) and stationkey = ? and (%2) order by datapos_id")
                      .arg(dataIn, candidates.join(QStringLiteral(" or "))),
                  names);
    for (; !v.eof(); v.moveNext()) {
        const QString name = v.text(2), section = v.text(3);
        for (std::size_t f = 0; f < fields.size(); ++f)
            if (sameName(name, QString::fromUtf8(fields[f].first)) &&
                sameName(section, QString::fromUtf8(fields[f].second)) && !r.header[f].contains(v.integer(1)))
                r.header[f].insert(v.integer(1), v.text(4));
    }
    if (!catalogueIds.isEmpty()) {
        trvdb::Cursor k = queryRows(QStringLiteral("select pruefkatalog_id from pruefkatalog"
                                                   " where pruefkatalog_id in (%1)")
                                        .arg(trvdb::valueMarks(catalogueIds.size())),
                                    paramsOf(catalogueIds));
        for (; !k.eof(); k.moveNext())
            r.catalogues.insert(k.integer(1));
    }
    if (!unitIds.isEmpty()) {
        trvdb::Cursor u =
            queryRows(QStringLiteral("select einheiten_id from einheiten where einheiten_id in (%1)")
                          .arg(trvdb::valueMarks(unitIds.size())),
                      paramsOf(unitIds));
        for (; !u.eof(); u.moveNext())
            r.units.insert(u.integer(1));
    }
    trvdb::Cursor w = queryRows(QStringLiteral("select artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone,"
                                               " evaluation from vorgabewerte where artikel_id in (%1)")
                                    .arg(gaugesIn),
                                paramsOf(gaugeIds));
    for (; !w.eof(); w.moveNext())
        r.kept.try_emplace({w.integer(1), w.integer(2), w.integer(3)},
                           KeptStep{w.integer(4), w.integer(5), w.integer(6)});
    return r;
}

} // namespace

int rangeRows() {
    return backend::file() ? 500 : 100;
}

bool rangeable(const StagedRow& row, const TransferInput& input, int genericKatalog) {
    if (input.generic || (input.importType != 1 && input.importType != 2)) return false;
    if (genericKatalog > 0 && row.pruefkatalog_id == genericKatalog) return false;
    return row.pm_id > 0 && roadOf(row, false) == Road::Known;
}

namespace {

// Every row of the try to book one at a time.
RangeOutcome allAlone(std::size_t rows) {
    return {0, std::vector<bool>(rows, true)};
}

// How the row the range ended before goes on.
enum class Apart { Alone, NextRange };

// The try itself, inside the range's group: the reads, which rows it takes, their statements, the commit.
RangeOutcome attemptRange(trvdb::TransactionGuard& guard, const std::vector<StagedRow>& rows,
                          const TransferInput& input, bool beside, searchops::JobSpan* span) {
    const int all = int(rows.size());
    if (guard.refused()) return allAlone(rows.size());
    const int format = input.importType;
    const RangeReads reads = readRange(rows, format);
    const Known known = [&](const char* table, const char*, int id) {
        if (qstrcmp(table, "pruefkatalog") == 0) return reads.catalogues.contains(id);
        if (qstrcmp(table, "einheiten") == 0) return reads.units.contains(id);
        return false; // a known gauge's row names no other
    };
    QHash<QString, int> verdicts, inspectors;
    // The row's header, or none where its own reads send it alone: a gauge
    // gone, another under its id, not external, a verdict the lab's format
    // does not know, a cause its booking names. The row's own booking then says so.
    const auto ownHeader = [&](const StagedRow& row) -> std::optional<ResultHeader> {
        const auto gauge = reads.gauges.constFind(row.pm_id);
        GaugeFound found;
        if (gauge != reads.gauges.cend())
            found = {true, schema::sameIdent(core().netdb, gauge->ident, row.pmidentnr), gauge->state,
                     gauge->ident};
        if (!gaugeRefusal(found).isEmpty()) return std::nullopt;
        bool verdictFailed = false;
        const ResultHeader h =
            labHeader([&](HeaderField f) { return reads.header[std::size_t(f)].value(row.data_id); },
                      [&](const QString& text) {
                          if (const auto it = verdicts.constFind(text); it != verdicts.cend()) return *it;
                          const std::optional<int> id = verdictTranslation(text, format);
                          if (!id) {
                              newids::throwIfQueryClashed();
                              verdictFailed = true;
                              return 0;
                          }
                          verdicts.insert(text, *id);
                          return *id;
                      });
        if (verdictFailed) return std::nullopt;
        if (!rowCauses(row, input, false, reads.results.value(row.data_id), h, known, stepName).isEmpty())
            return std::nullopt;
        return h;
    };
    const QString today = todayText();
    const QString user = databaseUser();
    int check = 0, cost = 0, order = 0;
    BookingWrites w;
    QList<int> booked;
    QSet<int> gauges;
    int taken = 0;
    Apart stop = Apart::Alone;
    for (; taken < all; ++taken) {
        const StagedRow& row = rows[std::size_t(taken)];
        // A gauge booked by a row before goes alone, as one its own reads send alone.
        if (gauges.contains(row.pm_id)) break;
        const std::optional<ResultHeader> own = ownHeader(row);
        if (!own) break;
        const ResultHeader& h = *own;
        const auto gauge = reads.gauges.constFind(row.pm_id);
        const std::vector<StagedResult> results = reads.results.value(row.data_id);
        // No inspector named: the database's own empty inspector (0). One the
        // database lacks is added once: a second new name waits for the next
        // range, which finds the first by the database's own comparison.
        int inspector = 0;
        if (!placeholder(h.pruefer)) {
            // As the lab meant the name: a hard space or a decomposed letter is no other inspector.
            const QString name = trvdb::labText(h.pruefer);
            auto it = inspectors.constFind(name);
            if (it == inspectors.cend()) {
                const NamedRows found =
                    rowsByName(QStringLiteral("pruefer"), {QStringLiteral("pruefer_id")},
                               QStringLiteral("name1"), name, QStringLiteral("pruefer_id"));
                if (found.failed) {
                    newids::throwIfQueryClashed();
                    break;
                }
                int id = 0;
                if (!found.empty()) {
                    id = found.integer(0);
                } else {
                    if (w.hasNewInspector()) {
                        stop = Apart::NextRange;
                        break;
                    }
                    id = newids::largestPlusOne("select max(pruefer_id) from pruefer");
                    w.inspector(name, id);
                }
                it = inspectors.insert(name, id);
            }
            inspector = *it;
        }
        if (check == 0) {
            check = newids::largestPlusOne("select max(vorgang_id) from vorgang");
            cost = newids::largestPlusOne("select max(kosten_id) from kosten");
            order = newids::largestPlusOne("select max(vendrix_id) from vendrix");
        }
        const int n = check + taken, k = cost + taken;
        gauges.insert(row.pm_id);
        booked << row.pm_id;
        journal::Entry e;
        e.artikelId = row.pm_id;
        e.altVorgangId = gauge->check;
        e.altVorgangartId = gauge->kind;
        e.altStatusId = gauge->state;
        e.altNextkal = gauge->due;
        e.altKalibvorgangid = gauge->certificateCheck;
        e.altKalibschein = gauge->certificate;
        e.neuVorgangId = n;
        e.neuVorgangartId = 8;
        e.neuStatusId = 1;
        w.journal(e);
        const BookedCheck booked{row, input, h, row.pm_id, inspector, n, k, order + taken, today, user};
        w.calibration(
            booked, results,
            [&](int catalogue, int step) -> std::optional<KeptStep> {
                const auto kept = reads.kept.find({row.pm_id, catalogue, step});
                if (kept == reads.kept.end()) return std::nullopt;
                return kept->second;
            },
            false);
    }
    // The rows after the range by the same reads: a row they send alone is
    // booked alone without the next range reading it again.
    std::vector<bool> after;
    if (taken < all) {
        // The row the range ended before goes alone, but for a second new
        // inspector, whose row the next range takes.
        after.push_back(taken == 0 || stop == Apart::Alone);
        QSet<int> seen = gauges;
        seen.insert(rows[std::size_t(taken)].pm_id);
        for (std::size_t i = std::size_t(taken) + 1; i < rows.size(); ++i) {
            const StagedRow& row = rows[i];
            after.push_back(seen.contains(row.pm_id) || !ownHeader(row));
            seen.insert(row.pm_id);
        }
    }
    if (taken == 0) return {0, after};
    const int kind = core().netdb;
    StatementGroup g(kind);
    w.addTo(g);
    trvdb::DbError error;
    bool stood = g.tryRun(&error);
    if (stood && core().metasearchtab) {
        // The gauges' index rows, read with the range's rows pending.
        StatementGroup index(kind);
        addMetasearchRowsOf(index, std::vector<int>(booked.begin(), booked.end()));
        stood = index.tryRun(&error);
    }
    if (stood && !(span && span->keeps() ? span->endStep(guard) : commitGroup(guard, beside))) {
        stood = false;
        error = guard.error();
    }
    if (stood) return {taken, after};
    // Another desk's work at the same moment: the range runs again.
    newids::throwIfRetrying(kind, error);
    // Each row alone then stands or falls in its own words.
    logLine(QStringLiteral("transfer of staged rows %1 to %2 rolled back together, each booked alone: %3")
                .arg(rows.front().data_id)
                .arg(rows[std::size_t(taken - 1)].data_id)
                .arg(error.message));
    std::vector<bool> alone(std::size_t(taken), true);
    alone.insert(alone.end(), after.begin(), after.end());
    return {0, alone};
}

} // namespace

RangeOutcome bookRange(const std::vector<StagedRow>& rows, const TransferInput& input,
                       searchops::JobSpan* span) {
    if (rows.empty()) return {};
    // A range is worth the hand-over on the file too: its reads and
    // statements go beside the loop, which they would hold for tens of ms.
    const std::shared_ptr<trvdb::Connection> beside = core().servingAnyThread(core().netdb);
    RangeOutcome out = allAlone(rows.size());
    trvdb::DbError last;
    try {
        // Clashing past the job's patience, the rows go alone: one row locks
        // less than a range, and a row that clashes too stops the run in its words.
        const bool stood =
            searchops::retryJobStep({"Übertragung nicht gespeichert", "Transfer not saved"}, [&] {
                last = {};
                try {
                    return wholeRow(beside, [&](trvdb::TransactionGuard& guard) {
                        out = attemptRange(guard, rows, input, beside != nullptr, span);
                        return out.booked > 0;
                    });
                } catch (const newids::Clash& clash) {
                    last = clash.error;
                    throw;
                }
            });
        // The other program kept the file all the job's patience: alone,
        // each row would only wait for it again.
        if (!stood && newids::otherProgramHeld(core().netdb, last)) throw searchops::StepLeft{last};
    } catch (const trvdb::NilObjectException&) {
        // A read that failed (a clash with another desk among them): each row
        // alone, which tries again and tells.
        out = allAlone(rows.size());
    }
    return out;
}

} // namespace vendrix::transferdetail
