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
#include <functional>
#include <vector>

namespace {

struct Reference {
    const char* table;
    const char* column;
};

struct Member {
    const char* name;
    std::function<bool(int)> test;
    std::vector<Reference> references; // what the member asks, in order
    int id;                            // a referenced row of the inventory
};

const std::vector<Member>& members() {
    static const std::vector<Member> m{
        {"cost centre",
         InUseKST,
         {{"artikel", "kostenstelle_id"}, {"vorgang", "kostenstelle_id"}, {"kosten", "kostenstelle_id"}},
         5},
        {"user", InUseUser, {{"vorgang", "user_id"}}, 1},
        {"inspector", InUsePruefer, {{"vorgang", "pruefer_id"}}, 1},
        {"manufacturer", InUseHersteller, {{"artikel", "hersteller_id"}}, 7},
        {"gauge type", InUseArtikelart, {{"artikel", "artikelart_id"}}, 3},
        {"test position", InUseTestpos, {{"pruefkatalogpos", "pruefpos_id"}, {"vorgangpos", "pruefpos_id"}}, 1},
        // A cost centre no row names: every table is asked to its end.
        {"cost centre not in use",
         InUseKST,
         {{"artikel", "kostenstelle_id"}, {"vorgang", "kostenstelle_id"}, {"kosten", "kostenstelle_id"}},
         999999},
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
                        for (const Reference& r : m.references)
                            bare.run(inUseStatement(r.table, r.column), {m.id}, true);
                    },
                    10});
    runner.run(argc, argv);
    App.reset();
    return 0;
}
