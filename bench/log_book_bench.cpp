// The log book on the list-load inventory (50,000 gauges, 500,000
// transactions): one range load of a whole year with every kind, from the
// start of the job to the sorted list, next to the bare SQLite time of the
// same query read through the C API, with the longest time the window's
// event loop was held.
//
//   bench_log_book [Google Benchmark options]
#include "Inventory.h"

#include "core/HeapTuning.h"
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "db/SqliteConnection.h"
#include "transactions/ops/Recorder.h"
#include "transactions/WindowLog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

QString g_file;
const char* const kFrom = "2023-01-01";
const char* const kTo = "2023-12-31";
const QList<int> kEveryKind = {9, 1, 4, 10, 8, 5, 7, 3, 2, 11, 12, 6, 13};

void openDatabase() {
    if (App.db) return;
    benchinventory::useAsDatabase(g_file);
}

WindowLog* openLog() {
    WindowLog* log = WindowLog::get();
    controls::waitForAllJobs(600000);
    log->dateselected1 = QString::fromLatin1(kFrom);
    log->dateselected2 = QString::fromLatin1(kTo);
    log->checkpzv = true;
    return log;
}

void LogBookYearRangeLoad(benchmark::State& state) {
    openDatabase();
    WindowLog* log = openLog();
    qint64 longest = 0;
    for (auto _ : state) {
        QElapsedTimer sinceTick;
        sinceTick.start();
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] {
            longest = std::max(longest, sinceTick.elapsed());
            sinceTick.restart();
        });
        tick.start(10);
        (new ClassLoadHistorieLog)->Run();
        controls::waitForAllJobs(3600000);
        longest = std::max(longest, sinceTick.elapsed());
    }
    state.counters["rows"] = log->Listbox1->listCount();
    state.counters["longest_hold_ms"] = double(longest);
}

void BareSqlYearRange(benchmark::State& state) {
    const QByteArray sql = logbook::rangeQuery(kEveryKind).toUtf8();
    qint64 rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &st, nullptr);
        sqlite3_bind_text(st, 1, kFrom, -1, SQLITE_STATIC);
        sqlite3_bind_text(st, 2, kTo, -1, SQLITE_STATIC);
        qint64 bytes = 0;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 7; ++c)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["rows"] = double(rows);
}

} // namespace

BENCHMARK(BareSqlYearRange)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(LogBookYearRangeLoad)->Unit(benchmark::kMillisecond)->Iterations(3);

// The log book on the generated inventory; not a test.
int main(int argc, char** argv) {
    // As the program does at its start.
    app::keepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_file = benchinventory::generate(dir.path());
    // The day the window opens on lists nothing, so only the range load is timed.
    transactions::setClock([] { return QDateTime(QDate(2030, 1, 1), QTime(9, 0)); });
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (WindowLog* log = WindowLog::current()) delete log;
    App.reset();
    return 0;
}
