// The search index and the global search on a large inventory: the rebuild of
// the index, then the search for a text in nearly every gauge and one in a
// few, each next to the bare SQLite time of the same query.
#include "Inventory.h"

#include "app/Application.h"
#include "db/SqliteConnection.h"
#include "mainwindow/Window1.h"
#include "mainwindow/GlobalSearch.h"
#include "search/ops/MetaSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString g_file;

// In the first designation of every gauge, and in the certificate names of
// about a hundred.
const char* const kMost = "messschraube";
const char* const kFew = "KS-471";

void openAsApplication() {
    benchinventory::useAsDatabase(g_file);
    App.connected = 0;
    App.findtype = 6; // every state
    Window1::get();
}

void runBare(const char* term) {
    const globalsearch::Statement s = globalsearch::indexQuery(QString::fromUtf8(term), 0, QString(), 6);
    const QByteArray sql = s.sql.toUtf8();
    const QByteArray pattern = s.params.at(0).toString().toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    sqlite3_bind_text(st, 1, pattern.constData(), static_cast<int>(pattern.size()), SQLITE_TRANSIENT);
    long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 26; ++c)
            sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

void SearchMost(benchmark::State& state) {
    for (auto _ : state)
        DCFMetaSearchGlobal(QString::fromUtf8(kMost), 0, QString());
    state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
}

void BareSqlMost(benchmark::State& state) {
    for (auto _ : state)
        runBare(kMost);
}

void SearchFew(benchmark::State& state) {
    for (auto _ : state)
        DCFMetaSearchGlobal(QString::fromUtf8(kFew), 0, QString());
    state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
}

void BareSqlFew(benchmark::State& state) {
    for (auto _ : state)
        runBare(kFew);
}

// The parts of the search for kMost: the query through the application's
// cursor, and the rows into the list with and without their italics.
void PartQueryMost(benchmark::State& state) {
    const globalsearch::Statement s = globalsearch::indexQuery(QString::fromUtf8(kMost), 0, QString(), 6);
    for (auto _ : state) {
        long sum = 0;
        for (auto cur = App.SQLSELEKT(s.sql, App.netdb, s.params); !cur.eof(); cur.moveNext())
            for (int c = 1; c <= 26; ++c)
                sum += cur.text(c).size();
        benchmark::DoNotOptimize(sum);
    }
}

void PartRowsMost(benchmark::State& state) {
    controls::ListBox* list = Window1::get()->ListeListBox1;
    QStringList cells{"12345", "PM-0012345", "Typ", "Kostenstelle", "Hersteller", "042",
                      "",      "2024-03-05", "12"};
    for (int c = 9; c < 29; ++c)
        cells << QStringLiteral("Feld %1").arg(c);
    const bool italic = state.range(0) != 0;
    for (auto _ : state) {
        list->deleteAllRows();
        for (int i = 0; i < 50000; ++i) {
            list->addRow(cells);
            if (italic && i % 4 == 0)
                for (int c = 1; c <= 4; ++c)
                    list->setCellItalic(list->lastIndex(), c, true);
        }
    }
}

} // namespace

BENCHMARK(PartQueryMost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PartRowsMost)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(0)->Arg(1);
BENCHMARK(BareSqlMost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SearchMost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSqlFew)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SearchFew)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    g_file = benchinventory::generate(dir.path());
    std::fprintf(stderr, "generated %d gauges and %d transactions in %lld ms\n", benchinventory::kGauges,
                 benchinventory::kTransactions, static_cast<long long>(t.elapsed()));
    openAsApplication();
    t.restart();
    CreateMetasearchData();
    std::fprintf(stderr, "CreateMetasearchData: %lld ms\n", static_cast<long long>(t.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
