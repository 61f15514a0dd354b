// The characteristic loads that selecting a gauge runs (the Properties tab's
// fixed and variable lists with the test whether the gauge is in line with
// its type) and the picker of variable characteristics, on the large
// inventory with four characteristics per gauge, next to the bare SQLite time
// of the same statements.
#include "Inventory.h"
#include "app/Application.h"
#include "db/SqliteConnection.h"
#include "mainwindow/Window1.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/Merkmale.h"
#include "mainwindow/PropertiesTab.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

QString g_file;
int g_next = 0;

// Gauges spread over the inventory, one per iteration.
int nextGauge() {
    g_next = (g_next + 7919) % benchinventory::kGauges;
    return 1 + g_next;
}

void openAsApplication() {
    static bool open = false;
    if (open) return;
    benchinventory::useAsDatabase(g_file);
    App.connected = 0;
    Window1::get();
    open = true;
}

class Bare {
  public:
    Bare() { sqlite3_open_v2(g_file.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr); }
    ~Bare() { sqlite3_close(db_); }
    // Runs the statement with integer values and reads every column of every row.
    long read(const char* sql, std::initializer_list<int> values, std::vector<int>* firstColumn = nullptr) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        int i = 0;
        for (int v : values)
            sqlite3_bind_int(st, ++i, v);
        long sum = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            if (firstColumn) firstColumn->push_back(sqlite3_column_int(st, 0));
            for (int c = 0; c < columns; ++c)
                sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        }
        sqlite3_finalize(st);
        return sum;
    }

  private:
    sqlite3* db_ = nullptr;
};

void SelectionLoads(benchmark::State& state) {
    openAsApplication();
    for (auto _ : state) {
        const int gauge = nextGauge();
        App.index = gauge;
        App.artikelartpm = 1 + gauge % 20;
        LoadArtikelMerkmaleF(gauge);
        LoadArtikelMerkmaleV(gauge);
    }
    state.counters["rows"] =
        Window1::get()->ListBoxprop1->listCount() + Window1::get()->ListBoxprop2->listCount();
}

void SelectionLoadsBare(benchmark::State& state) {
    Bare b;
    for (auto _ : state) {
        const int gauge = nextGauge();
        const int type = 1 + gauge % 20;
        long sum = b.read("select count(*) from artikelartmm where artikelart_id = ?", {type});
        sum += b.read("select count(*) from artikelmerkmale where artikel_id = ? and status = 0", {gauge});
        std::vector<int> ids;
        sum += b.read("select merkmal_id from artikelartmm where artikelart_id = ?", {type}, &ids);
        for (int id : ids)
            sum += b.read("select count(*) from artikelmerkmale where artikel_id = ? and status = 0"
                          " and merkmal_id = ?",
                          {gauge, id});
        for (int status : {0, 1})
            sum += b.read(
                "select merkmale.merkmal_id, merkmale.benennung1, artikelmerkmale.wert"
                " from artikelmerkmale, merkmale where artikelmerkmale.merkmal_id = merkmale.merkmal_id"
                " and artikelmerkmale.artikel_id = ? and artikelmerkmale.status = ?",
                {gauge, status});
        benchmark::DoNotOptimize(sum);
    }
}

void Picker(benchmark::State& state) {
    openAsApplication();
    DialogMerkmaleV::get();
    for (auto _ : state)
        LoadMerkmaleDialogV(nextGauge());
}

void PickerBare(benchmark::State& state) {
    Bare b;
    for (auto _ : state) {
        const int gauge = nextGauge();
        std::vector<int> ids;
        long sum = b.read("select merkmal_id, benennung1, art from merkmale order by benennung1", {}, &ids);
        for (int id : ids)
            sum += b.read("select count(*) from artikelmerkmale where merkmal_id = ? and artikel_id = ?",
                          {id, gauge});
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(SelectionLoadsBare)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(SelectionLoads)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(PickerBare)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(Picker)->Unit(benchmark::kMicrosecond)->UseRealTime();

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    g_file = benchinventory::generate(dir.path());
    benchinventory::addCharacteristics(g_file);
    std::fprintf(stderr, "generated %d gauges with %d characteristic rows in %lld ms\n",
                 benchinventory::kGauges, benchinventory::kGauges * 4, static_cast<long long>(t.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    App.reset();
    return 0;
}
