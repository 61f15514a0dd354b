/*
 * Fills a benchmark database with rows computed from their row number, so that runs of one size
 * get the same data, in an SQLite file or on a MariaDB server. chooseBackend() comes first, then
 * generate(), which builds the database or copies it from a kept base; connect(), useAsDatabase(),
 * addCharacteristics() and addStepValues() work on what it left. The chosen backend and the SQLite
 * path are held in two globals that these functions share. Errors handed to die() end the process
 * with code 2, so callers need no error path of their own.
 */
#include "Inventory.h"

#include "app/Application.h"
#include "core/LoopWaits.h"
#include "core/Schema.h"
#include "db/MysqlConnection.h"
#include "db/SqliteConnection.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sqlite3.h>

namespace benchinventory {

namespace {

bool g_server = false;
// Set by generate() or useFile(), and read by connect() and addCharacteristics() when the backend
// is SQLite.
QString g_file;
const char* const kDatabase = "trvbench";
// Kept on the server between runs when a cache is asked for; the benchmarks work on a copy of it
// in kDatabase.
const char* const kBaseDatabase = "trvbench_base";

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// Hands back a connected connection or does not return. An empty `database` connects without
// choosing one, which is needed while the database is yet to be created.
std::unique_ptr<trvdb::MysqlConnection> serverConnection(const QString& database) {
    auto c = std::make_unique<trvdb::MysqlConnection>();
    c->setHost(env("TARVELO_TEST_MYSQL_HOST"));
    c->setPort(env("TARVELO_TEST_MYSQL_PORT").toInt());
    c->setUserName(env("TARVELO_TEST_MYSQL_USER"));
    c->setPassword(env("TARVELO_TEST_MYSQL_PASSWORD"));
    c->setDatabaseName(database);
    c->setTcp(true);
    if (!c->connect()) die(QStringLiteral("MariaDB: ") + c->lastError().message);
    return c;
}

// One generated table: its insert columns and the values of row i (1-based).
struct Generated {
    const char* table;
    // The fill functions count the commas here to get the number of placeholders, so `row` must
    // give exactly as many values, in this order.
    const char* columns;
    int rows;
    std::function<trvdb::Params(int)> row;
};

std::vector<Generated> inventory() {
    const QDate start(2022, 1, 1);
    // `start` is captured by value because the row functions are called after inventory() has
    // returned. The dates run from 2022-01-01 to 2024-12-30 and then begin again: row 1095 has the
    // first day once more.
    const auto date = [start](int i) {
        return start.addDays(i % 1095).toString(QStringLiteral("yyyy-MM-dd"));
    };
    return {
        {"artikelart", "artikelart_id, benennung1, intervall", 20,
         [](int i) -> trvdb::Params {
             // The intervals are 6, 12, 18 and 24; type 20 alone has 0.
             return {i, QStringLiteral("Prüfmitteltyp %1").arg(i), i == 20 ? 0 : 6 * (1 + i % 4)};
         }},
        {"hersteller", "hersteller_id, benennung1", 30,
         [](int i) -> trvdb::Params {
             return {i, QStringLiteral("Hersteller Größe %1").arg(i)};
         }},
        // 1 is the issue point of every new database.
        {"kostenstelle", "kostenstelle_id, benennung1, status_id", 40,
         [](int i) -> trvdb::Params {
             // Row 1 gets id 2 and row 40 id 41, so together with the existing 1 the expression 1
             // + i % 41 used below meets an existing row.
             return {i + 1, QStringLiteral("Kostenstelle %1").arg(i), 1};
         }},
        {"artikel",
         "artikel_id, ident_nr, benennung1, artikelart_id, hersteller_id, kostenstelle_id, intervall, "
         "status_id, nextkal, rating, kalib_schein, kalib_vorgangid",
         gauges(),
         [date](int i) -> trvdb::Params {
             // Mostly in use; a few of every other state.
             static const int states[] = {1, 1, 1, 1, 1, 1, 4, 4, 2, 3, 5, 6, 7, 8, 1, 4};
             // Row 20, for example, has type 1, manufacturer 21, cost centre 21, state 1 and check
             // 200. Its rating is null, as for every fifth gauge. The check ids reach 10 times the
             // number of gauges, which is just the number of transactions.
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
         transactions(),
         [date](int i) -> trvdb::Params {
             // There are ten times as many rows as gauges, so each gauge gets ten. With 50000
             // gauges, gauge 2 has the rows 1, 50001, 100001 and so on up to 450001.
             return {i,      date(i), 1 + i % 14, 1 + i % gauges(), 1, 1 + i % 41, QStringLiteral("Vorgang"),
                     i % 101};
         }},
        {"kosten", "kosten_id, kostenstelle_id, vorgang_id, betrag, waehrung, status", transactions() / 10,
         [](int i) -> trvdb::Params {
             // Every tenth transaction has one expense: row 3 belongs to transaction 30, and the
             // last row to the last transaction.
             return {i, 1 + i % 41, i * 10, 12.5 + i % 7, QStringLiteral("EUR"), 1};
         }},
    };
}

std::vector<Generated> characteristics() {
    return {
        {"merkmale", "merkmal_id, benennung1, art", kCharacteristics,
         [](int i) -> trvdb::Params {
             return {i, QStringLiteral("Merkmal Größe %1").arg(i), (i - 1) % 2};
         }},
        // Type t (1-20) carries the characteristics t, t+1 and t+2; 23 to 30
        // belong to no type.
        {"artikelartmm", "artikelart_id, merkmal_id", 20 * 3,
         [](int i) -> trvdb::Params {
             // Row 5 has k = 4, which gives type 2 and characteristic 3. The highest
             // characteristic reached is 22, for type 20.
             const int k = i - 1;
             return {1 + k / 3, 1 + k / 3 + k % 3};
         }},
        {"artikelmerkmale", "artikel_id, merkmal_id, typ, status, wert", gauges() * 4,
         [](int i) -> trvdb::Params {
             const int k = i - 1;
             const int gauge = 1 + k / 4;
             // Must stay the same formula as the type in inventory(), or a gauge would carry
             // characteristics that its type does not have.
             const int type = 1 + gauge % 20; // as the gauges have it
             const bool fixed = k % 4 < 3;
             // Three rows come from the type and the fourth is one of 23 to 30. Gauge 1 is of type
             // 2 and gets 2, 3, 4 and 24.
             const int merkmal = fixed ? type + k % 4 : 23 + gauge % 8;
             return {gauge, merkmal, merkmal % 2, fixed ? 0 : 1,
                     QStringLiteral("%1,%2 mm").arg(gauge % 97).arg(k % 10)};
         }},
    };
}

// Done and row are results of a successful step, so they pass along with OK.
void check(int rc, sqlite3* db) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) die(QString::fromUtf8(sqlite3_errmsg(db)));
}

// The list counts from 0 and SQLite's parameters from 1.
void bindAll(sqlite3_stmt* st, const trvdb::Params& params) {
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
            // The bytes live only to the end of this case, while the statement runs later, so
            // SQLite is told to make its own copy.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
}

// marks(3) gives "(?,?,?)".
QString marks(int n) {
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return QLatin1Char('(') + m.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Expects the tables to exist already. It goes through SQLite directly, with one prepared
// statement per table and one transaction around everything; without that, each insert would be a
// transaction of its own and wait for the disk.
void fillSqlite(const QString& file, const std::vector<Generated>& tables) {
    sqlite3* db = nullptr;
    check(sqlite3_open(file.toUtf8().constData(), &db), db);
    check(sqlite3_exec(db, "begin", nullptr, nullptr, nullptr), db);
    for (const Generated& g : tables) {
        const int n = int(QString::fromLatin1(g.columns).count(QLatin1Char(','))) + 1;
        const QByteArray sql =
            QStringLiteral("insert into %1 (%2) values %3").arg(g.table, g.columns, marks(n)).toUtf8();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr), db);
        for (int i = 1; i <= g.rows; ++i) {
            bindAll(st, g.row(i));
            check(sqlite3_step(st), db);
            // A statement that has been stepped takes no new values until it is reset.
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    }
    check(sqlite3_exec(db, "commit", nullptr, nullptr, nullptr), db);
    sqlite3_close(db);
}

// Rows go in by the five hundred, as bound values of one statement.
void fillServer(trvdb::Connection& c, const std::vector<Generated>& tables) {
    // The widest table here has 12 columns, so a batch binds at most 6000 values, well below the
    // 65535 placeholders a prepared statement may have on the server.
    constexpr int kBatch = 500;
    for (const Generated& g : tables) {
        const int n = int(QString::fromLatin1(g.columns).count(QLatin1Char(','))) + 1;
        trvdb::TransactionGuard group(c);
        for (int first = 1; first <= g.rows; first += kBatch) {
            // The last batch may be shorter: 1200 rows go in as 1 to 500, 501 to 1000 and 1001 to
            // 1200.
            const int last = std::min(g.rows, first + kBatch - 1);
            QStringList groups;
            trvdb::Params values;
            for (int i = first; i <= last; ++i) {
                groups << marks(n);
                values << g.row(i);
            }
            if (!group.execute(
                    QStringLiteral("insert into %1 (%2) values %3").arg(g.table, g.columns, groups.join(',')),
                    values))
                die(group.error().message);
        }
        if (!group.commit()) die(group.error().message);
    }
}

// Drops any database of this name with its contents, so the caller gets an empty one. The
// connection names no database, as this one may not exist yet.
void createServerDatabase(const char* name) {
    auto admin = serverConnection(QString());
    trvdb::executeAlone(*admin, QStringLiteral("drop database if exists %1").arg(QLatin1String(name)));
    trvdb::DbError error;
    if (!trvdb::executeAlone(
            *admin,
            QStringLiteral("create database %1 character set latin1 collate latin1_german1_ci")
                .arg(QLatin1String(name)),
            {}, &error))
        die(error.message);
}

// The tables of one database on the server, but the base's size marker.
QStringList tablesIn(trvdb::Connection& c, const QString& database) {
    QStringList tables;
    for (auto cur = c.query(QStringLiteral("select table_name from information_schema.tables where "
                                           "table_schema = ? and table_name <> 'bench_ready'"),
                            {database});
         !cur.eof(); cur.moveNext())
        tables << cur.text(1);
    return tables;
}

// A server that has been in use keeps statistics of its tables; freshly
// filled ones get theirs some time later, and until then the optimizer may
// take an index it believes to be selective (a gauge's expenses once took
// 11 s where they take 30 ms). Each table's statistics are taken now.
void settleStatistics(trvdb::Connection& c, const QStringList& tables) {
    for (const QString& t : tables) {
        // It updates the statistics, so it is a write of its own, not a query.
        trvdb::DbError error;
        if (!trvdb::executeAlone(c, QStringLiteral("analyze table %1").arg(t), {}, &error))
            die(error.message);
    }
    c.endIdleReads();
}

// The order matters: the schema must exist before the rows go in, and the statistics are worth
// taking only once the rows are there.
void generateServer(const char* name) {
    createServerDatabase(name);
    auto c = serverConnection(QString::fromLatin1(name));
    QString error;
    if (!schema::createEmptyDatabase(*c, schema::Dialect::MariaDB, &error)) die(error);
    fillServer(*c, inventory());
    settleStatistics(*c, tablesIn(*c, QString::fromLatin1(name)));
}

// An existing file is removed first, so the rows do not meet those of an earlier run. The
// connection that makes the schema is closed before fillSqlite() opens the file for itself.
void generateSqlite(const QString& file) {
    QFile::remove(file);
    {
        trvdb::SqliteConnection c;
        c.setDatabaseFile(file);
        c.connect(true);
        QString error;
        if (!schema::createEmptyDatabase(c, schema::Dialect::Sqlite, &error)) die(error);
        c.close();
    }
    fillSqlite(file, inventory());
}

// The base database's tables copied on the server.
void copyServerBase() {
    createServerDatabase(kDatabase);
    auto c = serverConnection(QString::fromLatin1(kDatabase));
    const QStringList tables = tablesIn(*c, QString::fromLatin1(kBaseDatabase));
    for (const QString& t : tables) {
        trvdb::TransactionGuard g(*c);
        // "like" takes over the indexes as well as the columns, which a "create table ... as
        // select" would not. The rows are copied within the server and do not pass through this
        // program.
        if (!g.execute(QStringLiteral("create table %1 like %2.%1").arg(t, QLatin1String(kBaseDatabase))) ||
            !g.execute(
                QStringLiteral("insert into %1 select * from %2.%1").arg(t, QLatin1String(kBaseDatabase))) ||
            !g.commit())
            die(g.error().message);
    }
    // The list was read from the base, but its names hold here too, since the copies are named
    // alike.
    settleStatistics(*c, tables);
}

} // namespace

// Read from the environment at the first call and fixed from then on; the row formulas depend on
// this number staying the same during a run. Unset or empty means 50000, and anything that is not
// a number within the limits ends the program.
int gauges() {
    static const int n = [] {
        const QString text = env("TARVELO_BENCH_GAUGES");
        if (text.isEmpty()) return 50000;
        bool ok = false;
        const int value = text.toInt(&ok);
        // Below 20 the inventory has gauge types no gauge has.
        if (!ok || value < 20 || value > 10000000)
            die(QStringLiteral("TARVELO_BENCH_GAUGES must be a number of gauges from 20 to 10000000, not ") +
                text);
        return value;
    }();
    return n;
}

int transactions() {
    return gauges() * 10;
}

void die(const QString& what) {
    std::fprintf(stderr, "bench: %s\n", qPrintable(what));
    std::exit(2);
}

// Takes the backend options out of the arguments so that later parsing does not meet them; the
// last one given wins. "bench --backend=mariadb x" becomes "bench x" with argc 2, and the closing
// null pointer is put back behind the shortened list.
void chooseBackend(int& argc, char** argv) {
    int to = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--backend=mariadb") == 0)
            g_server = true;
        else if (std::strcmp(argv[i], "--backend=sqlite") == 0)
            g_server = false;
        else
            argv[to++] = argv[i];
    }
    argc = to;
    argv[argc] = nullptr;
}

bool onServer() {
    return g_server;
}

const char* backendName() {
    return g_server ? "mariadb" : "sqlite";
}

// Without a cache directory set, the inventory is generated anew on each call. With one, a base is
// generated when none of the right size exists, and the working database is a copy of it, so
// changes made by a run do not reach the base. On the server the variable only switches this on;
// its path is used for SQLite.
void generate(const QString& dir) {
    const QString cache = env("TARVELO_BENCH_CACHE");
    if (g_server) {
        if (cache.isEmpty()) {
            generateServer(kDatabase);
            return;
        }
        // The base holds the size it was made for. The asking connection is closed before a
        // base of another size is dropped: its read holds a lock the drop would wait on.
        bool ready = false;
        {
            auto admin = serverConnection(QString());
            // The size is asked for only when the marker table was found, as selecting from a
            // missing table would fail.
            ready =
                !admin
                     ->query(QStringLiteral("select 1 from information_schema.tables where "
                                            "table_schema = ? and table_name = 'bench_ready'"),
                             {QString::fromLatin1(kBaseDatabase)})
                     .eof() &&
                admin->query(QStringLiteral("select n from %1.bench_ready").arg(QLatin1String(kBaseDatabase)))
                        .integer(1) == gauges();
            admin->endIdleReads();
            admin->close();
        }
        if (!ready) {
            generateServer(kBaseDatabase);
            auto base = serverConnection(QString::fromLatin1(kBaseDatabase));
            // The marker is written after the base has been filled. A run broken off earlier
            // leaves a base without it, which the next run drops and builds again.
            trvdb::TransactionGuard g(*base);
            g.execute(QStringLiteral("create table bench_ready (n int)"));
            g.execute(QStringLiteral("insert into bench_ready (n) values (?)"), {gauges()});
            g.commit();
        }
        copyServerBase();
        return;
    }
    g_file = dir + QStringLiteral("/inventory.rsd");
    if (cache.isEmpty()) {
        generateSqlite(g_file);
        return;
    }
    QDir().mkpath(cache);
    // The size is part of the name, so bases of several sizes can lie side by side.
    const QString base = cache + QStringLiteral("/inventory-base-%1.rsd").arg(gauges());
    if (!QFile::exists(base)) {
        // Built under another name and renamed when finished, so a file left half filled by a
        // broken-off run is not taken for a base.
        generateSqlite(base + QStringLiteral(".part"));
        QFile::rename(base + QStringLiteral(".part"), base);
    }
    // QFile::copy does not overwrite an existing file.
    QFile::remove(g_file);
    if (!QFile::copy(base, g_file)) die(QStringLiteral("cannot copy ") + base);
    // The copy takes over the permissions of the base, which may be read-only, while the
    // benchmarks write to it.
    QFile(g_file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString file() {
    return g_file;
}

void useFile(const QString& file) {
    g_file = file;
}

// Opens a new connection at each call, to the server's working database or to the current file.
std::shared_ptr<trvdb::Connection> connect() {
    if (g_server) return serverConnection(QString::fromLatin1(kDatabase));
    auto c = std::make_shared<trvdb::SqliteConnection>();
    c->setDatabaseFile(g_file);
    c->connect();
    return c;
}

// Moves the connection into the application's slot for the chosen backend and sets the matching
// mode. A null pointer is accepted: it gets no wait policy and empties the slot.
void useAsDatabase(std::shared_ptr<trvdb::Connection> c) {
    // Its waits as the program's start hands them.
    if (c) c->setWaitPolicy(waits::loopWaits());
    if (g_server) {
        App.netdb = 2;
        App.db2 = std::move(c);
    } else {
        App.netdb = 0;
        App.db = std::move(c);
    }
}

void useAsDatabase() {
    useAsDatabase(connect());
}

// Comes after generate(), whose schema and gauges it builds on. A second call would insert the
// same rows again.
void addCharacteristics() {
    if (g_server) {
        auto c = serverConnection(QString::fromLatin1(kDatabase));
        fillServer(*c, characteristics());
    } else {
        fillSqlite(g_file, characteristics());
    }
}

// Gives each type a catalogue with three steps and each gauge three values. The catalogue id is 59
// plus the type, 60 to 79, and must be formed alike in all three statements for the rows to belong
// together. Gauge 13 is of type 14, so its second step has catalogue 73, position 1002, the value
// 200 in sollwert and 200 + 13 % 7 = 206 in istwert.
void addStepValues() {
    const QString steps = QStringLiteral("select 1 n union all select 2 union all select 3");
    run({
        QStringLiteral("insert into pruefkatalog (pruefkatalog_id, benennung1, intern)"
                       " select 59 + artikelart_id, benennung1, '1' from artikelart"),
        QStringLiteral("insert into pruefkatalogpos (pruefkatalog_id, pruefpos_id, pos, hinweistext)"
                       " select 59 + t.artikelart_id, 1000 + k.n, k.n, 'Sichtprüfung'"
                       " from artikelart t, (%1) k")
            .arg(steps),
        QStringLiteral(
            "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, ot,"
            " ut, istwert, mark, befund_id, notes, hinweistext, evaluation, mu, ezone)"
            " select a.artikel_id, 59 + a.artikelart_id, 1000 + k.n, 1, 100 * k.n, 5, -5,"
            " 100 * k.n + a.artikel_id % 7, '', 1, 'Vorgabe', 'Sichtprüfung', 0, 0, 0"
            " from artikel a, (%1) k")
            .arg(steps),
    });
}

// The statements share one transaction on a connection of their own. When one fails, the program
// ends before the commit, and the message carries the text of that statement.
void run(const QStringList& statements) {
    auto c = connect();
    trvdb::TransactionGuard g(*c);
    for (const QString& s : statements)
        if (!g.execute(s)) die(g.error().message + QStringLiteral(" [") + s + QLatin1Char(']'));
    g.commit();
}

} // namespace benchinventory
