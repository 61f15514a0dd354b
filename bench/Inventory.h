#pragma once

#include "db/Connection.h"

#include <QString>
#include <memory>

// The large inventory of the benchmarks, on SQLite or on the test MariaDB
// (the TARVELO_TEST_MYSQL_* variables scripts/test-services.sh writes).
namespace benchinventory {

// The number of gauges, from TARVELO_BENCH_GAUGES (50,000 unless set), and
// of transactions, ten per gauge.
int gauges();
int transactions();
constexpr int kCharacteristics = 30;

// Takes --backend=sqlite|mariadb out of the arguments; SQLite without it.
void chooseBackend(int& argc, char** argv);
bool onServer();
// "sqlite" or "mariadb", as the result lines name it.
const char* backendName();

// gauges() gauges of 20 types, 30 manufacturers and 40 cost centres in every
// state, due dates spread over three years, transactions() transactions and
// one cost entry per gauge; no search-index rows. SQLite: dir/inventory.rsd; MariaDB: the
// database trvbench. When TARVELO_BENCH_CACHE names a folder, the first
// benchmark generates it there (a file, or the database trvbench_base) and
// the others copy it.
void generate(const QString& dir);

// The SQLite file (empty on the server).
QString file();
// A process of its own that works on a file the benchmark made: that file.
void useFile(const QString& file);

// A new connection of the program's kind to the inventory.
std::shared_ptr<trvdb::Connection> connect();

// Opens the inventory as the program's database: App.db with netdb 0 on
// SQLite, App.db2 with netdb 2 on the server.
void useAsDatabase();
void useAsDatabase(std::shared_ptr<trvdb::Connection> c);

// Adds 30 characteristics, three of them assigned to each gauge type, and
// every gauge's rows: its type's three as fixed ones with values and one
// variable one of its own.
void addCharacteristics();

// Every gauge's step values, as a database kept by the program holds them:
// 20 internal catalogues (60 to 79), one to each gauge type, of three steps
// (1001 to 1003, ids a lab catalogue may share), and each gauge a row of
// values for every step of its type's catalogue.
void addStepValues();

// Runs setup statements on the inventory and commits; stops the program on a failure.
void run(const QStringList& statements);

[[noreturn]] void die(const QString& what);

} // namespace benchinventory
