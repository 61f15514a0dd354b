// The in-use tests that run on every row chosen in the master-data windows,
// on the large inventory, next to the bare client asking the same, its
// statements kept prepared as the program keeps them.
//
//   bench_in_use [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "masterdata/Maintenance.h"
#include "masterdata/ops/InUse.h"

#include <QApplication>
#include <QTemporaryDir>
#include <vector>

namespace {

struct Member {
    const char* name;
    bool (*test)(int);
    int id; // a referenced row of the inventory, or one no row names
};

const std::vector<Member>& members() {
    static const std::vector<Member> m{
        {"cost centre", InUseKST, 5},
        {"user", InUseUser, 1},
        {"inspector", InUsePruefer, 1},
        {"manufacturer", InUseHersteller, 7},
        {"gauge type", InUseArtikelart, 3},
        {"test position", InUseTestpos, 1},
        // A cost centre no row names: every table is asked to its end.
        {"cost centre not in use", InUseKST, 999999},
    };
    return m;
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::useAsDatabase();

    bench::Bare bare;
    bench::Runner runner;
    for (const Member& m : members())
        runner.add({std::string("in-use test, ") + m.name, [&m] { m.test(m.id); },
                    [&bare, &m] {
                        for (const InUseReference& r : inUseReferences(m.test))
                            bare.run(inUseStatement(r.table, r.column), {m.id}, true);
                    },
                    10});
    runner.run(argc, argv);
    App.reset();
    return 0;
}
