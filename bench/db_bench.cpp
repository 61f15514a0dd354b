// The cost of reading a large gauge list through our buffered cursor, next
// to the bare client's time of the same query. The query runs beside the
// event loop, as the program runs a long read.
//
//   bench_db [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "controls/Job.h"

#include <QCoreApplication>
#include <QTemporaryDir>

namespace {

const char* const kListQuery =
    "select artikel_id, ident_nr, benennung1, nextkal, status_id from artikel order by ident_nr";

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    auto c = benchinventory::connect();

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"cursor, five gauge columns",
                [&c] {
                    // Beside the loop, as the program runs a long read.
                    trvdb::Cursor cur;
                    controls::runBeside([&] { cur = c->query(QString::fromLatin1(kListQuery)); });
                    long sum = 0;
                    for (; !cur.eof(); cur.moveNext())
                        sum += cur.integer(1) + cur.text(2).size() + cur.text(3).size() + cur.text(4).size() +
                               cur.integer(5);
                    bench::sink = sum;
                },
                [&bare] { bare.run(QString::fromLatin1(kListQuery)); }, 5});
    runner.run(argc, argv);
    return 0;
}
