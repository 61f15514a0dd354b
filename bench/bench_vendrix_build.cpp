// The companion's build of staged results over 10,000 staged rows (as many
// as the inventory has gauges, if fewer) of ten test steps each (sixty
// staged values per row, half of the steps naming their section by a
// marker, one stored uncertainty per gauge), next to a bare client sending
// every statement of a noted build again, each distinct statement prepared
// once, with the same commits.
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
    bench::Runner runner;
    // Named as the README's table names it; a smaller inventory says its own count.
    const std::string name = rows() == kRows
                                 ? std::string("staged results, 10,000 rows x 10 steps")
                                 : "staged results, " + std::to_string(rows()) + " rows x 10 steps";
    runner.add({name, buildAll, [&bare] { bench::replay(bare, g_run, true); }, 1, {}, {}, 3});
    runner.run(argc, argv);

    vendrix::App.reset();
    return 0;
}
