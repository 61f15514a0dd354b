// The main gauge-list load (all active gauges, and the due list up to the end
// of the month) on a large inventory, next to the bare SQLite time of the same
// statements. The database is generated when the benchmark starts.
#include "InventoryGenerator.h"
#include "app/Application.h"
#include "app/Schema.h"
#include "controls/JobTestHelper.h"
#include "db/SqliteConnection.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

using bench::kGauges;
using bench::kTransactions;
const QDate kToday(2024, 3, 5);

QString g_file;

void openAsApplication() {
    static bool open = false;
    if (open) return;
    auto c = std::make_shared<trvdb::SqliteConnection>();
    c->setDatabaseFile(g_file);
    c->connect();
    App.netdb = 0;
    App.connected = 0;
    App.db = c;
    Window1::get();
    open = true;
}

void runLoad(int findtype) {
    App.findtype = findtype;
    App.pmtypid = 0;
    App.selecttypeoption = 0;
    App.due = 1;
    (new ClassLoadListboxMain([] { return kToday; }))->Run();
    controls::waitForAllJobs(600000);
}

void runBare(int view) {
    App.selecttypeoption = 0;
    App.due = 1;
    const QByteArray sql = listload::viewStatement(view, 0, QString(), kToday).sql.toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    long sum = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 9; ++c)
            sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(sum);
}

void LoaderAllActive(benchmark::State& state) {
    openAsApplication();
    for (auto _ : state)
        runLoad(0);
    state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
}

void BareSqlAllActive(benchmark::State& state) {
    for (auto _ : state)
        runBare(1);
}

void LoaderDue(benchmark::State& state) {
    openAsApplication();
    for (auto _ : state)
        runLoad(7);
    state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
}

void BareSqlDue(benchmark::State& state) {
    for (auto _ : state)
        runBare(10);
}

// The parts of a load: the query through the application's cursor, the rows
// into the list, and the sort.
void PartQueryAllActive(benchmark::State& state) {
    openAsApplication();
    const listload::Statement st = listload::viewStatement(1, 0, QString(), kToday);
    for (auto _ : state) {
        long sum = 0;
        for (auto cur = App.SQLSELEKT(st.sql, App.netdb, st.params); !cur.eof(); cur.moveNext())
            for (int c = 1; c <= 9; ++c)
                sum += cur.text(c).size();
        benchmark::DoNotOptimize(sum);
    }
}

void PartRowsAllActive(benchmark::State& state) {
    openAsApplication();
    controls::ListBox* list = Window1::get()->ListeListBox1;
    const QStringList cells{"12345", "PM-0012345", "Typ", "Kostenstelle", "Hersteller", "042",
                            "",      "2024-03-05", "12"};
    for (auto _ : state) {
        list->deleteAllRows();
        for (int i = 0; i < 34375; ++i)
            list->addRow(cells);
    }
}

void PartSortAllActive(benchmark::State& state) {
    openAsApplication();
    runLoad(0);
    controls::ListBox* list = Window1::get()->ListeListBox1;
    for (auto _ : state) {
        listload::sortGaugeList(list, 1);
        listload::sortGaugeList(list, 0);
    }
}

} // namespace

BENCHMARK(PartQueryAllActive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PartRowsAllActive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(PartSortAllActive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSqlAllActive)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoaderAllActive)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSqlDue)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(LoaderDue)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    g_file = bench::generateInventory(dir.path());
    std::fprintf(stderr, "generated %d gauges and %d transactions in %lld ms\n", kGauges, kTransactions,
                 static_cast<long long>(t.elapsed()));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
