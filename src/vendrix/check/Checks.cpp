#include "vendrix/check/Checks.h"
#include "core/Backend.h"
#include "db/Connection.h"
#include "db/LabText.h"
#include "vendrix/check/StagedRowWriter.h"

#include "controls/Dialogs.h"
#include "controls/Job.h"
#include "core/Boxes.h"
#include "core/Core.h"
#include "core/Log.h"
#include "core/Schema.h"
#include "db/LabText.h"
#include "db/NilObject.h"
#include "vendrix/app/Application.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QSet>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <optional>
#include <vector>

namespace vendrix {

int settledInterval(int gauge, int listed, int type, int typeByName, int staged) {
    if (gauge > 0) return gauge;
    if (listed > 0) return listed;
    for (int candidate : {type, typeByName, staged})
        if (candidate > 0) return candidate;
    return 12;
}

namespace {

using trvdb::Cursor;
using trvdb::textToInt;

// A gauge by its ident, compared as everywhere else in the program (and by
// the ident's own index).
QString gauge() {
    return schema::identEquals(core().netdb);
}

// What follows a query that gave no cursor: the row is left and the pass goes
// on with the next one; the row goes on without the value; or the check ends.
enum class Then { SkipRow, GoOn, End };

// The check ends here; the report has been shown.
struct CheckEnds {
    QString why;    // shown, when not empty
    QString reason; // for the caller, when nothing is shown
};

// One staged row as the list was loaded from it, and the values the passes
// hand each other through the list's hidden cells.
struct Row {
    int dataId = 0;
    QString ident;
    int typeCell = 0;     // pmtyp_id
    int intervalCell = 0; // intervall
    int externCell = 0;   // extern
    int statusCell = 0;   // status_id
    int typeByNameInterval = 0;
    QString catalogueCell; // pruefkatalogtext
};

QString prefixOf(CheckVariant v) {
    switch (v) {
    case CheckVariant::Pruefen:
        return QStringLiteral("CheckForErrors1");
    case CheckVariant::StatusPruefen:
        return QStringLiteral("CheckForErrors");
    case CheckVariant::Decabase:
        return QStringLiteral("ClassDCBLoadXferdata.CheckForErrors");
    case CheckVariant::Prokal:
        return QStringLiteral("ClassPMVLoadXferdata.CheckForErrors");
    }
    return {};
}

QString nilObjectText(CheckVariant v) {
    return QStringLiteral("DEBUG %1: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!").arg(prefixOf(v));
}

// Section and name of a staged value by the loaded file's format; empty for
// a format without them (any staged value of the row then answers).
struct StagedName {
    QString section, name;
    QString key; // both in one, for the values read of it
    static StagedName of(const QString& section, const QString& name) {
        return {section, name, section + QLatin1Char('\n') + name};
    }
};
// Whether the value a cursor stands on (its section and name after the
// value, at `value`) is the one asked for: a staged key is found by the one
// rule for names on every back-end. A format without them takes any.
bool isStaged(const Cursor& c, const StagedName& which, int value = 2) {
    return which.section.isEmpty() ||
           (sameName(c.text(value + 1), which.section) && sameName(c.text(value + 2), which.name));
}
// Each row asks them: made once.
const StagedName& intervalValue(int importType) {
    static const StagedName decabase =
        StagedName::of(QStringLiteral("STAMMDATEN"), QString::fromUtf8("Prüfintervall"));
    static const StagedName prokal =
        StagedName::of(QStringLiteral("PMSTAMMM"), QStringLiteral("Einsatzzeit"));
    static const StagedName none = StagedName::of({}, {});
    return importType == 1 ? decabase : importType == 2 ? prokal : none;
}
const StagedName& nameValue(int importType) {
    static const StagedName decabase =
        StagedName::of(QStringLiteral("STAMMDATEN"), QStringLiteral("Benennung"));
    static const StagedName prokal = StagedName::of(QStringLiteral("PMSTAMM"), QStringLiteral("PM_Name"));
    static const StagedName none = StagedName::of({}, {});
    return importType == 1 ? decabase : importType == 2 ? prokal : none;
}

// The rows a per-row query about a staged row's ident gives: each row's
// fields (from 1) as numbers, and as texts where the pass reads them so.
// Room inside for what a pass reads of a gauge (nine numbers, two texts)
// and for an ident's one gauge: ten thousand rows make no allocation each.
struct Hit {
    QVarLengthArray<QString, 2> texts;
    QVarLengthArray<int, 9> numbers;
    QString text(int field) const { return texts.at(field - 1); }
    int integer(int field) const { return numbers[field - 1]; }
};
using Hits = QVarLengthArray<Hit, 1>;

// A pass's query about each row's ident, asked for every staged row at once:
// the staged rows joined with the gauges of their ident. Per ident its rows
// by gauge id, as the row's own query gives them (the index of the ident
// lists a gauge's rows by id).
class PerIdent {
  public:
    // `count` columns (of the row's query, the gauge's table named artikel)
    // and the tables joined to the gauge's, if any.
    // `texts`: whether the pass reads the fields as texts too (ten thousand
    // rows' texts are as many strings to make).
    PerIdent(const QString& columns, int count, const QString& joins = {}, bool texts = true)
        : PerIdent(columns, count, joins, texts ? ~quint32(0) : quint32(0)) {}
    PerIdent(const QString& columns, int count, const QString& joins, quint32 textFields)
        : columns_(columns), joins_(joins), count_(count), texts_(textFields) {}
    // Fields taken from another read's: `count` of them, `textFields` of them also as texts.
    PerIdent(int count, quint32 textFields) : count_(count), texts_(textFields) {}
    // A part of one wider read: of each ident's rows those whose field
    // `present` is 1 (every row for 0), `into`'s count of fields from `from` on.
    struct Part {
        PerIdent* into;
        int present, from;
    };
    // Reads this one's columns once for all the parts, beside the window when
    // it may turn; a part stays unread when the read fails, and each row
    // asks its own query. Given the idents of rows not staged yet, the
    // gauges of those.
    void readInto(const std::vector<Part>& parts, const std::function<void()>& giveWay,
                  const QStringList* planned);
    // The ident's rows; null when the row must ask for itself.
    const Hits* of(const QString& ident) const;
    static Hit hitOf(const Cursor& c, int from, int count, bool texts = true);
    // `textFields`: bit f - 1 for each field read as text too.
    static Hit hitOf(const Cursor& c, int from, int count, quint32 textFields);

  private:
    QString columns_, joins_;
    int count_;
    quint32 texts_;
    std::optional<QHash<QString, Hits>> rows_;
};

// The gauge's own fields the passes ask about, in the order of kGaugeColumns.
enum GaugeField {
    GId = 1,
    GType,
    GState,
    GIntern,
    GCatalogue,
    GInterval,
    GReadyNotIntern,
    GReadyOutside,
    GWithCatalogue
};
const QString kGaugeColumns = QStringLiteral(
    "artikel.artikel_id, artikel.artikelart_id, artikel.status_id, artikel.intern, artikel.pruefkatalog_id, "
    "artikel.intervall, case when artikel.status_id = 5 and artikel.intern <> 1 then 1 else 0 end, "
    "case when artikel.status_id = 5 and artikel.intern = 0 then 1 else 0 end, "
    "case when artikel.pruefkatalog_id > 0 then 1 else 0 end");
constexpr int kGaugeFields = 9;

// The gauge's fields, then its cost centre's, type's and catalogue's, each
// after whether the gauge has one: what every pass asks of a gauge, in one
// read. A pass that asks of the centre takes the gauges with one, as a
// join with the centres gives them.
const QString kJoinedColumns =
    kGaugeColumns +
    QStringLiteral(
        ", case when kostenstelle.kostenstelle_id is null then 0 else 1 end, "
        "kostenstelle.benennung1, kostenstelle.kostenstelle_id, "
        "case when artikelart.artikelart_id is null then 0 else 1 end, artikelart.artikelart_id, "
        "artikelart.intervall, "
        "case when pruefkatalog.pruefkatalog_id is null then 0 else 1 end, pruefkatalog.benennung1");
const QString kJoinedTables =
    QStringLiteral(" left join kostenstelle on artikel.kostenstelle_id = kostenstelle.kostenstelle_id"
                   " left join artikelart on artikel.artikelart_id = artikelart.artikelart_id"
                   " left join pruefkatalog on artikel.pruefkatalog_id = pruefkatalog.pruefkatalog_id");
enum JoinedField { JCentre = kGaugeFields + 1, JType = JCentre + 3, JCatalogue = JType + 3 };
constexpr int kJoinedFields = JCatalogue + 1;

class Engine {
  public:
    Engine(CheckVariant v, int importType, const std::function<void()>& giveWay,
           std::vector<PlannedRow>* plan = nullptr, const StagedValuesOf* values = nullptr)
        : v_(v), importType_(importType), giveWay_(giveWay), plan_(plan), values_(values),
          writer_(
              bool(giveWay),
              [this](const QString& ident) {
                  const QHash<QString, QList<int>>& same = sameIdent();
                  const auto found = same.constFind(ident);
                  return found == same.cend() ? nullptr : &found.value();
              },
              plan ? StagedRowWriter::Apply([this](const StagedRowWriter::Queued& q) { applyPlanned(q); })
                   : StagedRowWriter::Apply()) {}

    CheckOutcome run();

  private:
    // Queries and the writes of a pass
    Cursor query(const QString& sql, const trvdb::Params& params, const char* number, Then then);
    // The staged value of the row (empty without one); nullopt when the
    // query gave no cursor and `then` lets the pass go on.
    std::optional<QString> stagedValue(const Row& r, const StagedName& which, const char* number,
                                       Then then = Then::End);
    // Every row's staged value of the name in one read (the check writes
    // none); the first of each row, in the order the row's own read gives
    // them. Without a cursor each row reads its own.
    void readAllStaged(const StagedName& which);
    // The rows of the ident from `batch`, else of the row's own query (its
    // `count` fields); null when that gave no cursor and `then` lets the
    // pass go on.
    const Hits* hits(const PerIdent& batch, const Row& r, const QString& sql, int count, const char* number,
                     Then then);
    // The gauges' own fields, read once for every pass that asks only them
    // (the check writes no gauge): before the first such pass.
    const PerIdent& readGauges();
    // What the passes ask of the rows' gauges, read once before the first
    // pass that asks (the check writes no gauge): the gauges' own fields,
    // and the gauges with a cost centre, a type, a catalogue with its fields.
    void readJoined();
    const PerIdent& centres() {
        readJoined();
        return *centres_;
    }
    const PerIdent& types() {
        readJoined();
        return *types_;
    }
    const PerIdent& catalogueNames() {
        readJoined();
        return *catalogueNames_;
    }
    // The row's gauges with their own fields, as hits() gives them.
    const Hits* gaugesOf(const Row& r, const char* number, Then then);
    // A row's update, as the writer batches it.
    void update(std::initializer_list<StagedRowWriter::Set> sets, const QString& rows,
                trvdb::Params rowParams) {
        writer_.update(sets, rows, std::move(rowParams));
    }
    // Also ends the check's open read, so other desks may write.
    void commit(bool always = false) { writer_.commit(always); }
    void endOfRow();
    void keepReadOpen();
    // The rows of the list from the planned rows, in the order of their ids.
    void takePlannedRows();
    // Frees what the passes read, once they have ended.
    void dropReads();

    // The spelling each staged ident (already trvdb::labText) is given where
    // it differs from its gauge's stored ident, or from another row's of the
    // file, only in runs of white space: the stored one where a single gauge
    // fits, the file's first where none does; an ident that fits two gauges
    // keeps its own, and the transfer refuses it.
    QHash<QString, QString> identSpellings(const QStringList& idents);

    // The passes
    void labIdents();
    void costCentreOfListedGauges(); // "Prüfen": rows meant for outside, unchanged without a gauge
    void gaugeAndTypeWhenUnique();   // "Prüfen"
    void costCentreOrFirst();        // the others: centre 1 for a gauge without one
    void gaugeIdentity();
    void gaugeType();
    void catalogue();
    void externFlag();
    void gaugeState();
    void interval();
    void storedMarks();
    void counts();
    void catalogueName();

    template <class F> void eachRow(F&& work) {
        keepReadOpen();
        for (Row& r : rows_) {
            work(r);
            endOfRow();
        }
        commit();
    }
    bool keyedByDataId() const { return v_ == CheckVariant::Prokal; }
    QString key() const {
        return keyedByDataId() ? QStringLiteral("data_id = ?") : QStringLiteral("pmidentnr = ?");
    }
    QVariant keyValue(const Row& r) const { return keyedByDataId() ? QVariant(r.dataId) : QVariant(r.ident); }

    // A load's rows not staged yet: an update is made to them in place.
    void applyPlanned(const StagedRowWriter::Queued& q);
    // The distinct idents of the planned rows; null for staged rows.
    const QStringList* plannedIdents() const { return plan_ ? &plannedIdents_ : nullptr; }

    CheckVariant v_;
    int importType_;
    const std::function<void()>& giveWay_;
    std::vector<PlannedRow>* plan_;
    const StagedValuesOf* values_;
    QStringList plannedIdents_;
    // The planned rows by id and by ident as the back-end compares a staged row's.
    QHash<int, std::vector<std::size_t>> plannedById_;
    QHash<QString, std::vector<std::size_t>> plannedByIdent_;
    std::vector<Row> rows_;
    QHash<QString, QList<int>> byIdent_;
    // On a server, the data ids of the rows the server takes for each ident
    // (it may fold case and trailing blanks), so that an update of an
    // ident's rows is sent as updates of those rows by id; unset until
    // asked, empty when it could not be read or the ids are not unique.
    std::optional<QHash<QString, QList<int>>> sameIdent_;
    const QHash<QString, QList<int>>& sameIdent();
    QHash<QString, std::optional<QHash<int, QString>>> staged_; // by section and name
    Hits ownHits_;
    std::optional<PerIdent> gauges_, centres_, types_, catalogueNames_;
    QString ownGauge_; // a row's own read of its gauges, made once
    CheckOutcome out_;
    StagedRowWriter writer_;
};

Cursor Engine::query(const QString& sql, const trvdb::Params& params, const char* number, Then then) {
    Cursor cur = core().SQLSELEKT(sql, core().netdb, params);
    if (!cur.isNil()) return cur;
    if (number)
        controls::msgBox(QStringLiteral("Error %1.%2: Nil cursor").arg(prefixOf(v_), QLatin1String(number)));
    if (then == Then::End) throw CheckEnds{nilObjectText(v_), {}};
    return cur;
}

// A gauge by the staged row's ident, as gauge() compares them, for a join
// of the staged rows d with the gauges.
QString gaugeOfStaged() {
    return gauge()
        .replace(QLatin1String("ident_nr"), QLatin1String("artikel.ident_nr"))
        .replace(QLatin1Char('?'), QLatin1String("d.pmidentnr"));
}

Hit PerIdent::hitOf(const Cursor& c, int from, int count, bool texts) {
    return hitOf(c, from, count, texts ? ~quint32(0) : quint32(0));
}

Hit PerIdent::hitOf(const Cursor& c, int from, int count, quint32 textFields) {
    Hit h;
    if (textFields) h.texts.resize(count);
    h.numbers.reserve(count);
    for (int f = from; f < from + count; ++f) {
        if (textFields & (quint32(1) << (f - from))) h.texts[f - from] = c.text(f);
        h.numbers.push_back(c.integer(f));
    }
    return h;
}

void PerIdent::readInto(const std::vector<Part>& parts, const std::function<void()>& giveWay,
                        const QStringList* planned) {
    std::vector<std::pair<QString, trvdb::Params>> reads;
    if (!planned) {
        reads.emplace_back(QStringLiteral("select d.pmidentnr, artikel.artikel_id, ") + columns_ +
                               QStringLiteral(" from vendrixdaten d inner join artikel on ") +
                               gaugeOfStaged() + joins_ + QStringLiteral(" where d.stationkey = ?") +
                               QStringLiteral(" order by artikel.artikel_id"),
                           trvdb::Params{core().stationkey});
    } else {
        // The idents as a table of their own, compared with the gauges' as
        // the staged rows' would be; a few hundred to a statement.
        const bool file = backend::file();
        const QString staged = file ? QStringLiteral("x.column1") : QStringLiteral("x.k");
        const QString on = gauge()
                               .replace(QLatin1String("ident_nr"), QLatin1String("artikel.ident_nr"))
                               .replace(QLatin1Char('?'), staged);
        constexpr qsizetype kIdents = 500;
        for (qsizetype from = 0; from < planned->size(); from += kIdents) {
            const qsizetype n = std::min(kIdents, planned->size() - from);
            trvdb::Params params;
            params.reserve(n);
            for (qsizetype i = from; i < from + n; ++i)
                params << (*planned)[i];
            const QString table =
                file ? QStringLiteral("(values ") +
                           QStringList(n, QStringLiteral("(?)")).join(QLatin1Char(',')) + QLatin1Char(')')
                     : QLatin1Char('(') +
                           QStringList(n, QStringLiteral("select ?")).join(QStringLiteral(" union all ")) +
                           QLatin1Char(')');
            // A server names the table's column after its first row.
            QString first = table;
            if (!file) first.replace(0, 9, QStringLiteral("(select ? as k"));
            reads.emplace_back(QStringLiteral("select ") + staged + QStringLiteral(", artikel.artikel_id, ") +
                                   columns_ + QStringLiteral(" from ") + first +
                                   QStringLiteral(" as x inner join artikel on ") + on + joins_ +
                                   QStringLiteral(" order by artikel.artikel_id"),
                               std::move(params));
        }
    }
    // A gauge comes once per staged row of its ident: per part, its last gauge and rows.
    QHash<QString, QVarLengthArray<std::pair<int, Hits>, 4>> found;
    if (planned) found.reserve(planned->size());
    int taken = 0;
    for (const auto& [sql, params] : reads) {
        const Cursor cur =
            giveWay ? core().SQLSELEKTAway(sql, params) : core().SQLSELEKT(sql, core().netdb, params);
        if (cur.isNil()) return;
        for (Cursor c = cur; !c.eof(); c.moveNext()) {
            // Ten thousand rows take a while to take in: the window turns between batches.
            if (giveWay && ++taken % 256 == 0) giveWay();
            auto& each = found[c.text(1)];
            each.resize(qsizetype(parts.size()));
            const int id = c.integer(2);
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const Part& part = parts[p];
                if (part.present > 0 && c.integer(2 + part.present) != 1) continue;
                auto& [last, hits] = each[qsizetype(p)];
                if (!hits.empty() && last == id) continue;
                last = id;
                hits.push_back(hitOf(c, 2 + part.from, part.into->count_, part.into->texts_));
            }
        }
    }
    for (std::size_t p = 0; p < parts.size(); ++p) {
        QHash<QString, Hits>& all = parts[p].into->rows_.emplace();
        all.reserve(found.size());
        for (auto it = found.begin(); it != found.end(); ++it)
            if (!(*it)[qsizetype(p)].second.empty())
                all.insert(it.key(), std::move((*it)[qsizetype(p)].second));
    }
}

const Hits* PerIdent::of(const QString& ident) const {
    static const Hits none;
    // An empty ident may name gauges of an empty ident, which the join does not find.
    if (!rows_ || ident.isEmpty()) return nullptr;
    const auto it = rows_->constFind(ident);
    return it == rows_->cend() ? &none : &it.value();
}

const Hits* Engine::hits(const PerIdent& batch, const Row& r, const QString& sql, int count,
                         const char* number, Then then) {
    if (const Hits* h = batch.of(r.ident)) return h;
    const Cursor cur = query(sql, {r.ident}, number, then);
    if (cur.isNil()) return nullptr;
    ownHits_.clear();
    for (Cursor c = cur; !c.eof(); c.moveNext())
        ownHits_.push_back(PerIdent::hitOf(c, 1, count));
    return &ownHits_;
}

void Engine::readJoined() {
    if (gauges_) return;
    // Every pass reads the gauges' own fields as numbers; the names and
    // the centre's id as texts too.
    gauges_.emplace(kGaugeFields, 0);
    centres_.emplace(2, ~quint32(0));
    types_.emplace(2, 0);
    catalogueNames_.emplace(1, ~quint32(0));
    PerIdent(kJoinedColumns, kJoinedFields, kJoinedTables, false)
        .readInto({{&*gauges_, 0, 1},
                   {&*centres_, JCentre, JCentre + 1},
                   {&*types_, JType, JType + 1},
                   {&*catalogueNames_, JCatalogue, JCatalogue + 1}},
                  giveWay_, plannedIdents());
}

const PerIdent& Engine::readGauges() {
    readJoined();
    return *gauges_;
}

const Hits* Engine::gaugesOf(const Row& r, const char* number, Then then) {
    if (ownGauge_.isEmpty())
        ownGauge_ =
            QStringLiteral("select ") + kGaugeColumns + QStringLiteral(" from artikel where ") + gauge();
    return hits(readGauges(), r, ownGauge_, kGaugeFields, number, then);
}

void Engine::readAllStaged(const StagedName& which) {
    const QString key = which.key;
    if (staged_.contains(key)) return;
    if (values_) {
        staged_.insert(key, (*values_)(which.section, which.name));
        return;
    }
    QString sql = QStringLiteral("select data_id, wert, sektion, benennung from vendrixdatenpos"
                                 " where stationkey = ?");
    trvdb::Params params{core().stationkey};
    if (!which.section.isEmpty()) {
        sql += QStringLiteral(" and upper(trim(benennung)) like upper(?) escape '!'");
        params << nameCandidates(which.name);
    }
    std::optional<QHash<int, QString>> values;
    const Cursor cur =
        giveWay_ ? core().SQLSELEKTAway(sql, params) : core().SQLSELEKT(sql, core().netdb, params);
    if (!cur.isNil()) {
        values.emplace();
        values->reserve(static_cast<qsizetype>(rows_.size()));
        int taken = 0;
        for (Cursor c = cur; !c.eof(); c.moveNext()) {
            if (giveWay_ && ++taken % 256 == 0) giveWay_();
            if (!values->contains(c.integer(1)) && isStaged(c, which))
                values->insert(c.integer(1), c.text(2));
        }
    }
    staged_.insert(key, std::move(values));
}

std::optional<QString> Engine::stagedValue(const Row& r, const StagedName& which, const char* number,
                                           Then then) {
    const auto known = staged_.constFind(which.key);
    if (known != staged_.cend() && known.value()) return known.value()->value(r.dataId);
    QString sql = QStringLiteral("select wert, sektion, benennung from vendrixdatenpos"
                                 " where data_id = ? and stationkey = ?");
    trvdb::Params params{r.dataId, core().stationkey};
    if (!which.section.isEmpty()) {
        sql += QStringLiteral(" and upper(trim(benennung)) like upper(?) escape '!'");
        params << nameCandidates(which.name);
    }
    const Cursor cur = query(sql, params, number, then);
    if (cur.isNil()) return std::nullopt;
    for (Cursor c = cur; !c.eof(); c.moveNext())
        if (isStaged(c, which, 1)) return c.text(1);
    return QString();
}

const QHash<QString, QList<int>>& Engine::sameIdent() {
    if (sameIdent_) return *sameIdent_;
    QHash<QString, QList<int>>& same = sameIdent_.emplace();
    QSet<int> ids;
    for (const Row& r : rows_)
        ids.insert(r.dataId);
    if (ids.size() != static_cast<qsizetype>(rows_.size())) return same;
    // Each row with the least id of the rows of its ident, as the server
    // groups them.
    const QString sql = QStringLiteral("select data_id, min(data_id) over (partition by pmidentnr) from "
                                       "vendrixdaten where stationkey = ?");
    const Cursor cur = giveWay_ ? core().SQLSELEKTAway(sql, {core().stationkey})
                                : core().SQLSELEKT(sql, core().netdb, {core().stationkey});
    if (cur.isNil()) return same;
    QHash<int, int> firstOf;
    QHash<int, QList<int>> members;
    for (Cursor c = cur; !c.eof(); c.moveNext()) {
        firstOf.insert(c.integer(1), c.integer(2));
        members[c.integer(2)].append(c.integer(1));
    }
    // Every row must be found.
    QHash<QString, QList<int>> read;
    for (const Row& r : rows_) {
        const auto first = firstOf.constFind(r.dataId);
        if (first == firstOf.cend()) return same;
        read.insert(r.ident, members.value(*first));
    }
    same = std::move(read);
    return same;
}

// On the single-user file a query outside a transaction locks and unlocks the
// file on its own; one read kept open over the pass saves that per query.
void Engine::keepReadOpen() {
    if (!backend::file() || plan_) return;
    if (trvdb::Connection* c = core().connectionFor(0)) c->beginRead();
}

void Engine::endOfRow() {
    // A row's updates stand together. The rows share a commit for as long as
    // a desk may be kept waiting on them (the time the window itself may be
    // held), so that a long list does not wait on the disk every few rows.
    if (writer_.due()) {
        commit();
        keepReadOpen();
    }
    if (giveWay_) giveWay_();
}

CheckOutcome Engine::run() {
    bool stopped = false;
    try {
        if (plan_) {
            takePlannedRows();
        } else {
            // The whole list is read at once: beside the window when the
            // caller lets it turn.
            const QString all =
                QStringLiteral("select data_id, pmidentnr, pmtyp_id, intervall, extern, status_id, "
                               "pruefkatalogtext from vendrixdaten where stationkey = ? order by data_id");
            const Cursor cur = giveWay_ ? core().SQLSELEKTAway(all, {core().stationkey})
                                        : core().SQLSELEKT(all, core().netdb, {core().stationkey});
            if (cur.isNil()) throw CheckEnds{nilObjectText(v_), {}};
            rows_.reserve(cur.rowsReady());
            for (Cursor c = cur; !c.eof(); c.moveNext()) {
                byIdent_[c.text(2)].append(static_cast<int>(rows_.size()));
                rows_.push_back(Row{c.integer(1), c.text(2), c.integer(3), c.integer(4), c.integer(5),
                                    c.integer(6), 0, c.text(7)});
                // Ten thousand rows take a while to take in: the window turns between batches.
                if (giveWay_ && rows_.size() % 256 == 0) giveWay_();
            }
            labIdents();
        }
        switch (v_) {
        case CheckVariant::Pruefen:
            costCentreOfListedGauges();
            gaugeAndTypeWhenUnique();
            interval();
            catalogue();
            externFlag();
            gaugeState();
            storedMarks();
            catalogueName();
            break;
        case CheckVariant::StatusPruefen:
            costCentreOrFirst();
            gaugeIdentity();
            gaugeType();
            catalogue();
            gaugeState();
            interval();
            counts();
            break;
        case CheckVariant::Decabase:
            costCentreOrFirst();
            gaugeIdentity();
            gaugeType();
            catalogue();
            interval();
            counts();
            break;
        case CheckVariant::Prokal:
            costCentreOrFirst();
            gaugeIdentity();
            gaugeType();
            catalogue();
            externFlag();
            gaugeState();
            interval();
            counts();
            catalogueName();
            break;
        }
        commit(true);
        // A row refused for a text that does not fit keeps what it had: the
        // check did not complete it.
        out_.completed = writer_.refusedRow().isEmpty();
        if (!out_.completed) out_.message = writer_.refusedRow();
    } catch (const JobStopped&) {
        stopped = true;
    } catch (const CheckEnds& e) {
        if (!e.why.isEmpty()) controls::msgBox(e.why);
        out_.message = e.why.isEmpty() ? e.reason : e.why;
    } catch (const StagedRowWriter::Refused& e) {
        out_.message = e.reason;
    } catch (const trvdb::NilObjectException& e) {
        controls::msgBox(nilObjectText(v_));
        out_.message = e.what();
    } catch (const std::exception& e) {
        out_.message = QString::fromUtf8(e.what());
    }
    if (!out_.completed) {
        // Every row finished so far stands; the row that failed wrote nothing.
        try {
            commit(true);
        } catch (...) {
        }
        logLine(QStringLiteral("%1: ended before its last pass").arg(prefixOf(v_)));
    }
    dropReads();
    if (stopped) throw JobStopped();
    return out_;
}

void Engine::dropReads() {
    struct Reads {
        std::vector<Row> rows;
        QHash<QString, QList<int>> byIdent;
        std::optional<QHash<QString, QList<int>>> sameIdent;
        QHash<QString, std::optional<QHash<int, QString>>> staged;
        Hits ownHits;
        std::optional<PerIdent> gauges, centres, types, catalogueNames;
    } reads{std::move(rows_),    std::move(byIdent_), std::move(sameIdent_),
            std::move(staged_),  std::move(ownHits_), std::move(gauges_),
            std::move(centres_), std::move(types_),   std::move(catalogueNames_)};
    // Ten thousand rows' reads are many small allocations, tens of
    // milliseconds to free: beside the window when it may turn.
    if (giveWay_) controls::runBeside([&reads] { reads = {}; });
}

// The cost centre of each row's gauge, as both cost-centre passes ask.
const QString kCentreColumns = QStringLiteral("kostenstelle.benennung1, kostenstelle.kostenstelle_id");
const QString kCentreJoin =
    QStringLiteral(" inner join kostenstelle on artikel.kostenstelle_id = kostenstelle.kostenstelle_id");
QString centreOfGauge() {
    return QStringLiteral("select ") + kCentreColumns + QStringLiteral(" from artikel") + kCentreJoin +
           QStringLiteral(" where ") + gauge();
}

// Each text once, in the order first given.
QStringList distinct(const std::vector<QString>& texts) {
    QStringList out;
    QSet<QString> seen;
    for (const QString& t : texts)
        if (!seen.contains(t)) {
            seen.insert(t);
            out << t;
        }
    return out;
}

// Each staged ident as the lab meant it, before any pass compares it: a tab,
// a hard space or a blank around it and decomposed letters would find no
// gauge here (or another there) and make a second one at the transfer. The
// row keeps it so, for the list, the transfer and the gauge it may create.
QHash<QString, QString> Engine::identSpellings(const QStringList& idents) {
    QHash<QString, QString> spelt;
    if (std::none_of(idents.cbegin(), idents.cend(),
                     [](const QString& i) { return i.contains(QLatin1Char(' ')); }))
        return spelt;
    const int kind = core().netdb;
    const auto alike = storedIdentsAlike(idents, [](const QString& sql, const trvdb::Params& params) {
        return core().SQLSELEKT(sql, core().netdb, params);
    });
    if (!alike) throw CheckEnds{nilObjectText(v_), {}};
    QHash<QString, QString> firstOf;
    for (const QString& ident : idents) {
        if (!ident.contains(QLatin1Char(' '))) continue;
        if (const auto found = alike->constFind(ident); found != alike->cend()) {
            if (found->size() == 1) spelt.insert(ident, found->front());
            continue;
        }
        // Two rows of one gauge no stored ident names: one spelling, so that
        // the file is seen to name it twice.
        const QString key = evenedIdentKey(kind, ident);
        if (!firstOf.contains(key)) firstOf.insert(key, ident);
        const QString first = firstOf.value(key);
        if (identKey(kind, first) != identKey(kind, ident)) spelt.insert(ident, first);
    }
    return spelt;
}

void Engine::labIdents() {
    std::vector<QString> lab;
    lab.reserve(rows_.size());
    bool blank = false, changed = false;
    for (const Row& r : rows_) {
        lab.push_back(trvdb::labText(r.ident));
        blank = blank || lab.back().contains(QLatin1Char(' '));
        changed = changed || lab.back() != r.ident;
    }
    const QHash<QString, QString> spelt = blank ? identSpellings(distinct(lab)) : QHash<QString, QString>();
    // Most files need none: no pass of its own then.
    if (!changed && spelt.isEmpty()) return;
    eachRow([&](Row& r) {
        const QString& own = lab[static_cast<std::size_t>(&r - rows_.data())];
        QString ident = spelt.value(own, own);
        if (ident == r.ident) return;
        update({{"pmidentnr", ident}}, QStringLiteral("data_id = ?"), {r.dataId});
        r.ident = std::move(ident);
    });
    byIdent_.clear();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        byIdent_[rows_[i].ident].append(static_cast<int>(i));
}

// Pass 1 of "Prüfen": rows meant for outside with a state take the cost
// centre of their gauge; a gauge without one leaves the row as it is.
void Engine::costCentreOfListedGauges() {
    const PerIdent& centres = this->centres();
    const QString own = centreOfGauge();
    eachRow([&](Row& r) {
        if (r.externCell != 1 || r.statusCell <= 0) return;
        const Hits& found = *hits(centres, r, own, 2, "1", Then::End);
        const QString id = found.empty() ? QString() : found.front().text(2);
        if (id.isEmpty()) return;
        update({{"kst_id", textToInt(id)}}, QStringLiteral("pmidentnr = ? and data_id = ?"),
               {r.ident, r.dataId});
    });
}

// Pass 2 of "Prüfen": id and type of the gauge, when exactly one has the ident.
void Engine::gaugeAndTypeWhenUnique() {
    const PerIdent& gauges = readGauges();
    eachRow([&](Row& r) {
        int id = 0, type = 0;
        if (const Hits* found = gauges.of(r.ident)) {
            if (found->size() != 1) return;
            id = found->front().integer(GId);
            type = found->front().integer(GType);
        } else {
            const Cursor count = query(QStringLiteral("select count(*) from artikel where ") + gauge(),
                                       {r.ident}, nullptr, Then::End);
            if (count.integer(1) != 1) return;
            const Cursor cur =
                query(QStringLiteral("select artikel_id, artikelart_id from artikel where ") + gauge(),
                      {r.ident}, "2", Then::End);
            id = cur.integer(1);
            type = cur.integer(2);
        }
        update({{"pm_id", id}, {"pmtyp_id", type}}, QStringLiteral("pmidentnr = ?"), {r.ident});
        // The interval pass takes the type's interval of the type found here.
        for (int i : byIdent_.value(r.ident))
            rows_[static_cast<std::size_t>(i)].typeCell = type;
    });
}

// Cost centre of the gauge; a gauge without one (or not found) gets centre 1.
void Engine::costCentreOrFirst() {
    const bool loader = v_ == CheckVariant::Decabase || v_ == CheckVariant::Prokal;
    const PerIdent& centres = this->centres();
    // Centre 1's name, once read.
    std::optional<QString> firstName;
    const QString own = centreOfGauge();
    eachRow([&](Row& r) {
        const Hits* found = hits(centres, r, own, 2, "1", Then::SkipRow);
        if (!found) return;
        int id = found->empty() ? 0 : found->front().integer(2);
        QString name = found->empty() ? QString() : found->front().text(1);
        if (id == 0) {
            if (!firstName) {
                const Cursor first =
                    query(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = 1"), {},
                          "1.1", loader ? Then::End : Then::GoOn);
                if (!first.isNil()) firstName = first.text(1);
            }
            if (firstName) {
                id = 1;
                name = *firstName;
            }
        }
        update({{"kst_id", id}, {"kostenstelletext", name}}, QStringLiteral("pmidentnr = ?"), {r.ident});
    });
}

// Id, state and outside flag of the gauge (all 0 without one).
void Engine::gaugeIdentity() {
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    readGauges();
    eachRow([&](Row& r) {
        const Hits* found = gaugesOf(r, "1_1", then);
        if (!found) return;
        const int id = found->empty() ? 0 : found->front().integer(GId);
        const int state = found->empty() ? 0 : found->front().integer(GState);
        const int externFlag = id > 0 && found->front().integer(GIntern) == 0 ? 1 : 0;
        update({{"pm_id", id}, {"status_id", state}, {"extern", externFlag}}, QStringLiteral("pmidentnr = ?"),
               {r.ident});
    });
}

// Type of the gauge with its interval; without one, the type the lab's file
// names.
void Engine::gaugeType() {
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    const QString columns = QStringLiteral("artikelart.artikelart_id, artikelart.intervall");
    const QString join =
        QStringLiteral(" inner join artikelart on artikel.artikelart_id = artikelart.artikelart_id");
    const PerIdent& types = this->types();
    if (importType_ != 3) readAllStaged(nameValue(importType_));
    // What the pass has asked of the types: whether an id is there, and by name.
    QHash<int, bool> typeThere;
    QHash<QString, std::pair<int, int>> typeByName;
    const QString own = QStringLiteral("select ") + columns + QStringLiteral(" from artikel") + join +
                        QStringLiteral(" where ") + gauge();
    eachRow([&](Row& r) {
        const Hits* found = hits(types, r, own, 2, "2", then);
        if (!found) return;
        const int stagedType = r.typeCell;
        const int stagedInterval = r.intervalCell;
        r.typeCell = found->empty() ? 0 : found->front().integer(1);
        r.intervalCell = found->empty() ? 0 : found->front().integer(2);
        r.typeByNameInterval = 0;
        if (r.typeCell > 0) {
            update({{"pmtyp_id", r.typeCell}, {"intervall", r.intervalCell}}, QStringLiteral("pmidentnr = ?"),
                   {r.ident});
            return;
        }
        if (importType_ == 3) {
            // A TRVXML row names its type itself and stages no values to look
            // a name up in: the import's type and interval stay, a type the
            // database has not is none.
            r.typeCell = stagedType;
            r.intervalCell = stagedInterval;
            if (stagedType > 0 && !typeThere.contains(stagedType))
                typeThere.insert(
                    stagedType,
                    query(QStringLiteral("select count(*) from artikelart where artikelart_id = ?"),
                          {stagedType}, nullptr, Then::End)
                            .integer(1) != 0);
            if (stagedType > 0 && !typeThere.value(stagedType)) {
                r.typeCell = 0;
                update({{"pmtyp_id", 0}}, QStringLiteral("data_id = ?"), {r.dataId});
            }
            return;
        }
        const QString name = *stagedValue(r, nameValue(importType_), nullptr);
        auto named = typeByName.constFind(name);
        if (named == typeByName.cend()) {
            const NamedRows byName = rowsByName(
                QStringLiteral("artikelart"), {QStringLiteral("artikelart_id"), QStringLiteral("intervall")},
                QStringLiteral("benennung1"), name, QStringLiteral("artikelart_id"));
            if (byName.failed) throw CheckEnds{nilObjectText(v_), {}};
            named = typeByName.insert(name, {byName.integer(0), trvdb::textToInt(byName.text(1))});
        }
        r.typeByNameInterval = named->second;
        update({{"pmtyp_id", named->first}, {"intervall", r.typeByNameInterval}}, key(), {keyValue(r)});
    });
}

// The gauge's own catalogue; without one, the outside catalogue named by the
// lab's file.
void Engine::catalogue() {
    const bool pruefen = v_ == CheckVariant::Pruefen;
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    readGauges();
    if (importType_ != 3) readAllStaged(nameValue(importType_));
    // The catalogues' names by id, and the outside catalogues by name, as asked.
    QHash<int, QString> names;
    QHash<QString, int> outsideByName;
    eachRow([&](Row& r) {
        if (pruefen && (r.externCell != 1 || r.statusCell <= 0)) return;
        const QString stagedText = r.catalogueCell;
        const Hits* found = gaugesOf(r, pruefen ? "6" : "3_0", then);
        if (!found) return;
        const int id = found->empty() ? 0 : found->front().integer(GCatalogue);
        auto known = names.constFind(id);
        if (known == names.cend()) {
            const Cursor named =
                query(QStringLiteral("select benennung1 from pruefkatalog where pruefkatalog_id = ?"), {id},
                      pruefen ? "7" : "3_1", Then::GoOn);
            // A name that could not be read is asked again for the next row.
            known = named.isNil() ? names.cend() : names.insert(id, named.text(1));
        }
        const QString name = known == names.cend() ? QString() : *known;
        r.catalogueCell = name;
        if (id >= 1) {
            if (pruefen)
                update({{"pruefkatalog_id", id}, {"extern", 1}, {"pruefkatalogtext", name}},
                       QStringLiteral("pmidentnr = ?"), {r.ident});
            else
                update({{"pruefkatalog_id", id}, {"pruefkatalogtext", name}}, key(), {keyValue(r)});
            return;
        }
        // A TRVXML row carries the catalogue's name itself (and stages no values).
        // A name: the lab's white space around it is no part of it.
        const QString staged =
            importType_ == 3 ? stagedText : trvdb::labText(*stagedValue(r, nameValue(importType_), nullptr));
        r.catalogueCell = staged;
        auto outside = outsideByName.constFind(staged);
        if (outside == outsideByName.cend()) {
            const NamedRows found =
                rowsByName(QStringLiteral("pruefkatalog"), {QStringLiteral("pruefkatalog_id")},
                           QStringLiteral("benennung1"), staged, QStringLiteral("pruefkatalog_id"),
                           QStringLiteral("intern = 0"));
            if (found.failed) throw CheckEnds{nilObjectText(v_), {}};
            outside = outsideByName.insert(staged, found.integer(0));
        }
        update({{"pruefkatalog_id", *outside}, {"pruefkatalogtext", staged}, {"extern", 1}}, key(),
               {keyValue(r)});
    });
}

// Whether the gauge is calibrated outside, for the list only.
void Engine::externFlag() {
    const bool pruefen = v_ == CheckVariant::Pruefen;
    readGauges();
    eachRow([&](Row& r) {
        const Hits& found = *gaugesOf(r, pruefen ? "8" : "4", Then::End);
        const int f = found.empty() ? 0 : found.front().integer(GIntern);
        if (pruefen) r.externCell = f == 0 ? 1 : f == 1 ? 0 : f;
    });
}

// The gauge's state, for the list only.
void Engine::gaugeState() {
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    readGauges();
    eachRow([&](Row& r) {
        const Hits* found = gaugesOf(r, v_ == CheckVariant::Pruefen ? "9" : "5", then);
        if (found) r.statusCell = found->empty() ? 0 : found->front().integer(GState);
    });
}

void Engine::interval() {
    const bool pruefen = v_ == CheckVariant::Pruefen;
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    readGauges();
    readAllStaged(intervalValue(importType_));
    // The intervals of the types, as asked.
    QHash<int, int> typeInterval;
    eachRow([&](Row& r) {
        const Hits* g = gaugesOf(r, pruefen ? "3" : "6", then);
        if (!g) return;
        auto t = typeInterval.constFind(r.typeCell);
        if (t == typeInterval.cend()) {
            const Cursor c = query(QStringLiteral("select intervall from artikelart where artikelart_id = ?"),
                                   {r.typeCell}, pruefen ? "4" : "7", then);
            if (c.isNil()) return;
            t = typeInterval.insert(r.typeCell, c.integer(1));
        }
        const std::optional<QString> s =
            stagedValue(r, intervalValue(importType_), pruefen ? "5" : "8", then);
        if (!s) return;
        const int own = g->empty() ? 0 : g->front().integer(GInterval), staged = textToInt(*s);
        const int v = settledInterval(own, r.intervalCell, *t, r.typeByNameInterval, staged);
        if (v == r.intervalCell) return;
        update({{"intervall", v}}, QStringLiteral("data_id = ?"), {r.dataId});
        // Once written, the 12 reads as the row's own: said by the check that writes it.
        if (own <= 0 && r.intervalCell <= 0 && *t <= 0 && r.typeByNameInterval <= 0 && staged <= 0)
            out_.notices.insert(r.dataId,
                                deEn("Weder das Prüfmittel noch sein Typ noch die Datei nennen ein "
                                     "Prüfintervall; es bekommt 12 Monate.",
                                     "Neither the gage nor its type nor the file names a check interval; "
                                     "it is given 12 months."));
        r.intervalCell = v;
    });
}

} // namespace

ListMarks storedRowMarks(int pm, int state, int ext, int cat, int type) {
    ListMarks m;
    if (pm > 0) {
        m.bold = ext != 1;
        m.underline = state != 5 && ext == 1;
    } else {
        m.italic = true;
        m.bold = m.underline = cat <= 0 || type <= 0;
    }
    return m;
}

namespace {

// "Prüfen": the marks of each row from what is stored for it now.
void Engine::storedMarks() {
    // Every row's stored values in one read, the first row of each id.
    const QString sql = QStringLiteral("select data_id, pm_id, status_id, extern, pruefkatalog_id, pmtyp_id "
                                       "from vendrixdaten where stationkey = ?");
    const Cursor all = giveWay_ ? core().SQLSELEKTAway(sql, {core().stationkey})
                                : core().SQLSELEKT(sql, core().netdb, {core().stationkey});
    QHash<int, ListMarks> stored;
    int taken = 0;
    if (!all.isNil())
        for (Cursor c = all; !c.eof(); c.moveNext()) {
            if (giveWay_ && ++taken % 256 == 0) giveWay_();
            if (!stored.contains(c.integer(1)))
                stored.insert(c.integer(1), storedRowMarks(c.integer(2), c.integer(3), c.integer(4),
                                                           c.integer(5), c.integer(6)));
        }
    eachRow([&](Row& r) {
        if (!all.isNil()) {
            // A row gone since reads as one of no values.
            out_.marks.insert(r.dataId, stored.value(r.dataId, storedRowMarks(0, 0, 0, 0, 0)));
            return;
        }
        const Cursor cur =
            query(QStringLiteral("select pm_id, status_id, extern, pruefkatalog_id, pmtyp_id from "
                                 "vendrixdaten where data_id = ? and stationkey = ?"),
                  {r.dataId, core().stationkey}, "10", Then::End);
        out_.marks.insert(r.dataId, storedRowMarks(cur.integer(1), cur.integer(2), cur.integer(3),
                                                   cur.integer(4), cur.integer(5)));
    });
}

// Italic: not exactly one gauge of the ident is outside; bold: not exactly
// one of those has a catalogue.
void Engine::counts() {
    const QString inside =
        v_ == CheckVariant::StatusPruefen ? QStringLiteral("intern <> 1") : QStringLiteral("intern = 0");
    const QString base = QStringLiteral("select count(*) from artikel where ") + gauge() +
                         QStringLiteral(" and status_id = 5 and ");
    const Then then = v_ == CheckVariant::StatusPruefen ? Then::SkipRow : Then::End;
    const GaugeField ready = v_ == CheckVariant::StatusPruefen ? GReadyNotIntern : GReadyOutside;
    // The gauges of the ident the count takes, from the gauges read once;
    // else the row's own count.
    const auto countOf = [&](const Row& r, bool withCatalogue, const QString& sql, const char* number) {
        if (const Hits* found = readGauges().of(r.ident))
            return std::optional<int>(
                static_cast<int>(std::count_if(found->begin(), found->end(), [&](const Hit& g) {
                    return g.integer(ready) == 1 && (!withCatalogue || g.integer(GWithCatalogue) == 1);
                })));
        const Cursor cur = query(sql, {r.ident}, number, then);
        return cur.isNil() ? std::nullopt : std::optional<int>(cur.integer(1));
    };
    readGauges();
    const QString all = base + inside;
    eachRow([&](Row& r) {
        if (const std::optional<int> n = countOf(r, false, all, "9")) out_.marks[r.dataId].italic = *n != 1;
    });
    const QString withCatalogue = base + QStringLiteral("pruefkatalog_id > 0 and ") + inside;
    eachRow([&](Row& r) {
        if (const std::optional<int> n = countOf(r, true, withCatalogue, "10"))
            out_.marks[r.dataId].bold = *n != 1;
    });
}

// The name of the gauge's catalogue against the one the row shows: a
// difference is only logged.
void Engine::catalogueName() {
    int differing = 0;
    const QString join =
        QStringLiteral(" inner join pruefkatalog on artikel.pruefkatalog_id = pruefkatalog.pruefkatalog_id");
    const PerIdent& names = catalogueNames();
    const QString own = QStringLiteral("select pruefkatalog.benennung1 from artikel") + join +
                        QStringLiteral(" where ") + gauge();
    eachRow([&](Row& r) {
        const Hits& found = *hits(names, r, own, 1, v_ == CheckVariant::Pruefen ? "15" : "11", Then::End);
        if (!found.empty() && found.front().text(1).compare(r.catalogueCell, Qt::CaseInsensitive) != 0)
            ++differing;
    });
    if (differing > 0)
        logLine(QStringLiteral("%1: %2 rows show another catalogue than their gauge's")
                    .arg(prefixOf(v_))
                    .arg(differing));
}

} // namespace

namespace {

void Engine::takePlannedRows() {
    const int kind = core().netdb;
    std::vector<std::size_t> order(plan_->size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [this](std::size_t a, std::size_t b) {
        return (*plan_)[a].dataId < (*plan_)[b].dataId;
    });
    std::vector<QString> lab;
    lab.reserve(order.size());
    bool blank = false;
    for (const std::size_t i : order) {
        lab.push_back(trvdb::labText((*plan_)[i].pmidentnr));
        blank = blank || lab.back().contains(QLatin1Char(' '));
    }
    const QHash<QString, QString> spelt = blank ? identSpellings(distinct(lab)) : QHash<QString, QString>();
    QSet<QString> seen;
    rows_.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        const std::size_t i = order[k];
        PlannedRow& p = (*plan_)[i];
        // Each ident as the lab meant it, as a staged row's is. A server
        // hands back the idents asked for without their trailing blanks:
        // the gauges it finds are those of the ident as it is sent.
        QString ident = std::move(lab[k]);
        // The row is staged with the spelling its gauge is found by.
        if (const auto found = spelt.constFind(ident); found != spelt.cend()) p.pmidentnr = ident = *found;
        byIdent_[ident].append(static_cast<int>(rows_.size()));
        rows_.push_back(Row{p.dataId, ident, p.pmtyp_id.toInt(), p.intervall.toInt(), p.extern_.toInt(),
                            p.status_id.toInt(), 0, p.pruefkatalogtext.toString()});
        plannedById_[p.dataId].push_back(i);
        // The file compares a staged ident exactly, a server as it folds it.
        plannedByIdent_[backend::file(kind) ? ident : identKey(kind, ident)].push_back(i);
        if (!ident.isEmpty() && !seen.contains(ident)) {
            seen.insert(ident);
            plannedIdents_ << ident;
        }
    }
}

void Engine::applyPlanned(const StagedRowWriter::Queued& q) {
    static const std::pair<const char*, QVariant PlannedRow::*> columns[] = {
        {"pm_id", &PlannedRow::pm_id},
        {"kst_id", &PlannedRow::kst_id},
        {"kostenstelletext", &PlannedRow::kostenstelletext},
        {"pmtyp_id", &PlannedRow::pmtyp_id},
        {"intervall", &PlannedRow::intervall},
        {"status_id", &PlannedRow::status_id},
        {"extern", &PlannedRow::extern_},
        {"pruefkatalog_id", &PlannedRow::pruefkatalog_id},
        {"pruefkatalogtext", &PlannedRow::pruefkatalogtext}};
    static const std::vector<std::size_t> none;
    const int kind = core().netdb;
    const bool byIdent = q.rows.startsWith(QLatin1String("pmidentnr"));
    const bool byId = q.rows.endsWith(QLatin1String("data_id = ?"));
    const QString ident = byIdent ? q.rowParams.front().toString() : QString();
    const int id = byId ? q.rowParams.back().toInt() : 0;
    const std::vector<std::size_t>* rowsFound = &none;
    if (byIdent) {
        const auto found = plannedByIdent_.constFind(backend::file(kind) ? ident : identKey(kind, ident));
        if (found != plannedByIdent_.cend()) rowsFound = &found.value();
    } else if (const auto found = plannedById_.constFind(id); found != plannedById_.cend()) {
        rowsFound = &found.value();
    }
    const std::vector<std::size_t>& rows = *rowsFound;
    for (const std::size_t i : rows) {
        PlannedRow& row = (*plan_)[i];
        if (byIdent && byId && row.dataId != id) continue;
        for (const StagedRowWriter::Set& set : q.sets)
            for (const auto& [name, member] : columns)
                if (qstrcmp(name, set.column) == 0) row.*member = set.value;
    }
}

} // namespace

CheckOutcome runCheckPasses(CheckVariant variant, int importType, const std::function<void()>& giveWay) {
    return Engine(variant, importType, giveWay).run();
}

CheckOutcome planCheckPasses(CheckVariant variant, int importType, std::vector<PlannedRow>& rows,
                             const StagedValuesOf& values, const std::function<void()>& giveWay) {
    return Engine(variant, importType, giveWay, &rows, &values).run();
}

bool GenerateStatus(CheckVariant variant, const std::function<void()>& giveWay) {
    static const char* const conditions[6] = {
        "pm_id = 0",
        "pm_id > 0",
        "pm_id > 0 and extern > 0",
        "pm_id > 0 and extern > 0 and status_id = 5",
        "pm_id = 0 and pruefkatalog_id = 0",
        "pm_id = 0 and pmtyp_id = 0",
    };
    std::array<int, 6> counts{};
    try {
        for (int i = 0; i < 6; ++i) {
            // Each counts every staged row: on a server that is a while.
            const QString sql =
                QStringLiteral("select count(*) from vendrixdaten where stationkey = ? and ") +
                QLatin1String(conditions[i]);
            const Cursor cur = giveWay ? core().SQLSELEKTAway(sql, {core().stationkey})
                                       : core().SQLSELEKT(sql, core().netdb, {core().stationkey});
            if (cur.isNil() || cur.eof()) {
                controls::msgBox(QStringLiteral("Error CheckForErrors.GenerateStatus: Nil cursor"));
                return false;
            }
            counts[static_cast<std::size_t>(i)] = cur.integer(1);
        }
        // A gauge the file names twice is booked by none of its rows: none of them is readable.
        const QString idents =
            QStringLiteral(
                "select count(*) over (partition by %1), pm_id, extern, status_id from vendrixdaten"
                " where stationkey = ?")
                .arg(identPartition(core().netdb));
        const Cursor cur = giveWay ? core().SQLSELEKTAway(idents, {core().stationkey})
                                   : core().SQLSELEKT(idents, core().netdb, {core().stationkey});
        if (cur.isNil()) {
            controls::msgBox(QStringLiteral("Error CheckForErrors.GenerateStatus: Nil cursor"));
            return false;
        }
        // Counted as the back-end compares the idents it finds a gauge by.
        for (Cursor c = cur; !c.eof(); c.moveNext())
            if (c.integer(1) > 1 && c.integer(2) > 0 && c.integer(3) > 0 && c.integer(4) == 5) --counts[3];
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(nilObjectText(variant));
        return false;
    }
    int* const counters[6] = {&App.countpm0, &App.countpm1, &App.countpm2,
                              &App.countpm3, &App.countpm4, &App.countpm5};
    for (std::size_t i = 0; i < 6; ++i)
        *counters[i] = counts[i];
    return true;
}

} // namespace vendrix
