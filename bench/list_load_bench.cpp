// The main window on a large inventory (50,000 gauges, 500,000 transactions)
// on one back-end: loading view 1 and the due view, reading through our
// cursor, re-sorting the filled list by each column, and selecting one gauge.
// Each step runs next to the bare SQL of the same statements in the same run,
// and reports the longest time the window's event loop was held.
//
//   bench_list_load [--backend=sqlite|mariadb] [Google Benchmark options]
//
// MariaDB is reached through the TARVELO_TEST_MYSQL_* variables that
// scripts/test-services.sh writes.
#include "app/Application.h"
#include "core/HeapTuning.h"
#include "core/Schema.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "db/MysqlConnection.h"
#include "db/SqliteConnection.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <functional>
#include <map>
#include <mysql.h>
#include <sqlite3.h>
#include <unistd.h>

namespace {

constexpr int kGauges = 50000;
constexpr int kTransactions = 500000;
const QDate kToday(2024, 3, 5);
const char* const kServerDatabase = "trvbench";

bool g_server = false;
QString g_file; // the SQLite file

[[noreturn]] void die(const QString& what) {
    std::fprintf(stderr, "bench: %s\n", qPrintable(what));
    std::exit(2);
}

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// ---- the inventory -----------------------------------------------------------------

// One generated table: its insert columns and the values of row i (1-based).
struct Generated {
    const char* table;
    const char* columns;
    int rows;
    std::function<trvdb::Params(int)> row;
};

// 50,000 gauges of 20 types, 30 manufacturers and 40 cost centres in every
// state, due dates spread over three years, and 500,000 transactions.
std::vector<Generated> inventory() {
    const QDate start(2022, 1, 1);
    const auto date = [start](int i) {
        return start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd"));
    };
    return {
        {"artikelart", "artikelart_id, benennung1, intervall", 20,
         [](int i) -> trvdb::Params {
             return {i, QStringLiteral("Prüfmitteltyp %1").arg(i), i == 20 ? 0 : 6 * (1 + i % 4)};
         }},
        {"hersteller", "hersteller_id, benennung1", 30,
         [](int i) -> trvdb::Params {
             return {i, QStringLiteral("Hersteller Größe %1").arg(i)};
         }},
        // 1 is the issue point of every new database.
        {"kostenstelle", "kostenstelle_id, benennung1, status_id", 40,
         [](int i) -> trvdb::Params {
             return {i + 1, QStringLiteral("Kostenstelle %1").arg(i), 1};
         }},
        {"artikel",
         "artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, kostenstelle_id, intervall, "
         "status_id, "
         "nextkal, rating, kalib_schein, kalib_vorgangid",
         kGauges,
         [date](int i) -> trvdb::Params {
             // Mostly in use; a few of every other state.
             static const int states[] = {1, 1, 1, 1, 1, 1, 4, 4, 2, 3, 5, 6, 7, 8, 1, 4};
             return {i,
                     QStringLiteral("PM-%1").arg((i * 7919) % 1000003, 7, 10, QLatin1Char('0')),
                     QStringLiteral("Bügelmessschraube"),
                     1 + i % 20,
                     1 + i % 30,
                     1 + i % 41,
                     12,
                     states[i % 16],
                     date(i),
                     i % 5 == 0 ? QVariant() : QVariant(i % 101),
                     QStringLiteral("KS-%1.pdf").arg(i),
                     QString::number(i % 3 == 0 ? 0 : i * 10)};
         }},
        {"vorgang",
         "vorgang_id, vorgangdatum, vorgangart_id, artikel_id, user_id, kostenstelle_id, notes, rating",
         kTransactions,
         [date](int i) -> trvdb::Params {
             return {i,      date(i), 1 + i % 14, 1 + i % kGauges, 1, 1 + i % 41, QStringLiteral("Vorgang"),
                     i % 101};
         }},
        {"kosten", "kosten_id, kostenstelle_id, vorgang_id, betrag, waehrung, status", kTransactions / 10,
         [](int i) -> trvdb::Params {
             return {i, 1 + i % 41, i * 10, 12.5 + i % 7, QStringLiteral("EUR"), 1};
         }},
    };
}

QString marks(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QLatin1Char(',')) + QLatin1Char(')');
}

void generateSqlite(const QString& file) {
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        c.connect(true);
        QString error;
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) die(error);
        c.close();
    }
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (const Generated& g : inventory()) {
        const int n = int(QString::fromLatin1(g.columns).count(QLatin1Char(','))) + 1;
        const QByteArray sql =
            QStringLiteral("insert into %1 (%2) values %3").arg(g.table, g.columns, marks(n)).toUtf8();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) die(sqlite3_errmsg(db));
        for (int i = 1; i <= g.rows; ++i) {
            const trvdb::Params values = g.row(i);
            for (int v = 0; v < values.size(); ++v) {
                switch (trvdb::paramKind(values[v])) {
                case trvdb::ParamKind::Null:
                    sqlite3_bind_null(st, v + 1);
                    break;
                case trvdb::ParamKind::Integer:
                    sqlite3_bind_int64(st, v + 1, values[v].toLongLong());
                    break;
                case trvdb::ParamKind::Double:
                    sqlite3_bind_double(st, v + 1, values[v].toDouble());
                    break;
                case trvdb::ParamKind::Text: {
                    const QByteArray t = values[v].toString().toUtf8();
                    sqlite3_bind_text(st, v + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
                    break;
                }
                }
            }
            if (sqlite3_step(st) != SQLITE_DONE) die(sqlite3_errmsg(db));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

std::unique_ptr<trvdb::MysqlConnection> serverConnection(const QString& database) {
    auto c = std::make_unique<trvdb::MysqlConnection>();
    c->setHost(env("TARVELO_TEST_MYSQL_HOST"));
    c->setPort(env("TARVELO_TEST_MYSQL_PORT").toInt());
    c->setUserName(env("TARVELO_TEST_MYSQL_USER"));
    c->setPassword(env("TARVELO_TEST_MYSQL_PASSWORD"));
    c->setDatabaseName(database);
    if (!c->connect()) die(QStringLiteral("MariaDB: ") + c->lastError().message);
    return c;
}

// Rows go in by the hundred, as bound values of one statement.
void generateServer() {
    {
        auto admin = serverConnection(QString());
        admin->execute(QStringLiteral("drop database if exists %1").arg(QLatin1String(kServerDatabase)));
        if (!admin->execute(
                QStringLiteral("create database %1 character set latin1 collate latin1_german1_ci")
                    .arg(QLatin1String(kServerDatabase))))
            die(admin->lastError().message);
    }
    auto c = serverConnection(QString::fromLatin1(kServerDatabase));
    QString error;
    if (!schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) die(error);
    constexpr int kBatch = 500;
    for (const Generated& g : inventory()) {
        const int n = int(QString::fromLatin1(g.columns).count(QLatin1Char(','))) + 1;
        for (int first = 1; first <= g.rows; first += kBatch) {
            const int last = std::min(g.rows, first + kBatch - 1);
            QStringList groups;
            trvdb::Params values;
            for (int i = first; i <= last; ++i) {
                groups << marks(n);
                values << g.row(i);
            }
            if (!c->execute(
                    QStringLiteral("insert into %1 (%2) values %3").arg(g.table, g.columns, groups.join(',')),
                    values))
                die(c->lastError().message);
        }
        c->commit();
    }
}

// ---- the window and the hold meter ---------------------------------------------------

void openAsApplication() {
    static bool open = false;
    if (open) return;
    if (g_server) {
        App.netdb = 2;
        App.db2 = std::shared_ptr<trvdb::Connection>(serverConnection(QString::fromLatin1(kServerDatabase)));
    } else {
        auto c = std::make_shared<trvdb::SqliteConnection>();
        c->setDatabaseFile(g_file);
        c->connect();
        App.netdb = 0;
        App.db = c;
    }
    App.connected = 0;
    Window1* w = Window1::get();
    w->show();
    QApplication::processEvents();
    open = true;
}

// The longest gap between two turns of the event loop, seen by a timer that
// fires every 10 ms; a step that never lets the loop turn shows as one gap.
class HoldMeter {
  public:
    HoldMeter() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void begin() {
        timer_.start();
        clock_.start();
        last_ = 0;
        worst_ = 0;
        // The loop turns before the step starts.
        waitForTick();
        worst_ = 0;
    }
    double end() {
        waitForTick();
        timer_.stop();
        return double(worst_);
    }

  private:
    void tick() {
        const qint64 now = clock_.elapsed();
        worst_ = std::max(worst_, now - last_);
        last_ = now;
        ++ticks_;
    }
    void waitForTick() {
        const int seen = ticks_;
        while (ticks_ == seen)
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 worst_ = 0;
    int ticks_ = 0;
};

HoldMeter* g_meter = nullptr;

// The steps in the order they were registered: the table keeps it, whatever
// order the shuffled repetitions ran in.
std::vector<std::string> g_stepOrder;

// Runs one measured step under the hold meter and keeps its worst hold.
template <class F> void measured(benchmark::State& state, const F& step) {
    double hold = 0;
    for (auto _ : state) {
        state.PauseTiming();
        g_meter->begin();
        state.ResumeTiming();
        step();
        state.PauseTiming();
        hold = std::max(hold, g_meter->end());
        state.ResumeTiming();
    }
    state.counters["hold_ms"] = hold;
}

// ---- the steps -----------------------------------------------------------------------

int findtypeOf(int view) {
    return view == 10 ? 7 : 0;
}

void runLoad(int view) {
    App.findtype = findtypeOf(view);
    App.pmtypid = 0;
    App.selecttypeoption = 0;
    App.due = 1;
    App.sortby = 0;
    (new ClassLoadListboxMain([] { return kToday; }))->Run();
    controls::waitForAllJobs(600000);
}

listload::Statement statementOf(int view) {
    App.selecttypeoption = 0;
    App.due = 1;
    return listload::viewStatement(view, 0, QString(), kToday);
}

// The statement with its values written in, for the bare client calls
// (the views measured here bind none).
QByteArray bareSql(int view) {
    const listload::Statement s = statementOf(view);
    if (!s.params.isEmpty()) die(QStringLiteral("bare SQL of a view with bound values"));
    return s.sql.toUtf8();
}

// Reads every column of every row the way a bare client program would.
long bareRead(const QByteArray& sql) {
    long sum = 0;
    if (!g_server) {
        sqlite3* db = nullptr;
        sqlite3_open_v2(g_file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < columns; ++c)
                sum += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        return sum;
    }
    static MYSQL* m = [] {
        MYSQL* h = mysql_init(nullptr);
        if (!mysql_real_connect(h, env("TARVELO_TEST_MYSQL_HOST").toUtf8().constData(),
                                env("TARVELO_TEST_MYSQL_USER").toUtf8().constData(),
                                env("TARVELO_TEST_MYSQL_PASSWORD").toUtf8().constData(), kServerDatabase,
                                env("TARVELO_TEST_MYSQL_PORT").toUInt(), nullptr, 0))
            die(QString::fromUtf8(mysql_error(h)));
        return h;
    }();
    if (mysql_real_query(m, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        die(QString::fromUtf8(mysql_error(m)));
    MYSQL_RES* res = mysql_store_result(m);
    const unsigned int columns = mysql_num_fields(res);
    while (MYSQL_ROW row = mysql_fetch_row(res)) {
        const unsigned long* lens = mysql_fetch_lengths(res);
        for (unsigned int c = 0; c < columns; ++c)
            sum += long(lens[c]) + (row[c] ? 1 : 0);
    }
    mysql_free_result(res);
    return sum;
}

void registerSteps() {
    // Five repetitions of each step, in a shuffled order across the steps, so
    // that a step and its bare SQL meet the same spells of a noisy machine:
    // the table takes the quickest time and the longest hold of all.
    const auto reg = [](const std::string& name, int iterations, auto fn) {
        const std::string step = name.substr(0, name.find('/'));
        if (std::find(g_stepOrder.begin(), g_stepOrder.end(), step) == g_stepOrder.end())
            g_stepOrder.push_back(step);
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Iterations(iterations)
            ->Repetitions(5)
            ->ComputeStatistics(
                "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
            ->ComputeStatistics(
                "max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); })
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    for (int view : {1, 10}) {
        const std::string step = view == 1 ? "view 1" : "due view";
        reg(step + "/ours", 3, [view](benchmark::State& state) {
            openAsApplication();
            measured(state, [view] { runLoad(view); });
            state.counters["rows"] = Window1::get()->ListeListBox1->listCount();
        });
        reg(step + "/bare", 5, [view](benchmark::State& state) {
            const QByteArray sql = bareSql(view);
            for (auto _ : state)
                benchmark::DoNotOptimize(bareRead(sql));
        });
    }
    reg("cursor, view 1 statement/ours", 3, [](benchmark::State& state) {
        openAsApplication();
        const listload::Statement st = statementOf(1);
        for (auto _ : state) {
            long sum = 0;
            for (auto cur = App.SQLSELEKT(st.sql, App.netdb, st.params); !cur.eof(); cur.moveNext())
                for (int c = 1; c <= cur.fieldCount(); ++c)
                    sum += cur.text(c).size();
            benchmark::DoNotOptimize(sum);
        }
    });
    reg("cursor, view 1 statement/bare", 5, [](benchmark::State& state) {
        const QByteArray sql = bareSql(1);
        for (auto _ : state)
            benchmark::DoNotOptimize(bareRead(sql));
    });
    static const char* const columns[] = {"id", "ident", "type", "cost centre", "manufacturer", "rating"};
    for (int column = 0; column < 6; ++column) {
        reg(std::string("re-sort view 1 by ") + columns[column] + "/ours", 4,
            [column](benchmark::State& state) {
                openAsApplication();
                controls::ListBox* list = Window1::get()->ListeListBox1;
                if (list->listCount() < 1000) runLoad(1);
                // A press on the heading sorts; the next press turns the direction round.
                measured(state, [list, column] { list->pressHeader(column); });
            });
    }
    // The sort menu's orders (1 type, 2 manufacturer, 3 cost centre, 4 rating),
    // each timed from the ident order, next to view 1's SQL ordered by that column.
    static const char* const menuNames[] = {"", "type", "manufacturer", "cost centre", "rating"};
    static const char* const orderBy[] = {"", "artikelart.benennung1", "hersteller.benennung1",
                                          "kostenstelle.benennung1", "artikel.rating desc"};
    for (int sortby = 1; sortby <= 4; ++sortby) {
        const std::string step = std::string("sort menu by ") + menuNames[sortby];
        reg(step + "/ours", 3, [sortby](benchmark::State& state) {
            openAsApplication();
            controls::ListBox* list = Window1::get()->ListeListBox1;
            if (list->listCount() < 1000) runLoad(1);
            measured(state, [list, sortby] {
                listload::sortGaugeList(list, 0);
                listload::sortGaugeList(list, sortby);
            });
        });
        reg(step + "/bare", 5, [sortby](benchmark::State& state) {
            QByteArray sql = bareSql(1);
            sql = sql.left(sql.lastIndexOf("order by")) + "order by " + orderBy[sortby];
            for (auto _ : state)
                benchmark::DoNotOptimize(bareRead(sql));
        });
    }
    reg("select one gauge/ours", 10, [](benchmark::State& state) {
        openAsApplication();
        Window1* w = Window1::get();
        controls::ListBox* list = w->ListeListBox1;
        if (list->listCount() < 1000) runLoad(1);
        int row = 0;
        measured(state, [&] {
            row = (row + 7919) % list->listCount();
            list->setListIndex(row);
        });
    });
}

// Collects the times to print one table at the end.
class TableReporter : public benchmark::ConsoleReporter {
  public:
    struct Step {
        double ours = -1, bare = -1, hold = -1;
        double rows = 0;
    };
    std::map<std::string, Step> steps;

    TableReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            if (r.run_type != Run::RT_Aggregate) continue;
            const bool least = r.aggregate_name == "min";
            if (!least && r.aggregate_name != "max") continue;
            const std::string name = r.run_name.function_name;
            const auto slash = name.find('/');
            const std::string step = name.substr(0, slash);
            const bool bare = name.find("/bare") != std::string::npos;
            Step& s = steps[step];
            if (least) {
                (bare ? s.bare : s.ours) = r.GetAdjustedRealTime(); // in the run's unit, ms
                if (auto n = r.counters.find("rows"); n != r.counters.end()) s.rows = n->second;
            } else if (auto h = r.counters.find("hold_ms"); h != r.counters.end()) {
                s.hold = h->second;
            }
        }
    }
};

long residentKiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

} // namespace

int main(int argc, char** argv) {
    // As the program does at its start.
    app::keepFreedHeap();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const QByteArray a(argv[i]);
        if (a == "--backend=mariadb")
            g_server = true;
        else if (a != "--backend=sqlite")
            args.push_back(argv[i]);
    }
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, interleave);
    int count = int(args.size());
    QApplication app(count, args.data());
    // The windows log what is not built yet; that is not what is measured here.
    qInstallMessageHandler(quiet);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    if (g_server) {
        generateServer();
    } else {
        g_file = dir.path() + QStringLiteral("/inventory.rsd");
        generateSqlite(g_file);
    }
    const char* backend = g_server ? "MariaDB" : "SQLite";
    std::fprintf(stderr, "%s: generated %d gauges and %d transactions in %lld ms\n", backend, kGauges,
                 kTransactions, static_cast<long long>(t.elapsed()));

    HoldMeter meter;
    g_meter = &meter;
    openAsApplication();
    const long emptyKiB = residentKiB();
    runLoad(1);
    const long loadedKiB = residentKiB();
    Window1::get()->ListeListBox1->deleteAllRows();

    registerSteps();
    benchmark::Initialize(&count, args.data());
    TableReporter table;
    benchmark::RunSpecifiedBenchmarks(&table);

    std::printf("\n%s, %d gauges, %d transactions\n\n", backend, kGauges, kTransactions);
    std::printf("| step | ours | bare SQL | ratio | longest hold |\n|---|---|---|---|---|\n");
    for (const std::string& name : g_stepOrder) {
        if (!table.steps.count(name)) continue; // filtered out
        const TableReporter::Step& s = table.steps[name];
        std::string label = name;
        if (s.rows > 0) label += ", " + std::to_string(int(s.rows)) + " rows";
        const std::string bare = s.bare >= 0 ? QString::number(s.bare, 'f', 1).toStdString() + " ms" : "-";
        const std::string ratio =
            s.bare > 0 ? QString::number(s.ours / s.bare, 'f', 2).toStdString() + "x" : "-";
        const std::string hold = s.hold >= 0 ? QString::number(s.hold, 'f', 0).toStdString() + " ms" : "-";
        std::printf("| %s | %.1f ms | %s | %s | %s |\n", label.c_str(), s.ours, bare.c_str(), ratio.c_str(),
                    hold.c_str());
    }
    std::printf("\nmemory held with view 1 loaded: %.1f MB above the window with an empty list\n",
                double(loadedKiB - emptyKiB) / 1024.0);
    std::fflush(stdout);

    if (Window1::exists()) delete Window1::get();
    App.reset();
    return 0;
}
