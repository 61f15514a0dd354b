// The main gauge-list load (all active gauges, and the due list up to the end
// of the month) on a large inventory, next to the bare SQLite time of the same
// statements. The database is generated when the benchmark starts.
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

constexpr int kGauges = 50000;
constexpr int kTransactions = 500000;
const QDate kToday(2024, 3, 5);

struct Inventory {
    QString file;
};

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "generator: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

void bindText(sqlite3_stmt* st, int i, const QByteArray& text) {
    sqlite3_bind_text(st, i, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// 50,000 gauges of 20 types, 30 manufacturers and 40 cost centres in every
// state, due dates spread over three years, and 500,000 transactions.
QString generate(const QString& dir) {
    const QString file = dir + QStringLiteral("/inventory.rsd");
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        c.connect(true);
        QString error;
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) {
            std::fprintf(stderr, "schema: %s\n", qPrintable(error));
            std::abort();
        }
        c.close();
    }
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    const auto fill = [&](const char* sql, int count, const std::function<void(sqlite3_stmt*, int)>& bind) {
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql, -1, &st, nullptr), db);
        for (int i = 1; i <= count; ++i) {
            bind(st, i);
            check(sqlite3_step(st), db);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    };
    fill("insert into artikelart (artikelart_id, benennung1, intervall) values (?,?,?)", 20,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2, QStringLiteral("Prüfmitteltyp %1").arg(i).toUtf8());
             sqlite3_bind_int(st, 3, i == 20 ? 0 : 6 * (1 + i % 4));
         });
    fill("insert into hersteller (hersteller_id, benennung1) values (?,?)", 30, [](sqlite3_stmt* st, int i) {
        sqlite3_bind_int(st, 1, i);
        bindText(st, 2, QStringLiteral("Hersteller Größe %1").arg(i).toUtf8());
    });
    fill("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values (?,?,1)", 40,
         [](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i + 1); // 1 is the issue point of every new database
             bindText(st, 2, QStringLiteral("Kostenstelle %1").arg(i).toUtf8());
         });
    const QDate start(2022, 1, 1);
    fill("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, "
         "kostenstelle_id,"
         " intervall, status_id, nextkal, rating, kalib_schein, kalib_vorgangid) values "
         "(?,?,?,?,?,?,?,?,?,?,?,?)",
         kGauges, [&](sqlite3_stmt* st, int i) {
             // Mostly in use; a few of every other state.
             static const int states[] = {1, 1, 1, 1, 1, 1, 4, 4, 2, 3, 5, 6, 7, 8, 1, 4};
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2,
                      QStringLiteral("PM-%1").arg((i * 7919) % 1000003, 7, 10, QLatin1Char('0')).toUtf8());
             bindText(st, 3, QByteArrayLiteral("Bügelmessschraube"));
             sqlite3_bind_int(st, 4, 1 + i % 20);
             sqlite3_bind_int(st, 5, 1 + i % 30);
             sqlite3_bind_int(st, 6, 1 + i % 41);
             sqlite3_bind_int(st, 7, 12);
             sqlite3_bind_int(st, 8, states[i % 16]);
             bindText(st, 9, start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
             if (i % 5 == 0)
                 sqlite3_bind_null(st, 10);
             else
                 sqlite3_bind_int(st, 10, i % 101);
             bindText(st, 11, QStringLiteral("KS-%1.pdf").arg(i).toUtf8());
             bindText(st, 12, QByteArray::number(i % 3 == 0 ? 0 : i * 10));
         });
    fill("insert into vorgang (vorgang_id, vorgangdatum, vorgangart_id, artikel_id, user_id, kostenstelle_id,"
         " notes, rating) values (?,?,?,?,?,?,?,?)",
         kTransactions, [&](sqlite3_stmt* st, int i) {
             sqlite3_bind_int(st, 1, i);
             bindText(st, 2, start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd")).toUtf8());
             sqlite3_bind_int(st, 3, 1 + i % 14);
             sqlite3_bind_int(st, 4, 1 + i % kGauges);
             sqlite3_bind_int(st, 5, 1);
             sqlite3_bind_int(st, 6, 1 + i % 41);
             bindText(st, 7, QByteArrayLiteral("Vorgang"));
             sqlite3_bind_int(st, 8, i % 101);
         });
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
    return file;
}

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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
