// One whole run of the background rating job on the large inventory with
// test positions for its checks and sixteen index rows per gauge, next to a
// bare client sending every statement of a noted run again, each distinct
// statement prepared once, with the same commits.
//
//   bench_rating [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "measurement/ClassStartRating.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Test positions for every check (kinds 8 and 9): a passed attribute step, a
// measured step inside and one outside its tolerance, and on every third
// check a step never measured and one taken out of the rating; sixteen index
// rows per gauge; and the look-up indexes the rating uses.
void addTestPositions() {
    QStringList sixteen;
    for (int n = 1; n <= 16; ++n)
        sixteen << QStringLiteral("select %1 n").arg(n);
    benchinventory::run({
        QStringLiteral("create index bench_vorgangpos_vorgang on vorgangpos (vorgang_id)"),
        QStringLiteral("create index bench_vorgang_artikel on vorgang (artikel_id)"),
        // The server keeps the kind as a long text: the gauge alone there.
        benchinventory::onServer()
            ? QStringLiteral("create index bench_metasearch_artikel on metasearch (artikel_id)")
            : QStringLiteral("create index bench_metasearch_artikel on metasearch (artikel_id, metadata_id)"),
        QStringLiteral(
            "insert into vorgangpos (vorgang_id, vorgangpos_id, pruefpos_id, sollwert, istwert, mark, ot, "
            "ut, mu,"
            " rating_yn)"
            " select v.vorgang_id, k.n, k.n, k.soll,"
            "  case k.n when 1 then 0 when 2 then 1000000 + (v.vorgang_id % 41) * 50"
            "   when 3 then 500000 - (case when v.vorgang_id % 7 = 0 then 2500 else 700 end)"
            "   when 4 then null else 201000 end,"
            "  k.mark, 2000, -2000, 400, k.yn"
            " from vorgang v, (select 1 n, 0 soll, 'X' mark, 1 yn union all select 2, 1000000, '', 1"
            "  union all select 3, 500000, '', 1 union all select 4, 200000, '', 1"
            "  union all select 5, 200000, '', 0) k"
            " where v.vorgangart_id in (8, 9) and (k.n <= 3 or v.vorgang_id % 3 = 0)"),
        QStringLiteral(
            "insert into metasearch (artikel_id, metadata_id, metadata) select artikel_id, k.n, 'x'"
            " from artikel, (%1) k")
            .arg(sixteen.join(QStringLiteral(" union all "))),
    });
}

std::vector<bench::Sent> g_run;

void runJob() {
    App.ratingtype = 1;
    ClassStartRating::start();
    controls::waitForAllJobs(3600000);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    benchinventory::generate(dir.path());
    addTestPositions();
    std::fprintf(stderr, "%s: inventory with test positions in %lld ms\n", benchinventory::backendName(),
                 static_cast<long long>(t.elapsed()));

    benchinventory::useAsDatabase(bench::recordingConnection());
    App.connected = 0;
    bench::recordInto = &g_run;
    runJob();
    bench::recordInto = nullptr;
    int queries = 0, commits = 0;
    for (const bench::Sent& s : g_run) {
        queries += s.kind == bench::Sent::Query;
        commits += s.kind == bench::Sent::Commit;
    }
    std::fprintf(stderr, "%s: a rating run sent %zu statements, %d queries, %d commits\n",
                 benchinventory::backendName(), g_run.size(), queries, commits);

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"rating run, whole", runJob, [&bare] { bench::replay(bare, g_run, true); }, 1, {}, {}, 2});
    runner.run(argc, argv);

    App.reset();
    return 0;
}
