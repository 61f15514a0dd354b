// The cost of reading a large gauge list through our buffered cursor, next
// to the bare SQLite time of the same query.
#include "core/Schema.h"
#include "db/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

const char* kListQuery =
    "select artikel_id, ident_nr, benennung1, nextkal, status_id from artikel order by ident_nr";

QString databaseWith(int gauges) {
    static QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bench-%1.rsd").arg(gauges));
    if (QFile::exists(file)) return file;
    trvdb::SqliteConnection c;
    c.setDatabaseFile(file);
    c.connect(true);
    QString error;
    schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error);
    for (int i = 1; i <= gauges; ++i)
        c.execute(QStringLiteral("insert into artikel (artikel_id, ident_nr, benennung1, nextkal, status_id) "
                                 "values (?, ?, ?, ?, ?)"),
                  {i, QStringLiteral("PM-%1").arg(i, 6, 10, QLatin1Char('0')),
                   QStringLiteral("Bügelmessschraube"), QStringLiteral("2027-01-15"), 1 + i % 6});
    c.commit();
    return file;
}

void CursorListLoad(benchmark::State& state) {
    trvdb::SqliteConnection c;
    c.setDatabaseFile(databaseWith(static_cast<int>(state.range(0))));
    c.connect();
    for (auto _ : state) {
        long sum = 0;
        for (auto cur = c.query(QString::fromLatin1(kListQuery)); !cur.eof(); cur.moveNext())
            sum += cur.integer(1) + cur.text(2).size();
        benchmark::DoNotOptimize(sum);
    }
}

void BareSqliteListLoad(benchmark::State& state) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(databaseWith(static_cast<int>(state.range(0))).toUtf8().constData(), &db,
                    SQLITE_OPEN_READONLY, nullptr);
    for (auto _ : state) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, kListQuery, -1, &st, nullptr);
        long sum = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            sum += sqlite3_column_int(st, 0) + sqlite3_column_bytes(st, 1);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_close(db);
}

} // namespace

BENCHMARK(CursorListLoad)->Arg(20000)->Unit(benchmark::kMillisecond);
BENCHMARK(BareSqliteListLoad)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
