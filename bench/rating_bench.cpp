// One whole run of the background rating job on the list-load inventory
// (50,000 gauges, 500,000 transactions) with test positions for its checks
// and sixteen index rows per gauge, next to the bare SQLite time of the same
// statements: every query and statement of a recorded run replayed through
// the C API, with the same commits.
#include "Inventory.h"
#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "db/SqliteConnection.h"
#include "measurement/ClassStartRating.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QHash>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <sqlite3.h>
#include <vector>

namespace {

QString g_ratingFile;

void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        std::fprintf(stderr, "rating generator: %s\n", sqlite3_errmsg(db));
        std::abort();
    }
}

// Test positions for every check (kinds 8 and 9) of the inventory: a passed
// attribute step, a measured step inside and one outside its tolerance, and
// on every third check a counted step never measured and one taken out of the
// rating; sixteen index rows per gauge; and the look-up indexes the rating
// uses where the schema does not make them yet.
void addTestPositions(const QString& file) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    const char* const indexes[] = {
        "create index if not exists bench_vorgangpos_vorgang on vorgangpos (vorgang_id)",
        "create index if not exists bench_vorgang_artikel on vorgang (artikel_id)",
        "create index if not exists bench_metasearch_artikel on metasearch (artikel_id, metadata_id)",
    };
    for (const char* sql : indexes)
        check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    sqlite3_stmt* pos = nullptr;
    check(sqlite3_prepare_v2(
              db,
              "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert,"
              " mark, ot, ut, mu, rating_yn) values (?,?,?,?,?,?,?,?,?,?)",
              -1, &pos, nullptr),
          db);
    sqlite3_stmt* checks = nullptr;
    check(sqlite3_prepare_v2(db, "select vorgang_id from vorgang where vorgangart_id in (8,9)", -1, &checks,
                             nullptr),
          db);
    while (sqlite3_step(checks) == SQLITE_ROW) {
        const int id = sqlite3_column_int(checks, 0);
        struct Row {
            int soll;
            int ist; // -1: never measured
            const char* mark;
            int ratingYn;
        };
        const Row rows[] = {{0, 0, "X", 1},
                            {1000000, 1000000 + (id % 41) * 50, "", 1},
                            {500000, 500000 - (id % 7 == 0 ? 2500 : 700), "", 1},
                            {200000, -1, "", 1},
                            {200000, 201000, "", 0}};
        const int n = id % 3 == 0 ? 5 : 3;
        for (int k = 0; k < n; ++k) {
            sqlite3_bind_int(pos, 1, id);
            sqlite3_bind_int(pos, 2, k + 1);
            sqlite3_bind_int(pos, 3, k + 1);
            sqlite3_bind_int(pos, 4, rows[k].soll);
            if (rows[k].ist < 0)
                sqlite3_bind_null(pos, 5);
            else
                sqlite3_bind_int(pos, 5, rows[k].ist);
            sqlite3_bind_text(pos, 6, rows[k].mark, -1, SQLITE_STATIC);
            sqlite3_bind_int(pos, 7, 2000);
            sqlite3_bind_int(pos, 8, -2000);
            sqlite3_bind_int(pos, 9, 400);
            sqlite3_bind_int(pos, 10, rows[k].ratingYn);
            check(sqlite3_step(pos), db);
            sqlite3_reset(pos);
        }
    }
    sqlite3_finalize(checks);
    sqlite3_finalize(pos);
    check(sqlite3_exec(db,
                       "insert into metasearch (artikel_id, metadata_id, metadata)"
                       " select artikel_id, k.n, 'x' from artikel,"
                       " (with recursive s(n) as (select 1 union all select n + 1 from s where n < 16)"
                       "  select n from s) k",
                       nullptr, nullptr, nullptr),
          db);
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// What a run sent to the database, in order.
struct Sent {
    enum Kind { Query, Execute, Commit } kind;
    QString sql;
    trvdb::Params params;
};

// The application's SQLite connection, noting every statement on its way.
class RecordingConnection : public trvdb::SqliteConnection {
  public:
    std::vector<Sent>* log = nullptr;
    bool execute(const QString& sql, const trvdb::Params& params = {}) override {
        if (log) log->push_back({Sent::Execute, sql, params});
        return SqliteConnection::execute(sql, params);
    }
    trvdb::Cursor query(const QString& sql, const trvdb::Params& params = {}) override {
        if (log) log->push_back({Sent::Query, sql, params});
        return SqliteConnection::query(sql, params);
    }
    bool commit() override {
        if (log) log->push_back({Sent::Commit, QString(), {}});
        return SqliteConnection::commit();
    }
};

RecordingConnection* g_conn = nullptr;
std::vector<Sent> g_recorded;
qint64 g_longestHold = 0;

void openRatingDatabase() {
    if (g_conn && App.db.get() == g_conn) return;
    auto c = std::make_shared<RecordingConnection>();
    c->setDatabaseFile(g_ratingFile);
    c->connect();
    g_conn = c.get();
    App.netdb = 0;
    App.connected = 0;
    App.db = c;
}

// One run of the job, with the longest time the event loop waited for it.
void runJob() {
    App.ratingtype = 1;
    QElapsedTimer sinceTick;
    sinceTick.start();
    qint64 longest = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, sinceTick.elapsed());
        sinceTick.restart();
    });
    tick.start(10);
    ClassStartRating::start();
    controls::waitForAllJobs(3600000);
    longest = std::max(longest, sinceTick.elapsed());
    g_longestHold = std::max(g_longestHold, longest);
}

void bind(sqlite3_stmt* st, const trvdb::Params& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        switch (trvdb::paramKind(v)) {
        case trvdb::ParamKind::Null:
            sqlite3_bind_null(st, i + 1);
            break;
        case trvdb::ParamKind::Integer:
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
            break;
        case trvdb::ParamKind::Double:
            sqlite3_bind_double(st, i + 1, v.toDouble());
            break;
        case trvdb::ParamKind::Text: {
            const QByteArray t = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
}

// The recorded statements through the C API; with keepPrepared each distinct
// statement text is prepared once.
void replay(bool keepPrepared) {
    sqlite3* db = nullptr;
    sqlite3_open(g_ratingFile.toUtf8().constData(), &db);
    QHash<QString, sqlite3_stmt*> prepared;
    long bytes = 0;
    sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
    for (const Sent& s : g_recorded) {
        if (s.kind == Sent::Commit) {
            sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
            sqlite3_exec(db, "begin", nullptr, nullptr, nullptr);
            continue;
        }
        sqlite3_stmt* st = keepPrepared ? prepared.value(s.sql) : nullptr;
        if (!st) {
            const QByteArray sql = s.sql.toUtf8();
            sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &st, nullptr);
            if (keepPrepared) prepared.insert(s.sql, st);
        }
        bind(st, s.params);
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < sqlite3_column_count(st); ++c)
                bytes += sqlite3_column_bytes(st, c) + (sqlite3_column_text(st, c) ? 1 : 0);
        if (keepPrepared) {
            sqlite3_reset(st);
            sqlite3_clear_bindings(st);
        } else {
            sqlite3_finalize(st);
        }
    }
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* st : prepared)
        sqlite3_finalize(st);
    sqlite3_close(db);
    benchmark::DoNotOptimize(bytes);
}

void RatingJobWholeRun(benchmark::State& state) {
    openRatingDatabase();
    if (g_recorded.empty()) {
        g_conn->log = &g_recorded;
        runJob();
        g_conn->log = nullptr;
    }
    g_longestHold = 0;
    for (auto _ : state)
        runJob();
    int queries = 0;
    int commits = 0;
    for (const Sent& s : g_recorded) {
        queries += s.kind == Sent::Query;
        commits += s.kind == Sent::Commit;
    }
    state.counters["statements"] = static_cast<double>(g_recorded.size());
    state.counters["queries"] = queries;
    state.counters["commits"] = commits;
    state.counters["longest_hold_ms"] = static_cast<double>(g_longestHold);
}

void BareSqlRatingRun(benchmark::State& state) {
    for (auto _ : state)
        replay(false);
}

void BareSqlRatingRunPrepared(benchmark::State& state) {
    for (auto _ : state)
        replay(true);
}

} // namespace

// Called by the benchmark's main once the inventory exists.
void setupRatingBench(const QString& file) {
    QElapsedTimer t;
    t.start();
    addTestPositions(file);
    g_ratingFile = file;
    std::fprintf(stderr, "added test positions and index rows in %lld ms\n",
                 static_cast<long long>(t.elapsed()));
}

BENCHMARK(RatingJobWholeRun)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BareSqlRatingRun)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BareSqlRatingRunPrepared)->Unit(benchmark::kMillisecond)->Iterations(2);

// The rating run on the generated inventory; not a test.
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = benchinventory::generate(dir.path());
    setupRatingBench(file);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    App.reset();
    return 0;
}
