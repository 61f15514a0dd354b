// The in-use tests that run on every row chosen in the master-data windows,
// on the large inventory, next to the bare client asking the same in one
// statement (whether a row of any of the member's tables names the id), kept
// prepared as the program keeps its statements. Both sides' answers are
// compared before the runs, and the statements each sends are printed.
//
//   bench_in_use [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "masterdata/Maintenance.h"
#include "masterdata/ops/InUse.h"

#include <QApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>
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

// The program's connection, recording also the asks bounded in their work
// (a bounded ask that runs out is sent again beside the window, and noted again).
template <class Base> class Counting : public bench::Recording<Base> {
  public:
    std::optional<trvdb::Cursor> queryBounded(const QString& sql, const trvdb::Params& params, int steps,
                                              trvdb::DbError& error) override {
        if (bench::recordInto) bench::recordInto->push_back({bench::Sent::Query, sql, params});
        return Base::queryBounded(sql, params, steps, error);
    }
};

// What a plain program asks: one statement over every table the member
// covers, the id bound once per table.
struct BareAsk {
    QString sql;
    trvdb::Params params;
};
BareAsk bareAsk(const Member& m) {
    BareAsk ask;
    QStringList exists;
    for (const InUseReference& r : inUseReferences(m.test)) {
        exists << QStringLiteral("exists (select 1 from %1 where %2 = ?)")
                      .arg(QLatin1String(r.table), QLatin1String(r.column));
        ask.params << m.id;
    }
    ask.sql = QStringLiteral("select ") + exists.join(QStringLiteral(" or "));
    return ask;
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::useAsDatabase(bench::inventoryConnection<Counting>());

    bench::Bare bare;
    bench::Runner runner;
    static std::vector<BareAsk> asks;
    for (const Member& m : members())
        asks.push_back(bareAsk(m));
    for (std::size_t i = 0; i < members().size(); ++i) {
        const Member& m = members()[i];
        // The same answer on both sides, and what each sends for it.
        std::vector<bench::Sent> sent;
        bench::recordInto = &sent;
        const bool ours = m.test(m.id);
        bench::recordInto = nullptr;
        const std::vector<QStringList> theirs = bare.rows(asks[i].sql, asks[i].params, true);
        if (theirs.size() != 1 || (theirs[0].value(0).toInt() != 0) != ours)
            benchinventory::die(
                QStringLiteral("in-use test, %1: the answers differ").arg(QLatin1String(m.name)));
        std::fprintf(stderr, "%s: in-use test, %s: in use %s; statements: ours %zu, bare 1\n",
                     benchinventory::backendName(), m.name, ours ? "yes" : "no", sent.size());
        runner.add({std::string("in-use test, ") + m.name, [&m] { m.test(m.id); },
                    [&bare, i] { bare.run(asks[i].sql, asks[i].params, true); }, 10});
    }
    runner.run(argc, argv);
    App.reset();
    return 0;
}
