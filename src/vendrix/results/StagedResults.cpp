#include "vendrix/results/StagedResults.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/ManyRows.h"
#include "core/StatementGroup.h"
#include "db/Marks.h"
#include "db/NilObject.h"
#include "search/ops/GiveWay.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/MasterData.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace vendrix {

namespace {

// Sections and names repeat from row to row and from step to step: each
// text is keyed by the one rule for names once.
QString keyOf(const QString& text) {
    thread_local QHash<QString, QString> keys;
    if (const auto at = keys.constFind(text); at != keys.cend()) return *at;
    if (keys.size() >= 4096) keys.clear();
    return *keys.insert(text, nameKey(text));
}

// A step's name as a lab may also have written it: signs around it
// ("*Sichtprüfung") and ue, oe, ae, ss for ü, ö, ä, ß ("Sichtpruefung") aside.
// Asked only where no name is the step's as written.
QString looseKeyOf(const QString& text) {
    thread_local QHash<QString, QString> keys;
    if (const auto at = keys.constFind(text); at != keys.cend()) return *at;
    if (keys.size() >= 4096) keys.clear();
    QString k = keyOf(text);
    qsizetype from = 0, to = k.size();
    while (from < to && !k[from].isLetterOrNumber())
        ++from;
    while (to > from && !k[to - 1].isLetterOrNumber())
        --to;
    QString out;
    out.reserve(to - from + 4);
    for (qsizetype i = from; i < to; ++i) {
        const QChar c = k[i];
        if (c == QChar(0xFC))
            out += QLatin1String("ue");
        else if (c == QChar(0xF6))
            out += QLatin1String("oe");
        else if (c == QChar(0xE4))
            out += QLatin1String("ae");
        else if (c == QChar(0xDF))
            out += QLatin1String("ss");
        else
            out += c;
    }
    return *keys.insert(text, out);
}

// The staged values of one staged row, in the order they were staged.
struct StagedValue {
    QString name, value, section;
};
// With the first value of each section and of each name in a section, as
// the positions ask for them again and again.
struct RowValues {
    std::vector<StagedValue> all;
    QHash<QString, int> sections;
    QHash<std::pair<QString, QString>, int> named;
    QHash<std::pair<QString, QString>, int> loose; // by looseKeyOf the name

    void clear() {
        all.clear();
        sections.clear();
        named.clear();
        loose.clear();
    }
    void add(StagedValue v) {
        const int at = static_cast<int>(all.size());
        // Sections and names found by the one rule for names.
        const QString section = keyOf(v.section);
        if (!sections.contains(section)) sections.insert(section, at);
        auto key = std::pair(section, keyOf(v.name));
        if (!named.contains(key)) named.insert(key, at);
        auto looseKey = std::pair(section, looseKeyOf(v.name));
        if (!loose.contains(looseKey)) loose.insert(looseKey, at);
        all.push_back(std::move(v));
    }
};

// False when the query failed (logged).
bool readRowValues(int dataId, RowValues& out) {
    out.clear();
    trvdb::Cursor cur =
        core().SQLSELEKT(QStringLiteral("select benennung, wert, sektion from vendrixdatenpos"
                                        " where data_id = ? and stationkey = ? order by datapos_id"),
                         core().netdb, {dataId, core().stationkey});
    if (cur.isNil()) {
        logLine(QStringLiteral("staged values of %1: query failed").arg(dataId));
        return false;
    }
    for (; !cur.eof(); cur.moveNext())
        out.add({cur.text(1), cur.text(2), cur.text(3)});
    return true;
}

// The section by its name, else (MarkerFallback) the section of the first
// value equal to it; then the first value of that name there.
QString resolve(const RowValues& values, const QString& name, const QString& section, SectionLookup how,
                const QString& noneText) {
    QString found = section;
    if (!values.sections.contains(keyOf(section))) {
        if (how == SectionLookup::NameOnly) return noneText;
        const StagedValue* marker = nullptr;
        for (const StagedValue& v : values.all)
            if (v.value == section) {
                marker = &v;
                break;
            }
        if (!marker) return noneText;
        found = marker->section;
    }
    const auto at = values.named.constFind(std::pair(keyOf(found), keyOf(name)));
    if (at != values.named.cend()) return values.all[static_cast<std::size_t>(*at)].value;
    if (name.isEmpty()) return QString();
    const auto loose = values.loose.constFind(std::pair(keyOf(found), looseKeyOf(name)));
    return loose == values.loose.cend() ? QString() : values.all[static_cast<std::size_t>(*loose)].value;
}

// A reference "name@section": split at the first "@"; without one, the
// whole text is the section.
std::pair<QString, QString> splitReference(const QString& ref) {
    const qsizetype at = ref.indexOf(QLatin1Char('@'));
    if (at < 0) return {QString(), ref};
    return {ref.left(at), ref.mid(at + 1)};
}

struct Position {
    int pruefpos = 0;
    int unit = 0;
    QString mark, code;
    std::pair<QString, QString> refs[5]; // S, I, O, U, M: name and section
};

// The gauge's stored uncertainty of one position.
struct StoredMu {
    int mu = 0, ezone = 0, evaluation = 0;
};

// The first stored row per position of the gauge and catalogue; false when
// the query failed.
bool readStoredMu(int gaugeId, int catalogueId, QHash<int, StoredMu>& out) {
    out.clear();
    if (gaugeId <= 0) return true;
    trvdb::Cursor cur =
        core().SQLSELEKT(QStringLiteral("select pruefpos_id, mu, ezone, evaluation from vorgabewerte"
                                        " where artikel_id = ? and pruefkatalog_id = ?"),
                         core().netdb, {gaugeId, catalogueId});
    if (cur.isNil()) return false;
    for (; !cur.eof(); cur.moveNext()) {
        const int pos = cur.integer(1);
        if (!out.contains(pos)) out.insert(pos, {cur.integer(2), cur.integer(3), cur.integer(4)});
    }
    return true;
}

struct StagedRow {
    int dataId = 0, gaugeId = 0, catalogueId = 0;
    QString ident;
};

// The staged values of several rows in one read, each row's in the order it
// staged them; false when the query failed.
bool readRowValues(const std::vector<StagedRow>& rows, QHash<int, RowValues>& out, const StagedRead& read) {
    out.clear();
    trvdb::Params params{core().stationkey};
    for (const StagedRow& r : rows)
        params << r.dataId;
    trvdb::Cursor cur = read(
        QStringLiteral("select data_id, benennung, wert, sektion from vendrixdatenpos where stationkey = ?"
                       " and data_id in (%1) order by data_id, datapos_id")
            .arg(trvdb::valueMarks(qsizetype(rows.size()))),
        params);
    if (cur.isNil()) return false;
    for (; !cur.eof(); cur.moveNext())
        out[cur.integer(1)].add({cur.text(2), cur.text(3), cur.text(4)});
    return true;
}

// The gauges' stored uncertainties of several rows in one read, by gauge and
// catalogue, the first stored row per position; false when the query failed.
bool readStoredMu(const std::vector<StagedRow>& rows, QHash<std::pair<int, int>, QHash<int, StoredMu>>& out,
                  const StagedRead& read) {
    out.clear();
    QSet<std::pair<int, int>> wanted;
    QList<int> gauges;
    for (const StagedRow& r : rows)
        if (r.gaugeId > 0) {
            if (!gauges.contains(r.gaugeId)) gauges << r.gaugeId;
            wanted.insert({r.gaugeId, r.catalogueId});
        }
    if (gauges.isEmpty()) return true;
    trvdb::Params params;
    for (int id : gauges)
        params << id;
    trvdb::Cursor cur =
        read(QStringLiteral("select artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone, evaluation"
                            " from vorgabewerte where artikel_id in (%1)")
                 .arg(trvdb::valueMarks(gauges.size())),
             params);
    if (cur.isNil()) return false;
    for (; !cur.eof(); cur.moveNext()) {
        const std::pair<int, int> of{cur.integer(1), cur.integer(2)};
        if (!wanted.contains(of)) continue;
        QHash<int, StoredMu>& stored = out[of];
        const int pos = cur.integer(3);
        if (!stored.contains(pos)) stored.insert(pos, {cur.integer(4), cur.integer(5), cur.integer(6)});
    }
    return true;
}

QString nilCursor(const BuildPlan& plan, int query) {
    const QString label = plan.dataId != 0 ? (query == 1 ? QStringLiteral("TestCreatePreVorgang_0")
                                                         : QStringLiteral("testCreatePreVorgang_2"))
                          : plan.imptype == 2
                              ? QStringLiteral("ClassPMVLoadXferdata.CreatePreVorgang_%1").arg(query)
                              : QStringLiteral("ClassDCBLoadXferdata.CreatePreVorgang_%1").arg(query);
    return QStringLiteral("Error %1: Nil cursor").arg(label);
}

QString notReadyLine(int rows, int steps) {
    if (core().sprachversion == 0)
        return QStringLiteral(
                   "Nicht bereit zur Übertragung: %1 Prüfmittel mit %2 Prüfschritten ohne gültige Werte"
                   " (fehlender Wert oder unbekannter Toleranzcode).")
            .arg(rows)
            .arg(steps);
    return QStringLiteral("Not ready for transfer: %1 gauge%2 with %3 test step%4 without valid values"
                          " (missing value or unknown tolerance code).")
        .arg(rows)
        .arg(rows == 1 ? QString() : QStringLiteral("s"))
        .arg(steps)
        .arg(steps == 1 ? QString() : QStringLiteral("s"));
}

constexpr int InsertChunk = 40;
// Rows sent and committed together: a commit per row costs a disk sync each.
constexpr std::size_t RowsPerCommit = 50;
// A row whose catalogue has no positions only loses its old results: that
// many of them go in one commit.
constexpr std::size_t NoResultRowsPerCommit = 1000;
const QStringList ResultColumns =
    QStringLiteral("data_id, artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id,"
                   " sollwert, istwert, ot, ut, mark, mu, ezone, evaluation,"
                   " hinweistext, stationkey")
        .split(QStringLiteral(", "));

// A whole value binds as an integer, a half (cxy) as a double.
QVariant number(double v) {
    const double whole = std::floor(v);
    if (whole == v && std::fabs(v) < 9e15) return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(v));
    return v;
}

class Builder {
  public:
    explicit Builder(const BuildPlan& plan) : spec_(plan) {}

    BuildOutcome run(const std::function<void()>& giveWay) {
        BuildOutcome out;
        const int kind = core().netdb;
        if (!core().connectionFor(kind)) {
            out.message = nilCursor(spec_, 1);
            return out;
        }
        std::vector<StagedRow> rows;
        QList<int> clear;
        giveWay_ = giveWay;
        if (!readRows(rows, clear)) {
            out.message = nilCursor(spec_, 1);
            return out;
        }
        // Results of own rows that have no catalogue now go first.
        if (!clearRows(kind, clear, out, giveWay)) return out;
        // The rows of one commit have their staged values and stored
        // uncertainties read together, when the first of them needs them.
        std::size_t readUntil = 0;
        QHash<int, RowValues> values;
        QHash<std::pair<int, int>, QHash<int, StoredMu>> stored;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const StagedRow& row = rows[i];
            const std::vector<Position>* positions = positionsOf(row.catalogueId);
            // A failed read ends the build; the rows formed before it are kept.
            auto stop = [&](const QString& why) {
                if (flush(kind, out)) out.message = why;
                return out;
            };
            if (!positions) return stop(nilCursor(spec_, 2));
            if (i >= readUntil) {
                const std::size_t until = std::min(rows.size(), i + RowsPerCommit);
                // Only the rows that form results read their values.
                std::vector<StagedRow> batch;
                for (std::size_t k = i; k < until; ++k)
                    if (formsResults(rows[k].catalogueId)) batch.push_back(rows[k]);
                values.clear();
                stored.clear();
                if (!batch.empty()) {
                    const BatchRead got = readBatch(batch, values, stored);
                    if (got == BatchRead::NoValues) {
                        logLine(QStringLiteral("staged values of %1 rows from %2: query failed")
                                    .arg(batch.size())
                                    .arg(batch.front().dataId));
                        return stop(QStringLiteral("DEBUG Readvalueinsection: %1")
                                        .arg(deEn("Sie haben versucht, auf ein Nil-Objekt zuzugreifen!",
                                                  "You tried to reach a nil object!")));
                    }
                    if (got == BatchRead::NoStoredMu)
                        return stop(QStringLiteral("Error ClassTransferData.updateMU: Nil cursor"));
                }
                readUntil = until;
            }
            values_ = values.value(row.dataId);
            if (spec_.copyGaugeMu) stored_ = stored.value({row.gaugeId, row.catalogueId});
            std::optional<Verdict> verdict;
            if (isGeneric(row.catalogueId)) {
                verdict = verdictOfRow();
                if (verdict->id < 0) return stop(nilCursor(spec_, 2));
            }
            Pending p{row, {}, 0};
            addInserts(p.values, row, *positions, p.flagged, verdict);
            if (!p.values.empty()) ++pendingWithResults_;
            pending_.push_back(std::move(p));
            if ((pendingWithResults_ >= RowsPerCommit || pending_.size() >= NoResultRowsPerCommit) &&
                !flush(kind, out))
                return out;
            if (giveWay) giveWay();
        }
        if (!flush(kind, out)) return out;
        out.completed = true;
        if (out.flaggedSteps > 0) out.message = notReadyLine(out.notReadyRows, out.flaggedSteps);
        return out;
    }

  private:
    enum class BatchRead { Read, NoValues, NoStoredMu };
    // The staged values and stored uncertainties of the rows of one commit:
    // beside the window's loop when the caller lets it turn, as they take a
    // while on a busy disk.
    BatchRead readBatch(const std::vector<StagedRow>& batch, QHash<int, RowValues>& values,
                        QHash<std::pair<int, int>, QHash<int, StoredMu>>& stored) {
        BatchRead got = BatchRead::Read;
        const bool copyMu = spec_.copyGaugeMu;
        const auto reads = [&](const StagedRead& read) {
            if (!readRowValues(batch, values, read))
                got = BatchRead::NoValues;
            else if (copyMu && !readStoredMu(batch, stored, read))
                got = BatchRead::NoStoredMu;
        };
        if (giveWay_)
            searchops::readBesideTheLoop(reads);
        else
            reads([](const QString& sql, const trvdb::Params& params) {
                return core().SQLSELEKT(sql, core().netdb, params);
            });
        return got;
    }

    // A row's results, read and formed but not yet sent: the values of
    // each of its inserted rows.
    struct Pending {
        StagedRow row;
        std::vector<trvdb::Params> values;
        int flagged = 0;
    };

    // The rows' old results go and their new ones go in: one delete, and
    // inserts of many rows.
    static void addStatements(const Pending* from, const Pending* to, StatementGroup& g) {
        trvdb::Params ids{core().stationkey};
        for (const Pending* p = from; p != to; ++p)
            ids << p->row.dataId;
        g.add(QStringLiteral("delete from vendrixvorgang where stationkey = ? and data_id in (%1)")
                  .arg(trvdb::valueMarks(ids.size() - 1)),
              ids);
        ManyRows inserts(QStringLiteral("vendrixvorgang"), ResultColumns, InsertChunk);
        for (const Pending* p = from; p != to; ++p)
            for (const trvdb::Params& v : p->values)
                inserts.add(v);
        inserts.addTo(g);
    }

    // Sends the pending rows in one group and commits (no giving way in
    // between, so nothing else can commit or roll back part of it). When the
    // group is refused, the rows go again one by one, so the rows before the
    // refused one stand and it keeps its old results.
    bool flush(int kind, BuildOutcome& out) {
        if (pending_.empty()) return true;
        pendingWithResults_ = 0;
        auto count = [&out](const Pending& p) {
            ++out.rows;
            out.flaggedSteps += p.flagged;
            if (p.flagged > 0) ++out.notReadyRows;
        };
        StatementGroup all(kind);
        // A row of an id already in the run starts a run of its own: its
        // delete takes the results written before it, as it would alone.
        const Pending* run = pending_.data();
        QSet<int> inRun;
        for (const Pending& p : pending_) {
            if (inRun.contains(p.row.dataId)) {
                addStatements(run, &p, all);
                run = &p;
                inRun.clear();
            }
            inRun.insert(p.row.dataId);
        }
        addStatements(run, pending_.data() + pending_.size(), all);
        trvdb::DbError error;
        if (send(kind, all, &error)) {
            for (const Pending& p : pending_)
                count(p);
            pending_.clear();
            return true;
        }
        for (const Pending& p : pending_) {
            StatementGroup one(kind);
            addStatements(&p, &p + 1, one);
            if (!send(kind, one, &error)) {
                logLine(QStringLiteral("staged results of %1: %2").arg(p.row.dataId).arg(error.message));
                out.message = deEn("Die Prüfergebnisse von %1 konnten nicht gespeichert werden: %2",
                                   "The staged results of %1 could not be stored: %2")
                                  .arg(p.row.ident.isEmpty() ? QString::number(p.row.dataId) : p.row.ident,
                                       refusalOfStagedWork(error));
                pending_.clear();
                return false;
            }
            count(p);
        }
        pending_.clear();
        return true;
    }

    // A group of rows and its commit take a server a while: when the
    // caller lets the window turn, they go in beside it, the connection held
    // throughout so that nothing else lands inside the group.
    bool send(int kind, StatementGroup& group, trvdb::DbError* error) {
        const std::shared_ptr<trvdb::Connection> kept = core().servingAnyThread(kind);
        if (!giveWay_ || !kept) return group.tryRun(error);
        bool stood = false;
        controls::runBeside([&] { kept->holdWhile([&] { stood = group.tryRun(error); }); });
        return stood;
    }

    // The own rows with a catalogue, to build; the ids of the others (and
    // of the one asked for when it is gone), whose results go.
    bool readRows(std::vector<StagedRow>& rows, QList<int>& clear) {
        const QString head = QStringLiteral(
            "select data_id, pm_id, pruefkatalog_id, pmidentnr from vendrixdaten where stationkey = ?");
        const QString all = head + QStringLiteral(" order by data_id");
        trvdb::Cursor cur;
        if (spec_.dataId != 0)
            cur = core().SQLSELEKT(head + QStringLiteral(" and data_id = ?"), core().netdb,
                                   {core().stationkey, spec_.dataId});
        else if (giveWay_)
            // The whole list is read beside the window when the caller lets it turn.
            cur = core().SQLSELEKTAway(all, {core().stationkey});
        else
            cur = core().SQLSELEKT(all, core().netdb, {core().stationkey});
        if (cur.isNil()) return false;
        for (; !cur.eof(); cur.moveNext()) {
            if (cur.integer(3) > 0)
                rows.push_back({cur.integer(1), cur.integer(2), cur.integer(3), cur.text(4)});
            else
                clear << cur.integer(1);
            if (giveWay_) giveWay_();
        }
        if (spec_.dataId != 0 && rows.empty() && clear.isEmpty()) clear << spec_.dataId;
        return true;
    }

    // Results of rows that have no catalogue now, a few hundred rows per
    // statement, a few statements per commit.
    bool clearRows(int kind, const QList<int>& ids, BuildOutcome& out, const std::function<void()>& giveWay) {
        constexpr qsizetype Chunk = 200;
        constexpr qsizetype PerCommit = qsizetype(NoResultRowsPerCommit);
        for (qsizetype from = 0; from < ids.size(); from += PerCommit) {
            StatementGroup group(kind);
            for (qsizetype at = from; at < std::min(ids.size(), from + PerCommit); at += Chunk) {
                const QList<int> part = ids.mid(at, Chunk);
                trvdb::Params params{core().stationkey};
                for (int id : part)
                    params << id;
                group.add(
                    QStringLiteral("delete from vendrixvorgang where stationkey = ? and data_id in (%1)")
                        .arg(trvdb::valueMarks(part.size())),
                    params);
            }
            trvdb::DbError error;
            if (!send(kind, group, &error)) {
                logLine(QStringLiteral("staged results: clearing failed: %1").arg(error.message));
                out.message = deEn("Die Prüfergebnisse konnten nicht erstellt werden: %1",
                                   "The staged results could not be built: %1")
                                  .arg(refusalOfStagedWork(error));
                return false;
            }
            if (giveWay) giveWay();
        }
        return true;
    }

    // The lab's verdict of the row in values_, as the transfer reads and
    // translates it; id -1 when the translation could not be read.
    struct Verdict {
        QString text;
        int id = 0;
    };
    Verdict verdictOfRow() {
        const bool deca = spec_.imptype != 2;
        Verdict v;
        v.text = resolve(values_, QString::fromUtf8(deca ? "Prüfentscheid" : "Pruefentscheid"),
                         QLatin1String(deca ? "MESSDATEN" : "KALDATEN1"), SectionLookup::NameOnly, QString());
        const auto known = verdicts_.constFind(v.text);
        if (known != verdicts_.cend()) {
            v.id = *known;
            return v;
        }
        const std::optional<int> id = verdictTranslation(v.text, spec_.imptype);
        if (!id) {
            v.id = -1;
            return v;
        }
        v.id = *id;
        verdicts_.insert(v.text, v.id);
        return v;
    }

    // Whether a row of the catalogue forms results from its values: one with
    // positions, and the generic one (its verdict is one of the values). A
    // catalogue whose positions could not be read fails at its row.
    bool formsResults(int catalogueId) {
        if (isGeneric(catalogueId)) return true;
        const std::vector<Position>* positions = positionsOf(catalogueId);
        return !positions || !positions->empty();
    }

    bool isGeneric(int catalogueId) {
        if (!generic_) generic_ = genericCatalogue();
        return generic_->katalog > 0 && catalogueId == generic_->katalog;
    }

    // Positions of a catalogue for the import type, read once per build;
    // null when the query failed. The generic catalogue's one position
    // serves every import type.
    const std::vector<Position>* positionsOf(int catalogueId) {
        auto it = positions_.find(catalogueId);
        if (it != positions_.end()) return &it.value();
        if (isGeneric(catalogueId)) {
            std::vector<Position> one;
            if (generic_->position > 0) {
                Position p;
                p.pruefpos = generic_->position;
                p.mark = QStringLiteral("X");
                one.push_back(p);
            }
            return &positions_.insert(catalogueId, one).value();
        }
        trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select pruefpos_id, external_unit, mark, external_0, external_soll, external_ist,"
                           " external_ot, external_ut, mu from pruefkatalogpos_extern"
                           " where pruefkatalog_id = ? and imptype_id = ? order by pos, pruefpos_id"),
            core().netdb, {catalogueId, spec_.imptype});
        if (cur.isNil()) return nullptr;
        std::vector<Position> list;
        for (; !cur.eof(); cur.moveNext()) {
            Position p;
            p.pruefpos = cur.integer(1);
            p.unit = cur.integer(2);
            p.mark = cur.text(3);
            p.code = cur.text(4);
            for (int k = 0; k < 5; ++k)
                p.refs[k] = splitReference(cur.text(5 + k));
            list.push_back(p);
        }
        return &positions_.insert(catalogueId, list).value();
    }

    // The name of a step's unit, read once per build; empty when unknown.
    QString unitName(int id) {
        const auto known = units_.constFind(id);
        if (known != units_.cend()) return *known;
        trvdb::Cursor cur = core().SQLSELEKT(
            QStringLiteral("select benennung1 from einheiten where einheiten_id = ?"), core().netdb, {id});
        const QString name = cur.isNil() || cur.eof() ? QString() : cur.text(1);
        units_.insert(id, name);
        return name;
    }

    void addInserts(std::vector<trvdb::Params>& rows, const StagedRow& row,
                    const std::vector<Position>& positions, int& flagged,
                    const std::optional<Verdict>& verdict) {
        for (const Position& p : positions) {
            CodedInput in;
            in.mark = p.mark;
            in.code = p.code;
            in.unit = unitName(p.unit);
            QString* texts[5] = {&in.S, &in.I, &in.O, &in.U, &in.M};
            for (int k = 0; k < 5; ++k) {
                const auto& [name, section] = p.refs[k];
                *texts[k] = resolve(values_, name, section, spec_.lookup, spec_.noneText);
                in.names[k] = name;
            }
            const CodedResult r = codePosition(in);
            QVariant unit, soll, ist, ot, ut, mark, mu, ezone, evaluation, hint;
            if (verdict) {
                // The generic position is marked by the lab's verdict; one
                // that is not translated waits, named, for a translation.
                const QString m = genericMark(verdict->text, verdict->id);
                if (!m.isEmpty()) {
                    mark = m;
                } else {
                    ++flagged;
                    hint = deEn("Prüfentscheid „%1“ ohne Übersetzung", "Verdict \"%1\" not translated")
                               .arg(verdict->text);
                }
            } else if (r.attribute) {
                if (r.ok) {
                    mark = r.attributeText;
                } else {
                    ++flagged;
                    hint = r.flag;
                }
            } else {
                unit = p.unit;
                if (r.ok) {
                    soll = number(r.sollwert);
                    ist = number(r.istwert);
                    ot = number(r.ot);
                    ut = number(r.ut);
                    if (spec_.writeMu && r.muGiven) mu = number(r.mu);
                } else {
                    ++flagged;
                    hint = r.flag;
                }
            }
            if (spec_.copyGaugeMu) {
                const auto s = stored_.constFind(p.pruefpos);
                if (s != stored_.cend() && s->mu > 0) {
                    mu = s->mu;
                    ezone = s->ezone;
                    evaluation = s->evaluation;
                }
            }
            rows.push_back({row.dataId, row.gaugeId, row.catalogueId, p.pruefpos, unit, soll, ist, ot, ut,
                            mark, mu, ezone, evaluation, hint, core().stationkey});
        }
    }

    const BuildPlan& spec_;
    std::function<void()> giveWay_;
    std::optional<GenericCatalogue> generic_;
    QHash<QString, int> verdicts_;
    QHash<int, std::vector<Position>> positions_;
    QHash<int, QString> units_;
    RowValues values_;
    QHash<int, StoredMu> stored_;
    std::vector<Pending> pending_;
    std::size_t pendingWithResults_ = 0; // of pending_
};

} // namespace

QString ReadValuesinSections(int dataId, const QString& name, const QString& section, SectionLookup how,
                             const QString& noneText) {
    RowValues values;
    if (!readRowValues(dataId, values)) return QString();
    return resolve(values, name, section, how, noneText);
}

BuildOutcome CreatePreVorgang(const BuildPlan& plan, const std::function<void()>& giveWay) {
    try {
        return Builder(plan).run(giveWay);
    } catch (const trvdb::NilObjectException& e) {
        logLine(QStringLiteral("CreatePreVorgang: %1").arg(QString::fromUtf8(e.what())));
        BuildOutcome out;
        out.message = QStringLiteral("DEBUG ClassDCBLoadXferdata.CreatePreVorgang: %1")
                          .arg(deEn("Sie haben versucht, auf ein Nil-Objekt zuzugreifen!",
                                    "You tried to reach a nil object!"));
        return out;
    }
}

bool testCreatePreVorgang(int dataId, int importType) {
    if (importType != 1 && importType != 2) return true;
    BuildPlan plan;
    plan.imptype = importType;
    plan.dataId = dataId;
    plan.writeMu = true;
    plan.copyGaugeMu = false;
    const BuildOutcome out = CreatePreVorgang(plan);
    if (!out.completed) {
        controls::msgBox(out.message);
        return false;
    }
    if (out.flaggedSteps > 0) logLine(out.message);
    return true;
}

bool UpdateMU(int dataId) {
    const int kind = core().netdb;
    trvdb::Cursor row = core().SQLSELEKT(
        QStringLiteral(
            "select pm_id, pruefkatalog_id from vendrixdaten where data_id = ? and stationkey = ?"),
        kind, {dataId, core().stationkey});
    if (row.isNil()) {
        logLine(QStringLiteral("UpdateMU: staged row query failed"));
        return false;
    }
    if (row.eof()) return true;
    QHash<int, StoredMu> stored;
    if (!readStoredMu(row.integer(1), row.integer(2), stored)) {
        controls::msgBox(QStringLiteral("Error ClassTransferData.updateMU: Nil cursor"));
        return false;
    }
    StatementGroup group(kind);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (it->mu > 0)
            group.add(QStringLiteral("update vendrixvorgang set mu = ?, ezone = ?, evaluation = ?"
                                     " where data_id = ? and pruefpos_id = ? and stationkey = ?"),
                      {it->mu, it->ezone, it->evaluation, dataId, it.key(), core().stationkey});
    if (group.empty()) return true;
    return group.run();
}

int countFlaggedSteps(int dataId) {
    trvdb::Cursor cur =
        core().SQLSELEKT(QStringLiteral("select count(*) from vendrixvorgang where data_id = ?"
                                        " and stationkey = ? and %1")
                             .arg(QLatin1String(FlaggedStepCondition)),
                         core().netdb, {dataId, core().stationkey});
    if (cur.isNil() || cur.eof()) return -1;
    return cur.integer(1);
}

QString missingValueText(const QString& step, const QString& hint) {
    // A value that is there but too large for the database is not missing.
    const bool tooLarge = hint.startsWith(QString::fromUtf8("Zahlenwert zu groß")) ||
                          hint.startsWith(QLatin1String("Number too large"));
    const QString text = core().sprachversion == 0
                             ? QString::fromUtf8(tooLarge ? "Wert zu groß im Prüfschritt „%1“"
                                                          : "Wert fehlt im Prüfschritt „%1“")
                                   .arg(step)
                             : QString::fromLatin1(tooLarge ? "value too large in step \"%1\""
                                                            : "value missing in step \"%1\"")
                                   .arg(step);
    return hint.isEmpty() ? text : text + QStringLiteral(" (%1)").arg(hint);
}

std::optional<std::vector<NotReadyStep>> notReadySteps() {
    trvdb::Cursor cur = core().SQLSELEKT(
        QStringLiteral("select vendrixdaten.data_id, vendrixdaten.pmidentnr, vendrixvorgang.pruefpos_id,"
                       " (select min(benennung1) from pruefpos_extern"
                       " where pruefpos_extern.pruefpos_id = vendrixvorgang.pruefpos_id),"
                       " vendrixvorgang.hinweistext from vendrixvorgang, vendrixdaten"
                       " where vendrixvorgang.data_id = vendrixdaten.data_id"
                       " and vendrixvorgang.stationkey = ? and vendrixdaten.stationkey = ? and %1"
                       " order by vendrixdaten.data_id, vendrixvorgang.pruefpos_id")
            .arg(QString::fromLatin1(FlaggedStepCondition)
                     .replace(QLatin1String("mark"), QLatin1String("vendrixvorgang.mark"))
                     .replace(QLatin1String("sollwert"), QLatin1String("vendrixvorgang.sollwert"))),
        core().netdb, {core().stationkey, core().stationkey});
    if (cur.isNil()) return std::nullopt;
    std::vector<NotReadyStep> steps;
    for (; !cur.eof(); cur.moveNext()) {
        NotReadyStep s;
        s.dataId = cur.integer(1);
        s.ident = cur.text(2);
        s.step = cur.text(4).isEmpty() ? cur.text(3) : cur.text(4);
        s.hint = cur.text(5);
        steps.push_back(s);
    }
    return steps;
}

} // namespace vendrix
