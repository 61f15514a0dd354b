// The in-use tests that run on every row chosen in the master-data windows,
// on the large inventory, next to the bare client's counts.
//
//   bench_in_use [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "masterdata/Maintenance.h"

#include <QApplication>
#include <QTemporaryDir>
#include <functional>
#include <vector>

namespace {

struct Member {
    const char* name;
    std::function<bool(int)> test;
    std::vector<const char*> counts; // the statements the member runs
    int id;                          // a referenced row of the inventory
};

const std::vector<Member>& members() {
    static const std::vector<Member> m{
        {"cost centre",
         InUseKST,
         {"select count(*) from artikel where kostenstelle_id = ?",
          "select count(*) from vorgang where kostenstelle_id = ?",
          "select count(*) from kosten where kostenstelle_id = ?"},
         5},
        {"user", InUseUser, {"select count(*) from vorgang where user_id = ?"}, 1},
        {"inspector", InUsePruefer, {"select count(*) from vorgang where pruefer_id = ?"}, 1},
        {"manufacturer", InUseHersteller, {"select count(*) from artikel where hersteller_id = ?"}, 7},
        {"gauge type", InUseArtikelart, {"select count(*) from artikel where artikelart_id = ?"}, 3},
        {"test position",
         InUseTestpos,
         {"select count(*) from pruefkatalogpos where pruefpos_id = ?",
          "select count(*) from vorgangpos where pruefpos_id = ?"},
         1},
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
                        for (const char* sql : m.counts)
                            bare.run(QString::fromLatin1(sql), {m.id});
                    },
                    10});
    runner.run(argc, argv);
    App.reset();
    return 0;
}
