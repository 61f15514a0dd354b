// The main gauge-list load (all active gauges, and the due list up to the end
// of the month) on a large inventory, next to the bare SQLite time of the same
// statements. The database is generated when the benchmark starts.
#include "app/Application.h"
#include "Inventory.h"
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

using benchinventory::generate;
using benchinventory::kGauges;
using benchinventory::kTransactions;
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

// The column orders of the sort menu (1 gauge type, 2 manufacturer, 3 cost
// centre, 4 rating) on the loaded list of all active gauges, next to the
// bare SQL of the same list ordered by that column.
void ColumnSortAllActive(benchmark::State& state) {
    openAsApplication();
    runLoad(0);
    controls::ListBox* list = Window1::get()->ListeListBox1;
    const int sortby = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        listload::sortGaugeList(list, 0);
        state.ResumeTiming();
        listload::sortGaugeList(list, sortby);
    }
    state.counters["rows"] = list->listCount();
}

void BareSqlOrderByColumn(benchmark::State& state) {
    static const char* const columns[] = {"", "artikelart.benennung1", "hersteller.benennung1",
                                          "kostenstelle.benennung1", "artikel.rating desc"};
    QString sql = listload::viewStatement(1, 0, QString(), kToday).sql;
    sql.replace(QStringLiteral("order by artikel.ident_nr"),
                QStringLiteral("order by ") + QLatin1String(columns[state.range(0)]));
    const QByteArray text = sql.toUtf8();
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, text.constData(), -1, &st, nullptr);
        long sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 9; ++c)
                sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
}

} // namespace

BENCHMARK(ColumnSortAllActive)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BareSqlOrderByColumn)->DenseRange(1, 4)->Unit(benchmark::kMillisecond)->Iterations(3);

// bench/rating_bench.cpp: test positions for the checks of the same inventory.
void setupRatingBench(const QString& file);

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
    g_file = generate(dir.path());
    std::fprintf(stderr, "generated %d gauges and %d transactions in %lld ms\n", kGauges, kTransactions,
                 static_cast<long long>(t.elapsed()));
    setupRatingBench(g_file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
