#pragma once

// What the bare sides of the companion's loads share: a plain client that
// counts what it sends, set statements over a batch of rows (one read of a
// batch's gauges, multi-row inserts), the checked columns a plain program
// would work out for a staged row from the same master data, and the
// comparison of the rows both sides leave behind.
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"

#include "core/Indexes.h"
#include "vendrix/check/Checks.h"
#include "vendrix/trvxml/ops/StagedRowRules.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace loadbare {

// The bare client, each statement counted (commits apart).
struct Client {
    bench::Bare& bare;
    long statements = 0;
    long commits = 0;
    std::vector<QStringList> rows(const QString& sql, const trvdb::Params& params = {}) {
        ++statements;
        return bare.rows(sql, params, true);
    }
    void run(const QString& sql, const trvdb::Params& params = {}) {
        ++statements;
        bench::sink = bare.run(sql, params, true);
    }
    void begin() { bare.begin(); }
    void commit() {
        ++commits;
        bare.commit();
    }
};

inline int kind() {
    return benchinventory::onServer() ? 2 : 0;
}

inline QString marks(int n, const QString& one = QStringLiteral("?")) {
    return QStringList(n, one).join(u',');
}

// Rows of one table, many to a statement, sent as they fill up.
class Inserts {
  public:
    Inserts(Client& c, const QString& table, const QStringList& columns, int perStatement)
        : c_(c), columns_(int(columns.size())), per_(perStatement),
          head_(QStringLiteral("insert into %1 (%2) values ").arg(table, columns.join(u','))),
          one_(QLatin1Char('(') + marks(columns_) + QLatin1Char(')')) {}
    void add(const trvdb::Params& row) {
        params_ += row;
        if (++rows_ == per_) flush();
    }
    void flush() {
        if (rows_ == 0) return;
        c_.run(head_ + marks(rows_, one_), params_);
        params_.clear();
        rows_ = 0;
    }

  private:
    Client& c_;
    int columns_, per_;
    QString head_, one_;
    trvdb::Params params_;
    int rows_ = 0;
};

// The old staged rows of the desk go.
inline void deleteStaged(Client& c, const QString& key) {
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        c.run(QStringLiteral("delete from %1 where stationkey = ?").arg(QLatin1String(table)), {key});
}

// A gauge of the database, with the rows its ids name.
struct Gauge {
    int id = 0, status = 0, intern = 0, interval = 0, catalogue = 0;
    bool centreFound = false;
    int centre = 0;
    QString centreName;
    bool typeFound = false;
    int type = 0, typeInterval = 0;
    QString catalogueName;
    int count = 0; // gauges of the ident
};

// Every ident's gauge, a few hundred idents to a statement; by identKey.
inline QHash<QString, Gauge> gaugesOf(Client& c, const QStringList& idents) {
    QStringList unique;
    QSet<QString> seen;
    for (const QString& i : idents)
        if (!seen.contains(i)) {
            seen.insert(i);
            unique << i;
        }
    const bool server = benchinventory::onServer();
    QHash<QString, Gauge> out;
    constexpr int Chunk = 500;
    for (qsizetype from = 0; from < unique.size(); from += Chunk) {
        const QStringList part = unique.mid(from, Chunk);
        trvdb::Params params;
        for (const QString& i : part)
            params << i;
        const QString in = server ? QStringLiteral("a.ident_nr in (%1)").arg(marks(int(part.size())))
                                  : QStringLiteral("rtrim(a.ident_nr) collate nocase in (%1)")
                                        .arg(marks(int(part.size()), QStringLiteral("rtrim(?)")));
        for (const QStringList& r : c.rows(
                 QStringLiteral("select a.ident_nr, a.artikel_id, a.status_id, a.intern, a.intervall, "
                                "a.pruefkatalog_id, k.kostenstelle_id, k.benennung1, t.artikelart_id, "
                                "t.intervall, p.benennung1 from artikel a "
                                "left join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id "
                                "left join artikelart t on t.artikelart_id = a.artikelart_id "
                                "left join pruefkatalog p on p.pruefkatalog_id = a.pruefkatalog_id where ") +
                     in + QStringLiteral(" order by a.artikel_id"),
                 params)) {
            Gauge& g = out[vendrix::identKey(kind(), r.value(0))];
            if (++g.count > 1) continue;
            g.id = r.value(1).toInt();
            g.status = r.value(2).toInt();
            g.intern = r.value(3).toInt();
            g.interval = r.value(4).toInt();
            g.catalogue = r.value(5).toInt();
            g.centreFound = !r.value(6).isEmpty();
            g.centre = r.value(6).toInt();
            g.centreName = r.value(7);
            g.typeFound = !r.value(8).isEmpty();
            g.type = r.value(8).toInt();
            g.typeInterval = r.value(9).toInt();
            g.catalogueName = r.value(10);
        }
    }
    return out;
}

// The first row's id and second column of each name, by name.
struct Named {
    int id = 0, second = 0;
};
inline QHash<QString, Named> byName(Client& c, const QString& select, const QStringList& names) {
    QHash<QString, Named> out;
    if (names.isEmpty()) return out;
    trvdb::Params params;
    for (const QString& n : names)
        params << n;
    for (const QStringList& r : c.rows(select.arg(marks(int(names.size()))), params))
        if (!out.contains(r.value(0))) out.insert(r.value(0), {r.value(1).toInt(), r.value(2).toInt()});
    return out;
}

// The master data a check reads beyond the gauges, each table once.
struct MasterData {
    QString firstCentre;                 // cost centre 1's name
    QHash<QString, Named> typesByName;   // gauge types: id, interval
    QHash<QString, Named> outsideByName; // outside catalogues (intern 0) of any import type
    QHash<int, int> typeIntervals;       // every gauge type's interval
};
// names: the names the rows' types (when byTypeName) and outside catalogues
// are looked up by.
inline MasterData masterData(Client& c, const QStringList& names, bool byTypeName = true) {
    MasterData m;
    for (const QStringList& r :
         c.rows(QStringLiteral("select benennung1 from kostenstelle where kostenstelle_id = 1")))
        if (m.firstCentre.isNull()) m.firstCentre = r.value(0);
    QStringList distinct(QSet<QString>(names.begin(), names.end()).values());
    if (byTypeName)
        m.typesByName = byName(c,
                               QStringLiteral("select benennung1, artikelart_id, intervall from artikelart "
                                              "where benennung1 in (%1) order by artikelart_id"),
                               distinct);
    m.outsideByName =
        byName(c,
               QStringLiteral("select benennung1, pruefkatalog_id, 0 from pruefkatalog "
                              "where intern = 0 and benennung1 in (%1) order by pruefkatalog_id"),
               distinct);
    for (const QStringList& r : c.rows(QStringLiteral("select artikelart_id, intervall from artikelart")))
        if (!m.typeIntervals.contains(r.value(0).toInt()))
            m.typeIntervals.insert(r.value(0).toInt(), r.value(1).toInt());
    return m;
}

// A staged row's columns as the load's check leaves them.
struct Checked {
    int centre = 0;
    QString centreName;
    int gauge = 0, status = 0, outside = 0, type = 0, interval = 0, catalogue = 0;
    QString catalogueText;
};

// What a staged row brings to its check: its type and interval as staged,
// the staged value of its name (the type and catalogue looked up by name
// without a gauge), its catalogue text, the staged interval; fileNamesType:
// a file that names its type and catalogue itself (the type kept when it
// exists, the catalogue looked up by the file's name).
struct StagedFacts {
    int type = 0, interval = 0;
    QString name, catalogueText;
    int stagedInterval = 0;
    bool fileNamesType = false;
};

inline Checked checked(const Gauge* g, const StagedFacts& s, const MasterData& m) {
    Checked r;
    const bool found = g && g->count > 0;
    // The gauge's cost centre, else centre 1.
    if (found && g->centreFound && g->centre != 0) {
        r.centre = g->centre;
        r.centreName = g->centreName;
    } else {
        r.centre = 1;
        r.centreName = m.firstCentre;
    }
    r.gauge = found ? g->id : 0;
    r.status = found ? g->status : 0;
    r.outside = found && g->id > 0 && g->intern == 0 ? 1 : 0;
    // The gauge's type, else the file's (kept or found by name).
    int typeCell = 0, intervalCell = 0, typeByNameInterval = 0;
    if (found && g->typeFound && g->type > 0) {
        typeCell = r.type = g->type;
        intervalCell = r.interval = g->typeInterval;
    } else if (s.fileNamesType) {
        typeCell = r.type = m.typeIntervals.contains(s.type) ? s.type : 0;
        intervalCell = r.interval = s.interval;
    } else {
        const Named t = m.typesByName.value(s.name);
        r.type = t.id;
        r.interval = typeByNameInterval = t.second;
    }
    // The gauge's catalogue, else the outside one of the file's name.
    if (found && g->catalogue >= 1) {
        r.catalogue = g->catalogue;
        r.catalogueText = g->catalogueName;
    } else {
        const QString text = s.fileNamesType ? s.catalogueText : s.name;
        r.catalogue = m.outsideByName.value(text).id;
        r.catalogueText = text;
        r.outside = 1;
    }
    const int typeInterval = m.typeIntervals.value(typeCell);
    r.interval = vendrix::settledInterval(found ? g->interval : 0, intervalCell, typeInterval,
                                          typeByNameInterval, s.stagedInterval);
    return r;
}

// The report's six counts of the staged rows in one statement, and the
// readable rows of an ident the file names twice, which none of them books.
inline void counts(Client& c, const QString& key) {
    bench::sink =
        c.rows(QStringLiteral("select sum(case when pm_id = 0 then 1 else 0 end), "
                              "sum(case when pm_id > 0 then 1 else 0 end), "
                              "sum(case when pm_id > 0 and extern > 0 then 1 else 0 end), "
                              "sum(case when pm_id > 0 and extern > 0 and status_id = 5 then 1 else 0 end), "
                              "sum(case when pm_id = 0 and pruefkatalog_id = 0 then 1 else 0 end), "
                              "sum(case when pm_id = 0 and pmtyp_id = 0 then 1 else 0 end), "
                              "(select coalesce(sum(r), 0) from (select count(*) n, sum(case when "
                              "pm_id > 0 and extern > 0 and status_id = 5 then 1 else 0 end) r from "
                              "vendrixdaten where stationkey = ? group by pmidentnr) t where n > 1) "
                              "from vendrixdaten where stationkey = ?"),
               {key, key})
            .size();
}

// A table's rows, each prefixed by the table's name, every column named
// with whether it is null; `order` empty orders by every cell.
inline void appendRows(bench::Bare& bare, const char* table, const QStringList& columns, const QString& where,
                       QString order, const trvdb::Params& params, std::vector<QStringList>& all) {
    QStringList cells;
    for (const QString& col : columns)
        cells << col + QStringLiteral(" is null") << col;
    if (order.isEmpty()) {
        QStringList each;
        for (int i = 1; i <= cells.size(); ++i)
            each << QString::number(i);
        order = each.join(u',');
    }
    for (QStringList r : bare.rows(QStringLiteral("select %1 from %2 where %3 order by %4")
                                       .arg(cells.join(u','), QLatin1String(table), where, order),
                                   params)) {
        r.prepend(QLatin1String(table));
        all.push_back(std::move(r));
    }
}

// Every row of the three staging tables, every column (and whether it
// is null), in one order.
inline std::vector<QStringList> stagedContents(bench::Bare& bare) {
    struct Table {
        const char* name;
        QStringList columns;
    };
    const Table tables[] = {
        {"vendrixdaten",
         {"data_id", "pm_id", "pmidentnr", "auftrag", "pruefkatalog_id", "kostenstelletext",
          "pruefkatalogtext", "kst_id", "pmtyp_id", "intervall", "status_id", "extern", "kalib_schein",
          "ksfilepfad", "pruefertext", "befund_id"}},
        {"vendrixdatenpos", {"data_id", "datapos_id", "benennung", "wert", "sektion"}},
        {"vendrixvorgang",
         {"data_id", "pruefpos_id", "artikel_id", "pruefkatalog_id", "einheiten_id", "sollwert", "istwert",
          "ot", "ut", "mark", "mu", "notes", "befund_id", "hinweistext", "ezone", "evaluation"}},
    };
    // A read of the client's before now would see the rows as they were then.
    bare.commit();
    std::vector<QStringList> all;
    // Every desk's rows: a load that wrote beside its own desk's would show.
    for (const Table& t : tables)
        appendRows(bare, t.name, QStringList(t.columns) << QStringLiteral("stationkey"),
                   QStringLiteral("1 = 1"), {}, {}, all);
    return all;
}

// Both sides must leave the same rows: the first difference ends the benchmark.
inline void sameRowsOrDie(const std::vector<QStringList>& ours, const std::vector<QStringList>& bare,
                          const char* what) {
    for (std::size_t i = 0; i < std::max(ours.size(), bare.size()); ++i) {
        const QStringList o = i < ours.size() ? ours[i] : QStringList{QStringLiteral("(none)")};
        const QStringList b = i < bare.size() ? bare[i] : QStringList{QStringLiteral("(none)")};
        if (o != b)
            benchinventory::die(QStringLiteral("%1: the bare side left other rows than ours (%2 against %3); "
                                               "row %4:\n ours %5\n bare %6")
                                    .arg(QLatin1String(what))
                                    .arg(ours.size())
                                    .arg(bare.size())
                                    .arg(i)
                                    .arg(o.join(QStringLiteral(" | ")), b.join(QStringLiteral(" | "))));
    }
    std::fprintf(stderr, "%s: both sides leave the same %zu rows\n", what, ours.size());
}

// The statements a row took on each side.
inline void printStatements(const char* what, const char* per, int rows, const std::vector<bench::Sent>& ours,
                            const Client& bare) {
    long statements = 0, commits = 0;
    for (const bench::Sent& s : ours)
        (s.kind == bench::Sent::Commit ? commits : statements) += 1;
    std::printf("STATEMENTS\t%s\t%s\tours %.2f a %s (%ld, %ld commits)\tbare %.3f a %s (%ld, %ld commits)\n",
                what, benchinventory::backendName(), double(statements) / rows, per, statements, commits,
                double(bare.statements) / rows, per, bare.statements, bare.commits);
    std::fflush(stdout);
}

} // namespace loadbare

namespace loadbare {

// What ours sent, by statement (its first words), the most sent first; to stderr.
inline void tally(const char* what, const std::vector<bench::Sent>& sent) {
    QHash<QString, int> count;
    for (const bench::Sent& s : sent)
        ++count[s.kind == bench::Sent::Commit ? QStringLiteral("commit") : s.sql.left(90)];
    std::vector<std::pair<int, QString>> order;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        order.emplace_back(it.value(), it.key());
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    for (std::size_t i = 0; i < order.size() && i < 40; ++i)
        std::fprintf(stderr, "%s: %7d  %s\n", what, order[i].first, qPrintable(order[i].second));
}

} // namespace loadbare

namespace loadbare {

// The large inventory for a load, with the rows the file's texts translate
// by, and the indexes a user's database carries.
inline void prepareInventory(const QString& folder, const QStringList& statements) {
    benchinventory::generate(folder);
    benchinventory::run(statements);
    auto c = benchinventory::connect();
    schema::addMissingIndexes(*c);
}

// A lab load's pair: ours noted once, both sides' rows compared, the
// statements each sends a row, then the timed pair.
struct LoadPair {
    const char* what; // the noted load: "a Decabase load"
    const char* name; // its rows and statements: "decabase load"
    const char* per;  // what a row is: "block"
    int rows;
    std::string step; // the timed row
    std::function<void()> ours;
    std::function<void(Client&)> bare;
    int repetitions = 5;
};

inline void runLoadPair(const LoadPair& p, const controls::RecordingResponder& responder, int argc,
                        char** argv) {
    const std::vector<bench::Sent> sent = bench::note(p.what, p.ours);
    bench::dieIfTheLoadSpoke(responder);
    tally(p.what, sent);
    bench::Bare bare;
    const std::vector<QStringList> ours = stagedContents(bare);
    Client counted{bare};
    p.bare(counted);
    sameRowsOrDie(ours, stagedContents(bare), p.name);
    printStatements(p.name, p.per, p.rows, sent, counted);
    bench::Runner runner;
    runner.add({p.step,
                p.ours,
                [&bare, &p] {
                    Client c{bare};
                    p.bare(c);
                },
                1,
                {},
                {},
                3});
    runner.run(argc, argv, p.repetitions);
}

} // namespace loadbare
