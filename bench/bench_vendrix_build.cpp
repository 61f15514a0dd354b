// The companion's build of staged results over 10,000 staged rows (as many
// as the inventory has gauges, if fewer) of ten test steps each (sixty
// staged values per row, half of the steps naming their section by a
// marker, one stored uncertainty per gauge), next to a bare client that
// writes the same results as a plain program would: the staged rows, the
// positions, and per group of 50 rows their staged values and stored
// uncertainties in one read each, one delete and one insert of all their
// results, and a commit. The results are the rows our build wrote (as they
// come from the program's own rules), compared with the bare side's before
// the runs; each side's statements a row are printed.
//
//   bench_vendrix_build [--backend=sqlite|mariadb] [--filter=<text>]
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"

#include "core/Indexes.h"
#include "vendrix/app/Application.h"
#include "vendrix/results/StagedResults.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kRows = 10000;

// As many staged rows as the inventory has gauges, up to kRows: each row
// stands for a gauge of the inventory.
int rows() {
    return std::min(kRows, benchinventory::gauges());
}
constexpr int kSteps = 10;
constexpr int kCatalogue = 900;

// Ten positions: nine codes and an attribute step; the even ones find their
// section through the marker "P<k>".
void addStagedRows() {
    const char* codes[kSteps] = {"x+-", "x--", "a+-", "a++", "bxx", "byy", "bxy", "byx", "cxy", ""};
    QStringList statements;
    for (int k = 1; k <= kSteps; ++k) {
        const QString section =
            k % 2 == 0 ? QStringLiteral("P%1").arg(k) : QStringLiteral("MESSWERT_%1").arg(k);
        auto ref = [&](const char* name) {
            return QStringLiteral("'%1@%2'").arg(QLatin1String(name), section);
        };
        statements << QStringLiteral(
                          "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark,"
                          " external_0, external_unit, external_soll, external_ist, external_ot,"
                          " external_ut, mu, imptype_id) values (%1, %2, %2, '%3', '%4', 1, %5, %6, %7,"
                          " %8, %9, 1)")
                          .arg(kCatalogue)
                          .arg(k)
                          .arg(k == kSteps ? QStringLiteral("X") : QString(), QLatin1String(codes[k - 1]),
                               ref("Soll"), ref("Ist"), ref("OT"), ref("UT"), ref("MU"));
    }
    statements << QStringLiteral(
                      "insert into vendrixdaten (data_id, pm_id, pmidentnr, pruefkatalog_id, stationkey)"
                      " select artikel_id, artikel_id, ident_nr, %1, 'bench' from artikel"
                      " where artikel_id <= %2")
                      .arg(kCatalogue)
                      .arg(rows());
    QStringList values;
    for (int k = 1; k <= kSteps; ++k) {
        const char* names[6] = {"Nummer", "Soll", "Ist", "OT", "UT", "MU"};
        const QString texts[6] = {
            QStringLiteral("P%1").arg(k), "10", k == kSteps ? "Wahr" : "10,004", "10,02", "9,98", "0,002"};
        for (int n = 0; n < 6; ++n)
            values << QStringLiteral("select %1 k, '%2' name, '%3' wert, 'MESSWERT_%4' sektion")
                          .arg(k * 10 + n)
                          .arg(QLatin1String(names[n]), texts[n])
                          .arg(k);
    }
    statements << QStringLiteral(
                      "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion,"
                      " stationkey) select a.artikel_id * 1000 + v.k, a.artikel_id, v.name, v.wert,"
                      " v.sektion, 'bench' from artikel a, (%1) v where a.artikel_id <= %2")
                      .arg(values.join(QStringLiteral(" union all ")))
                      .arg(rows());
    statements << QStringLiteral(
                      "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone,"
                      " evaluation) select artikel_id, %1, 1, 250, 1, 0 from artikel"
                      " where artikel_id <= %2")
                      .arg(kCatalogue)
                      .arg(rows());
    benchinventory::run(statements);
}

std::vector<bench::Sent> g_run;

// The results' columns, and which of them hold whole numbers and which texts.
const char* const kColumns[] = {"data_id",     "artikel_id",   "pruefkatalog_id",
                                "pruefpos_id", "einheiten_id", "sollwert",
                                "istwert",     "ot",           "ut",
                                "mark",        "mu",           "ezone",
                                "evaluation",  "hinweistext",  "stationkey"};
constexpr int kColumnCount = 15;
bool wholeColumn(int c) {
    return c <= 4 || c == 11 || c == 12;
}
bool textColumn(int c) {
    return c == 9 || c == 13 || c == 14;
}

// Every station's results, every column with whether it is null, by row and position.
std::vector<QStringList> results(bench::Bare& bare) {
    QStringList columns, nulls;
    for (const char* c : kColumns) {
        columns << QLatin1String(c);
        nulls << QStringLiteral("case when %1 is null then 1 else 0 end").arg(QLatin1String(c));
    }
    std::vector<QStringList> rows = bare.rows(
        QStringLiteral("select %1, %2 from vendrixvorgang order by stationkey, data_id, pruefpos_id")
            .arg(columns.join(QStringLiteral(", ")), nulls.join(QStringLiteral(", "))));
    bare.commit();
    return rows;
}

// The bare side: the rows to build, and for each group of rows its reads,
// its delete and its insert of the results our build made.
struct BareBuild {
    std::vector<QStringList> built;                        // results() after our build
    QHash<int, std::pair<std::size_t, std::size_t>> ofRow; // data_id: its results in built
    long statements = 0;

    void take(std::vector<QStringList> rows) {
        built = std::move(rows);
        ofRow.clear();
        for (std::size_t i = 0; i < built.size(); ++i) {
            auto& range = ofRow[built[i][0].toInt()];
            if (range.second == 0) range.first = i;
            range.second = i + 1;
        }
    }

    void run(bench::Bare& bare) {
        constexpr std::size_t kGroup = 50;
        const QString station = QStringLiteral("bench");
        const std::vector<QStringList> staged =
            bare.rows(QStringLiteral("select data_id, pm_id, pruefkatalog_id, pmidentnr from vendrixdaten"
                                     " where stationkey = ? order by data_id"),
                      {station});
        bare.run(
            QStringLiteral("select pruefpos_id, external_unit, mark, external_0, external_soll, external_ist,"
                           " external_ot, external_ut, mu from pruefkatalogpos_extern"
                           " where pruefkatalog_id = ? and imptype_id = ? order by pos, pruefpos_id"),
            {kCatalogue, 1});
        statements += 2;
        const auto marks = [](std::size_t n) {
            return QStringList(qsizetype(n), QStringLiteral("?")).join(',');
        };
        for (std::size_t from = 0; from < staged.size(); from += kGroup) {
            const std::size_t to = std::min(staged.size(), from + kGroup);
            trvdb::Params ids{station}, gauges;
            for (std::size_t i = from; i < to; ++i) {
                ids << staged[i][0].toInt();
                gauges << staged[i][1].toInt();
            }
            bare.run(QStringLiteral("select data_id, benennung, wert, sektion from vendrixdatenpos"
                                    " where stationkey = ? and data_id in (%1) order by data_id, datapos_id")
                         .arg(marks(to - from)),
                     ids);
            bare.run(QStringLiteral("select artikel_id, pruefpos_id, mu, ezone, evaluation from vorgabewerte"
                                    " where pruefkatalog_id = ? and artikel_id in (%1)")
                         .arg(marks(to - from)),
                     trvdb::Params{kCatalogue} + gauges);
            bare.begin();
            bare.run(QStringLiteral("delete from vendrixvorgang where stationkey = ? and data_id in (%1)")
                         .arg(marks(to - from)),
                     ids);
            trvdb::Params values;
            std::size_t n = 0;
            for (std::size_t i = from; i < to; ++i) {
                const auto range = ofRow.value(staged[i][0].toInt());
                for (std::size_t r = range.first; r < range.second; ++r, ++n)
                    for (int c = 0; c < kColumnCount; ++c) {
                        const QString& v = built[r][c];
                        values << (built[r][kColumnCount + c] == QLatin1String("1") ? QVariant()
                                   : textColumn(c)                                  ? QVariant(v)
                                   : wholeColumn(c)                                 ? QVariant(v.toLongLong())
                                                                                    : QVariant(v.toDouble()));
                    }
            }
            statements += 3;
            if (n > 0) {
                QStringList columns;
                for (const char* c : kColumns)
                    columns << QLatin1String(c);
                bare.run(QStringLiteral("insert into vendrixvorgang (%1) values %2")
                             .arg(columns.join(QStringLiteral(", ")),
                                  QStringList(qsizetype(n), QStringLiteral("(") + marks(kColumnCount) + ')')
                                      .join(',')),
                         values);
                ++statements;
            }
            bare.commit();
        }
    }
};

// Gives way as the check job does: the loop turns every few milliseconds.
void buildAll() {
    QElapsedTimer since;
    since.start();
    const vendrix::BuildOutcome out =
        vendrix::CreatePreVorgang({1, 0, vendrix::SectionLookup::MarkerFallback, "No data", true, true}, [&] {
            if (since.elapsed() < 5) return;
            QCoreApplication::processEvents();
            since.restart();
        });
    if (!out.completed || out.rows != rows()) benchinventory::die(QStringLiteral("build: ") + out.message);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    benchinventory::generate(dir.path());
    addStagedRows();
    // The look-up indexes the program's connect adds.
    schema::addMissingIndexes(*benchinventory::connect());
    std::fprintf(stderr, "%s: inventory with %d staged rows in %lld ms\n", benchinventory::backendName(),
                 rows(), static_cast<long long>(t.elapsed()));

    Core::install(vendrix::App);
    vendrix::App.stationkey = QStringLiteral("bench");
    vendrix::App.importfiletype = 1;
    bench::useCompanionRecording();
    bench::recordInto = &g_run;
    buildAll();
    bench::recordInto = nullptr;
    int queries = 0, commits = 0;
    for (const bench::Sent& s : g_run) {
        queries += s.kind == bench::Sent::Query;
        commits += s.kind == bench::Sent::Commit;
    }
    std::fprintf(stderr, "%s: a build sent %zu statements, %d queries, %d commits\n",
                 benchinventory::backendName(), g_run.size(), queries, commits);

    bench::Bare bare;
    // Both sides write the same results.
    static BareBuild bareBuild;
    bareBuild.take(results(bare));
    bareBuild.run(bare);
    if (results(bare) != bareBuild.built)
        benchinventory::die(QStringLiteral("build: the bare results differ"));
    std::fprintf(stderr, "%s: statements a row: ours %.2f (%d commits), bare %.3f (%ld)\n",
                 benchinventory::backendName(), double(g_run.size() - std::size_t(commits)) / rows(), commits,
                 double(bareBuild.statements) / rows(), bareBuild.statements);
    bareBuild.statements = 0;

    bench::Runner runner;
    // Named as the README's table names it; a smaller inventory says its own count.
    const std::string name = rows() == kRows
                                 ? std::string("staged results, 10,000 rows x 10 steps")
                                 : "staged results, " + std::to_string(rows()) + " rows x 10 steps";
    runner.add({name, buildAll, [&bare] { bareBuild.run(bare); }, 1, {}, {}, 3});
    runner.run(argc, argv);

    vendrix::App.reset();
    return 0;
}
