// A stored search on the large inventory: a group of two manufacturer lines
// and a line of its own on the ident number, through the loader into the
// main list, next to the bare SQLite time of the same query.
#include "Inventory.h"

#include "app/Application.h"
#include "db/SqliteConnection.h"
#include "mainwindow/Window1.h"
#include "mainwindow/StoredSearchLoad.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>

namespace {

QString g_file;
const QDate kToday(2025, 6, 15);

storedsearch::StoredSet theSet() {
    storedsearch::StoredSet s;
    s.pattern = QStringLiteral("1110");
    s.lines[0] = {QStringLiteral("30"), QString::fromUtf8("Hersteller Größe 1")};
    s.lines[1] = {QStringLiteral("30"), QString::fromUtf8("Hersteller Größe 2")};
    s.lines[2] = {QStringLiteral("00"), QStringLiteral("PM-0")};
    s.status = 1;
    s.due = 3;
    return s;
}

// The loader's own grammar, opened for the bare query.
class Loader : public ClassDCFLoadListboxmain {
  public:
    Loader() : ClassDCFLoadListboxmain([] { return kToday; }) { setAutoDelete(false); }
    using ClassDCFLoadListboxmain::lineConditions;
    void run() { Event_Run(); }
};

void openAsApplication() {
    benchinventory::useAsDatabase(g_file);
    App.connected = 0;
    App.stationkey = QStringLiteral("BENCH");
    App.pref_viewinuseoption = true;
    const storedsearch::StoredSet s = theSet();
    App.SQLEXE(
        0,
        QStringLiteral("insert into customfind (customfind_id, stationkey, benennung1, code, code10, code11,"
                       " code20, code21, code30, code31, status_id, due_id) values (1, 'BENCH', 'Bench',"
                       " ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        1,
        {s.pattern, s.lines[0].code, s.lines[0].text, s.lines[1].code, s.lines[1].text, s.lines[2].code,
         s.lines[2].text, s.status, s.due});
    App.customfinditem = QStringLiteral("Bench");
    Window1::get();
}

void StoredSearch(benchmark::State& state) {
    for (auto _ : state) {
        Loader job;
        job.Event_Run();
    }
    state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
}

void BareSql(benchmark::State& state) {
    Loader loader;
    const storedsearch::StoredSet set = theSet();
    const storedsearch::Fragment q = storedsearch::gaugeQuery(set, loader.lineConditions(set), kToday, true);
    const QByteArray sql = q.sql.toUtf8();
    long rows = 0;
    for (auto _ : state) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        for (int i = 0; i < q.params.size(); ++i) {
            const QVariant& v = q.params.at(i);
            if (v.typeId() == QMetaType::Int) {
                sqlite3_bind_int(st, i + 1, v.toInt());
            } else {
                const QByteArray t = v.toString().toUtf8();
                sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
            }
        }
        long sum = 0;
        rows = 0;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < 9; ++c)
                sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
            ++rows;
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["rows"] = static_cast<double>(rows);
}

} // namespace

BENCHMARK(BareSql)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StoredSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    g_file = benchinventory::generate(dir.path());
    openAsApplication();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
