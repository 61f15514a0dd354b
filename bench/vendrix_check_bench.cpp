// The companion's checks of 10,000 staged rows with ten staged values each
// (nine of ten rows of gauges of the large inventory, the rest new), as the
// "Prüfen" button and "Status Prüfen" run them, next to a bare client that
// brings the rows to the same state with one update per pass over all rows
// (a join of the staged rows with the gauges and the master tables) and
// reads the list's marks at once, in one transaction. Before the runs both
// sides' rows and marks are compared; each side's statements a row are
// printed.
//
//   bench_vendrix_check [--backend=sqlite|mariadb] [--filter=<text>]
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"

#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "core/Indexes.h"
#include "core/Schema.h"
#include "vendrix/app/Application.h"
#include "vendrix/check/Checks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Rows in vendrixdaten; vendrixdatenpos gets ten times as many. The names of the steps in main
// spell the number out and have to follow a change here.
constexpr int kStaged = 10000;

// Fills both staging tables from the artikel table, so the inventory must have been generated
// before.
void addStagedRows() {
    // Every fifth gauge, by its ident; each tenth row names a gauge not yet there.
    const QString ident =
        benchinventory::onServer()
            ? QStringLiteral("concat('PM-', lpad((a.artikel_id * 7919) %% 1000003, 7, '0'))")
            : QStringLiteral("'PM-' || substr('0000000' || ((a.artikel_id * 7919) %% 1000003), -7)");
    // Ten selects that, joined by union all, form a table k of the numbers 1 to 10; the join with
    // it gives every staged row its ten values.
    QStringList ten;
    for (int n = 1; n <= 10; ++n)
        ten << QStringLiteral("select %1 n").arg(n);
    // The second insert reads the rows of the first, so the order counts. Gauge 5 becomes data_id
    // 1 with ident PM-0039595 (5 * 7919, padded to seven digits); gauge 50 becomes data_id 10 with
    // ident NEU-50. The values of data_id 1 get the ids 11 to 20, those of data_id 2 the ids 21 to
    // 30, so none clash. The doubled percent signs are no place markers for arg() and are made
    // single at the end.
    benchinventory::run({
        QStringLiteral(
            "insert into vendrixdaten (data_id, pmidentnr, pm_id, status_id, extern, pruefkatalog_id, "
            "pmtyp_id, kst_id, intervall, stationkey) select a.artikel_id / 5, "
            "case when a.artikel_id %% 50 = 0 then %2 else %1 end, 0, 5, 1, 0, 0, 0, 0, 'bench' "
            "from artikel a where a.artikel_id %% 5 = 0 and a.artikel_id <= %3")
            .arg(ident, benchinventory::onServer() ? QStringLiteral("concat('NEU-', a.artikel_id)")
                                                   : QStringLiteral("'NEU-' || a.artikel_id"))
            .arg(kStaged * 5)
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral(
            "insert into vendrixdatenpos (datapos_id, data_id, sektion, benennung, wert, stationkey) "
            "select d.data_id * 10 + k.n, d.data_id, case when k.n <= 2 then 'STAMMDATEN' else "
            "'MESSWERTE' end, case k.n when 1 then 'Benennung' when 2 then 'Prüfintervall' else "
            "'Schritt' end, case k.n when 1 then 'Prüfmitteltyp 3' when 2 then '18' else '10,004' end, "
            "'bench' from vendrixdaten d, (%1) k")
            .arg(ten.join(QStringLiteral(" union all "))),
    });
    auto c = benchinventory::connect();
    // Done before anything is timed, so both sides work with the same indexes.
    schema::addMissingIndexes(*c);
}

// Puts the staged rows back as the load left them.
void resetStagedRows() {
    // The values decide which rows a check touches: the passes of pruefen() over cost centres and
    // catalogues pick rows with extern = 1 and status_id > 0, and an interval above 0 left from an
    // earlier run would be taken as the listed one.
    benchinventory::run({QStringLiteral("update vendrixdaten set pm_id = 0, status_id = 5, extern = 1, "
                                        "pruefkatalog_id = 0, pmtyp_id = 0, kst_id = 0, intervall = 0")});
}

// The marks of the last check by data_id, handed from the job to compareOutcomes. The next run
// replaces them, so they have to be copied before another check starts.
QHash<int, vendrix::ListMarks> g_ourMarks;

// Runs one variant of the check as a job, as the passes need a job's giveWay() to let other work
// in between.
class CheckRun : public controls::Job {
  public:
    explicit CheckRun(vendrix::CheckVariant v) : v_(v) {}
    void Event_Run() override {
        vendrix::CheckOutcome out =
            vendrix::runCheckPasses(v_, vendrix::App.importfiletype, [this] { giveWay(); });
        // A check that was broken off leaves rows half settled; timing or comparing them would
        // mean nothing, so the program ends.
        if (!out.completed) benchinventory::die("check ended early");
        g_ourMarks = std::move(out.marks);
    }

  private:
    vendrix::CheckVariant v_;
};

// Starts the check and returns when no job is left. The pointer to the job is not kept, which is
// why its marks come back through g_ourMarks.
void runCheck(vendrix::CheckVariant v) {
    (new CheckRun(v))->Run();
    controls::waitForAllJobs(3600000);
}

// Runs one check and returns the statements it sent.
std::vector<bench::Sent> noted(vendrix::CheckVariant v) {
    std::vector<bench::Sent> sent;
    resetStagedRows();
    // Set after the reset, so the reset's own update is not counted, and cleared right after the
    // check, since it points to a local vector.
    bench::recordInto = &sent;
    runCheck(v);
    bench::recordInto = nullptr;
    int queries = 0, commits = 0;
    // Each comparison adds 0 or 1. The total printed is the size of the list, so it also covers
    // entries that are neither query nor commit.
    for (const bench::Sent& s : sent) {
        queries += s.kind == bench::Sent::Query;
        commits += s.kind == bench::Sent::Commit;
    }
    std::fprintf(stderr, "%s: a check sent %zu statements, %d queries, %d commits\n",
                 benchinventory::backendName(), sent.size(), queries, commits);
    return sent;
}

// The bare side: what a plain program sends for the same rows.
struct BareCheck {
    // Each instance counts its own statements, so a new one is made for each run. update() and
    // rows() do the counting; begin and commit are left out.
    explicit BareCheck(bench::Bare& b) : bare(b) {}
    bench::Bare& bare;
    long statements = 0;
    QHash<int, vendrix::ListMarks> marks;

    bool server() const { return benchinventory::onServer(); }
    // A gauge by the staged row's ident, compared as the program compares it.
    QString match(const char* gauge, const char* staged) const {
        // On the server the plain comparison follows the collation of the columns. SQLite has to
        // be told to ignore trailing blanks and the case of ASCII letters, so that "pm-0039595 "
        // finds PM-0039595.
        return server() ? QStringLiteral("%1.ident_nr = %2.pmidentnr")
                              .arg(QLatin1String(gauge), QLatin1String(staged))
                        : QStringLiteral("rtrim(%1.ident_nr) = rtrim(%2.pmidentnr) collate nocase")
                              .arg(QLatin1String(gauge), QLatin1String(staged));
    }
    // One update of the station's staged rows d from the joins that follow
    // them (d and x named in them), setting `sets` ("column = expression").
    void update(const QString& joins, const QString& where, const QStringList& sets, trvdb::Params params) {
        // The two databases write an update with joins differently, so the same joins, condition
        // and assignments are put together in two ways.
        QString sql;
        if (server()) {
            QStringList named;
            // The joined tables have columns of the same names, so each assigned column is tied to
            // d.
            for (const QString& set : sets)
                named << QStringLiteral("d.") + set;
            sql = QStringLiteral("update vendrixdaten d %1 set %2 where d.stationkey = ?%3")
                      .arg(joins, named.join(QStringLiteral(", ")), where);
        } else {
            // The joins as a table of values by data_id, which SQLite's
            // update takes from.
            QStringList columns, sets2;
            // The first assignment "pm_id = a.artikel_id" becomes the column "a.artikel_id v0" of
            // the inner select and "pm_id = x.v0" in the update. The split is at the first equals
            // sign, so an expression may hold further ones, as the case for extern does.
            for (int i = 0; i < sets.size(); ++i) {
                const qsizetype eq = sets[i].indexOf(QLatin1Char('='));
                columns << sets[i].mid(eq + 1).trimmed() + QStringLiteral(" v%1").arg(i);
                sets2 << sets[i].left(eq).trimmed() + QStringLiteral(" = x.v%1").arg(i);
            }
            sql =
                QStringLiteral("update vendrixdaten set %1 from (select d.data_id, %2 from vendrixdaten d %3 "
                               "where d.stationkey = ?%4) x where vendrixdaten.data_id = x.data_id "
                               "and vendrixdaten.stationkey = ?")
                    .arg(sets2.join(QStringLiteral(", ")), columns.join(QStringLiteral(", ")), joins, where);
            // The SQLite form names the station twice, in the inner select and for the updated
            // table, and needs a second value. The params are a copy, so the caller's list stays
            // at one.
            params << QStringLiteral("bench");
        }
        bare.run(sql, params);
        ++statements;
    }
    // Binds the station as the one parameter, so the statement must hold exactly one question
    // mark.
    std::vector<QStringList> rows(const QString& sql) {
        ++statements;
        return bare.rows(sql, {QStringLiteral("bench")});
    }
    // Joins one staged value under the alias given: staged("Benennung", "STAMMDATEN", "n") makes
    // its text available as n.wert. As a left join it keeps rows without such a value, with a null
    // wert. Name and section go into the SQL unescaped and must be plain literals.
    QString staged(const char* name, const char* section, const char* as) const {
        return QStringLiteral("left join vendrixdatenpos %3 on %3.data_id = d.data_id and %3.stationkey = "
                              "d.stationkey and %3.sektion = '%2' and %3.benennung = '%1'")
            .arg(QString::fromUtf8(name), QLatin1String(section), QLatin1String(as));
    }
    // Staged values are texts; '18' becomes 18. A missing value stays null, which settled() counts
    // as 0.
    QString number(const char* text) const {
        return server() ? QStringLiteral("cast(%1 as signed)").arg(QLatin1String(text))
                        : QStringLiteral("cast(%1 as integer)").arg(QLatin1String(text));
    }
    // The interval a row is given: the gauge's, the listed one, the type's,
    // the type's found by name, the lab's, 12 months.
    QString settled(const QString& gauge, const QString& listed, const QString& type, const QString& byName,
                    const QString& staged) const {
        // The first interval above 0 wins, and null counts as 0. With no interval from gauge, list
        // or types and a staged '18' the result is 18; without the staged value it is 12.
        return QStringLiteral("case when %1 > 0 then %1 when %2 > 0 then %2 when %3 > 0 then %3 when %4 > 0 "
                              "then %4 when %5 > 0 then %5 else 12 end")
            .arg(QStringLiteral("coalesce(%1, 0)").arg(gauge), QStringLiteral("coalesce(%1, 0)").arg(listed),
                 QStringLiteral("coalesce(%1, 0)").arg(type), QStringLiteral("coalesce(%1, 0)").arg(byName),
                 QStringLiteral("coalesce(%1, 0)").arg(staged));
    }

    // The gauge's catalogue; without one the outside catalogue the lab
    // names: for the rows `rows` picks (" and ..."), the first update
    // setting `alsoOwn` besides.
    void catalogues(const QString& anyGauge, const QString& rows, const QStringList& alsoOwn) {
        // The two updates split the picked rows by the gauge's catalogue, 1 and above against
        // below 1. A row without a gauge has a null there and falls to the second. The split reads
        // the artikel table, which neither update changes, so no row is handled twice.
        const trvdb::Params station{QStringLiteral("bench")};
        // The left join keeps a row whose gauge names a catalogue that is not in the table: the id
        // is taken over and the text becomes null.
        update(anyGauge +
                   QStringLiteral(" left join pruefkatalog p on p.pruefkatalog_id = a.pruefkatalog_id"),
               rows + QStringLiteral(" and a.pruefkatalog_id >= 1"),
               QStringList{QStringLiteral("pruefkatalog_id = a.pruefkatalog_id"),
                           QStringLiteral("pruefkatalogtext = p.benennung1")} +
                   alsoOwn,
               station);
        // Looks for an outside catalogue (intern = 0) with the staged name. If there is none, the
        // id becomes 0 but the name stays as the text, here "Prüfmitteltyp 3".
        update(anyGauge + QStringLiteral(" ") + staged("Benennung", "STAMMDATEN", "n") +
                   QStringLiteral(" left join pruefkatalog o on o.benennung1 = n.wert and o.intern = 0"),
               rows + QStringLiteral(" and coalesce(a.pruefkatalog_id, 0) < 1"),
               {QStringLiteral("pruefkatalog_id = coalesce(o.pruefkatalog_id, 0)"),
                QStringLiteral("pruefkatalogtext = n.wert"), QStringLiteral("extern = 1")},
               station);
    }

    // Five updates in one transaction, then the marks and the log's count from the settled rows.
    // The order matters, as later updates read what earlier ones wrote.
    void pruefen() {
        const trvdb::Params station{QStringLiteral("bench")};
        // An inner join that leaves out rows without a gauge. With "left " put before it the next
        // line gets the form that keeps them.
        const QString gauge = QStringLiteral("join artikel a on ") + match("a", "d");
        const QString anyGauge = QStringLiteral("left ") + gauge;
        bare.begin();
        // Rows meant for outside take their gauge's cost centre.
        update(gauge + QStringLiteral(" join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id"),
               QStringLiteral(" and d.extern = 1 and d.status_id > 0"),
               {QStringLiteral("kst_id = k.kostenstelle_id")}, station);
        // Id and type of the one gauge of the ident.
        update(gauge,
               QStringLiteral(" and (select count(*) from artikel b where %1) = 1").arg(match("b", "d")),
               {QStringLiteral("pm_id = a.artikel_id"),
                QStringLiteral("pmtyp_id = coalesce(a.artikelart_id, 0)")},
               station);
        // Has to follow the update of pmtyp_id, as it finds the type's interval through that
        // column. Types are not looked up by name here, hence the fixed 0 for that place. A row
        // such as NEU-50 has no gauge to take an interval from and, with no listed or type's
        // interval either, gets its staged 18.
        update(anyGauge + QStringLiteral(" left join artikelart t on t.artikelart_id = d.pmtyp_id ") +
                   staged("Prüfintervall", "STAMMDATEN", "s"),
               QString(),
               {QStringLiteral("intervall = ") +
                settled(QStringLiteral("a.intervall"), QStringLiteral("d.intervall"),
                        QStringLiteral("t.intervall"), QStringLiteral("0"), number("s.wert"))},
               station);
        // Stays within the rows meant for outside; the extern = 1 set besides repeats what the
        // condition asks for.
        catalogues(anyGauge, QStringLiteral(" and d.extern = 1 and d.status_id > 0"),
                   {QStringLiteral("extern = 1")});
        bare.commit();
        marks.clear();
        // The marks follow from the stored columns alone, through the program's own
        // storedRowMarks; the columns have to stay in the order of its arguments, after data_id.
        for (const QStringList& r :
             rows(QStringLiteral("select data_id, pm_id, status_id, extern, pruefkatalog_id, "
                                 "pmtyp_id from vendrixdaten where stationkey = ?")))
            marks.insert(r[0].toInt(), vendrix::storedRowMarks(r[1].toInt(), r[2].toInt(), r[3].toInt(),
                                                               r[4].toInt(), r[5].toInt()));
        // Rows that show another catalogue than their gauge's, for the log.
        bench::sink =
            bench::sink + rows(QStringLiteral("select count(*) from vendrixdaten d %1 join pruefkatalog p "
                                              "on p.pruefkatalog_id = a.pruefkatalog_id where "
                                              "d.stationkey = ? and lower(p.benennung1) <> "
                                              "lower(coalesce(d.pruefkatalogtext, ''))")
                                   .arg(gauge))
                              .size();
        bare.commit();
    }

    // Settles every row of the station, whatever its extern and status_id, so the updates have no
    // further condition and join the gauge with a left join.
    void statusPruefen() {
        const trvdb::Params station{QStringLiteral("bench")};
        const QString anyGauge = QStringLiteral("left join artikel a on ") + match("a", "d");
        bare.begin();
        // The gauge's cost centre, else centre 1.
        update(
            anyGauge + QStringLiteral(" left join kostenstelle k on k.kostenstelle_id = a.kostenstelle_id "
                                      "and k.kostenstelle_id <> 0 left join kostenstelle f on "
                                      "f.kostenstelle_id = 1"),
            QString(),
            {QStringLiteral("kst_id = coalesce(k.kostenstelle_id, 1)"),
             QStringLiteral("kostenstelletext = case when k.kostenstelle_id is null then f.benennung1 else "
                            "k.benennung1 end")},
            station);
        // A row without a gauge gets 0 in all three columns: the nulls fall to 0, and the test for
        // artikel_id > 0 fails. The catalogue updates below set extern to 1 again for rows without
        // a catalogue of their own, so they must come after this one.
        update(anyGauge, QString(),
               {QStringLiteral("pm_id = coalesce(a.artikel_id, 0)"),
                QStringLiteral("status_id = coalesce(a.status_id, 0)"),
                QStringLiteral(
                    "extern = case when a.artikel_id > 0 and coalesce(a.intern, 0) = 0 then 1 else 0 end")},
               station);
        // The gauge's type with its interval, else the type the lab names;
        // then the interval settled from them.
        const QString types =
            anyGauge + QStringLiteral(" left join artikelart t on t.artikelart_id = a.artikelart_id ") +
            staged("Benennung", "STAMMDATEN", "n") +
            QStringLiteral(" left join artikelart b on b.benennung1 = n.wert ") +
            staged("Prüfintervall", "STAMMDATEN", "s");
        // True if the gauge has a type that is in the table. The coalesce makes it false, not
        // null, for rows without a gauge.
        const QString typed = QStringLiteral("coalesce(t.artikelart_id, 0) > 0");
        // Type and interval are set in one statement. The interval is worked out from the joined
        // tables and not from d.pmtyp_id, so it does not matter which column the database sets
        // first. The type's interval stands in for the listed one as well. Without a type of the
        // gauge, the interval of the type named "Prüfmitteltyp 3", if there is one, goes before
        // the staged 18.
        update(types, QString(),
               {QStringLiteral(
                    "pmtyp_id = case when %1 then t.artikelart_id else coalesce(b.artikelart_id, 0) end")
                    .arg(typed),
                QStringLiteral("intervall = ") +
                    settled(QStringLiteral("a.intervall"),
                            QStringLiteral("case when %1 then t.intervall else 0 end").arg(typed),
                            QStringLiteral("case when %1 then t.intervall else 0 end").arg(typed),
                            QStringLiteral("case when %1 then 0 else b.intervall end").arg(typed),
                            number("s.wert"))},
               station);
        // Nothing is set besides here: rows whose gauge has a catalogue keep the extern found
        // above, and the others become 1. NEU-50 thus goes from extern 0 to 1.
        catalogues(anyGauge, QString(), {});
        bare.commit();
        // Italic: not exactly one gauge of the ident outside; bold: not
        // exactly one of them with a catalogue.
        marks.clear();
        // Status and intern are tested in the join and not in the where, so a row without a
        // fitting gauge stays in the result with a count of 0. Both counts pass over nulls.
        for (const QStringList& r :
             rows(QStringLiteral(
                      "select d.data_id, count(a.artikel_id), count(case when a.pruefkatalog_id > 0 "
                      "then 1 end) from vendrixdaten d left join artikel a on %1 and a.status_id = 5 "
                      "and a.intern <> 1 where d.stationkey = ? group by d.data_id")
                      .arg(match("a", "d")))) {
            // Two fitting gauges of which one has a catalogue give italic, as 2 is not 1, but not
            // bold. A row without any gets both marks.
            vendrix::ListMarks& m = marks[r[0].toInt()];
            m.italic = r[1].toInt() != 1;
            m.bold = r[2].toInt() != 1;
        }
        bare.commit();
    }
};

// Every staged row as it stands, every column with whether it is null, for
// comparing both sides' outcome.
std::vector<QStringList> stagedState(bench::Bare& bare) {
    // The columns come from the schema, so a new one is compared without a change here. Each is
    // read with its null test, as a null and an empty text could look alike in the list of
    // strings.
    QStringList cells;
    for (const schema::Column& c : schema::findTable(QStringLiteral("vendrixdaten"))->columns)
        cells << QStringLiteral("%1 is null, %1").arg(QLatin1String(c.name));
    // The fixed order lets both sides be compared by position, and data_id in front names the row
    // in the message when they differ.
    std::vector<QStringList> rows =
        bare.rows(QStringLiteral("select data_id, %1 from vendrixdaten order by stationkey, data_id")
                      .arg(cells.join(QStringLiteral(", "))));
    // Leaves no read open while the other side writes to the same rows.
    bare.commit();
    return rows;
}

// Brings the same starting rows to their end state once with the program and once with the bare
// client, and ends the program at the first difference.
void compareOutcomes(bench::Bare& bare, vendrix::CheckVariant v, const char* name,
                     std::size_t ourStatements) {
    resetStagedRows();
    runCheck(v);
    const std::vector<QStringList> ours = stagedState(bare);
    // A copy taken along with the rows, so it belongs to the run just read.
    const QHash<int, vendrix::ListMarks> ourMarks = g_ourMarks;
    // Without this the bare client would start from rows the program has already settled, and the
    // comparison would prove little.
    resetStagedRows();
    BareCheck b{bare};
    v == vendrix::CheckVariant::Pruefen ? b.pruefen() : b.statusPruefen();
    const std::vector<QStringList> theirs = stagedState(bare);
    if (ours.size() != theirs.size())
        benchinventory::die(QStringLiteral("%1: the rows differ in number").arg(name));
    for (std::size_t i = 0; i < ours.size(); ++i)
        if (ours[i] != theirs[i])
            benchinventory::die(QStringLiteral("%1: row %2 differs: ours %3, bare %4")
                                    .arg(QLatin1String(name), ours[i][0], ours[i].join(QLatin1Char('|')),
                                         theirs[i].join(QLatin1Char('|'))));
    // A row missing on our side reads as default marks here, which may happen to be equal; the
    // comparison of the sizes below catches marks that are too few or too many.
    for (auto it = b.marks.cbegin(); it != b.marks.cend(); ++it)
        if (ourMarks.value(it.key()) != it.value())
            benchinventory::die(
                QStringLiteral("%1: the marks of row %2 differ").arg(QLatin1String(name)).arg(it.key()));
    if (ourMarks.size() != b.marks.size())
        benchinventory::die(QStringLiteral("%1: the marks differ in number").arg(QLatin1String(name)));
    // The bare side of Pruefen sends five updates and two selects, 7 statements, which prints as
    // 0.0007 a row; Status Pruefen sends five and one, printed as 0.0006.
    std::fprintf(stderr, "%s: %s, statements a row: ours %.2f, bare %.4f (%ld)\n",
                 benchinventory::backendName(), name, double(ourStatements) / kStaged,
                 double(b.statements) / kStaged, b.statements);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(vendrix::App);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    // Has to come before the staged rows, which are selected from its gauges.
    benchinventory::generate(dir.path());
    addStagedRows();
    std::fprintf(stderr, "%s: inventory with %d staged rows in %lld ms\n", benchinventory::backendName(),
                 kStaged, static_cast<long long>(t.elapsed()));

    // Must be the key addStagedRows wrote and BareCheck binds; with another one the two sides
    // would work on different rows.
    vendrix::App.stationkey = QStringLiteral("bench");
    vendrix::App.importfiletype = 1;
    bench::useCompanionRecording();
    // Only the steps the filter keeps are noted: on the server each run takes minutes.
    QString filter;
    // Drops the nine characters of "--filter="; if the option is given twice, the last one counts.
    // The runner gets the arguments as well, but this loop has to decide before the costly runs
    // below.
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).startsWith(QLatin1String("--filter=")))
            filter = QString::fromLocal8Bit(argv[i]).mid(9);
    bench::Bare bare;
    bench::Runner runner;
    static std::vector<bench::Sent> sent[2];
    // The filter is compared with these names. "Status" keeps the second step, while "Pruefen" is
    // part of both and keeps both.
    const struct {
        const char* name;
        vendrix::CheckVariant variant;
    } steps[] = {{"check Pruefen, 10000 staged rows", vendrix::CheckVariant::Pruefen},
                 {"check Status Pruefen, 10000 staged rows", vendrix::CheckVariant::StatusPruefen}};
    for (int i = 0; i < 2; ++i) {
        if (!filter.isEmpty() && !QString::fromLatin1(steps[i].name).contains(filter)) continue;
        const vendrix::CheckVariant v = steps[i].variant;
        // The noted run and the comparison come before the step is handed to the runner, so
        // differing results end the program before anything is timed.
        sent[i] = noted(v);
        compareOutcomes(bare, v, steps[i].name, sent[i].size());
        bench::Step step;
        step.name = steps[i].name;
        // The variant is captured by value, as the loop's variable is gone when the runner calls
        // this; bare is captured by reference and lives until main ends.
        step.ours = [v] { runCheck(v); };
        step.bare = [&bare, v] {
            BareCheck b{bare};
            v == vendrix::CheckVariant::Pruefen ? b.pruefen() : b.statusPruefen();
        };
        // A check changes the rows it reads, so a second iteration without a reset would find them
        // already settled. Both sides therefore run once on rows that are put back first.
        step.iterations = 1;
        step.prepare = resetStagedRows;
        step.barePrepare = resetStagedRows;
        step.repetitions = 2;
        runner.add(std::move(step));
    }
    runner.run(argc, argv);

    // Done while the application object and the temporary directory still exist.
    vendrix::App.reset();
    return 0;
}
