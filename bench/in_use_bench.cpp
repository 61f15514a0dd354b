// The in-use tests that run on every row chosen in the master-data windows,
// on the large inventory, next to the bare SQLite time of the same counts.
#include "Inventory.h"
#include "app/Application.h"
#include "db/SqliteConnection.h"
#include "masterdata/Maintenance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace {

QString g_file;

struct Member {
    const char* name;
    std::function<bool(int)> test;
    std::vector<const char*> counts; // the statements the member runs
    int id;                          // a referenced row of the inventory
};

const std::vector<Member>& members() {
    static const std::vector<Member> m{
        {"KST",
         InUseKST,
         {"select count(*) from artikel where kostenstelle_id = ?",
          "select count(*) from vorgang where kostenstelle_id = ?",
          "select count(*) from kosten where kostenstelle_id = ?"},
         5},
        {"User", InUseUser, {"select count(*) from vorgang where user_id = ?"}, 1},
        {"Pruefer", InUsePruefer, {"select count(*) from vorgang where pruefer_id = ?"}, 1},
        {"Hersteller", InUseHersteller, {"select count(*) from artikel where hersteller_id = ?"}, 7},
        {"Artikelart", InUseArtikelart, {"select count(*) from artikel where artikelart_id = ?"}, 3},
        {"Testpos",
         InUseTestpos,
         {"select count(*) from pruefkatalogpos where pruefpos_id = ?",
          "select count(*) from vorgangpos where pruefpos_id = ?"},
         1},
    };
    return m;
}

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(g_file);
    open = true;
}

void Ours(benchmark::State& state) {
    openAsApplication();
    const Member& m = members()[static_cast<size_t>(state.range(0))];
    state.SetLabel(m.name);
    for (auto _ : state)
        benchmark::DoNotOptimize(m.test(m.id));
}

void BareSql(benchmark::State& state) {
    const Member& m = members()[static_cast<size_t>(state.range(0))];
    state.SetLabel(m.name);
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        long total = 0;
        for (const char* sql : m.counts) {
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            sqlite3_bind_int(st, 1, m.id);
            if (sqlite3_step(st) == SQLITE_ROW) total += sqlite3_column_int64(st, 0);
            sqlite3_finalize(st);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(BareSql)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    g_file = benchinventory::generate(dir.path());
    std::fprintf(stderr, "generated %d gauges and %d transactions in %lld ms\n", benchinventory::kGauges,
                 benchinventory::kTransactions, static_cast<long long>(t.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    App.reset();
    return 0;
}
