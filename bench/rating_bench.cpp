// One whole run of the background rating job on the large inventory with
// test positions for its checks and sixteen index rows per gauge, next to a
// plain program rating the same rows (RatingBare.h): both start from the
// same ratings and names, and leave the same columns, compared before the
// runs.
//
//   bench_rating [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"
#include "OtherProgramSaver.h"
#include "RatingBare.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "measurement/ClassStartRating.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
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

// The columns a run writes, as each run finds them: ratings no run gives, a
// few empty creator and changer names, index rows of another text.
void resetWritten() {
    benchinventory::run({
        QStringLiteral("update vorgang set rating = case when vorgang_id % 13 = 0 then null"
                       " else vorgang_id % 101 end"),
        QStringLiteral("update artikel set rating = artikel_id % 89, ratingavg = case when artikel_id % 4 = 0"
                       " then null else artikel_id % 97 end, kalib_vorgangid = artikel_id * 10,"
                       " user_erstellt = case when artikel_id % 7 = 0 then '' when artikel_id % 7 = 1"
                       " then 'ich' end, user_geaendert = case when artikel_id % 5 < 2 then '' end,"
                       " datum_geaendert = case when artikel_id % 3 = 0 then '2024-01-01'"
                       " when artikel_id % 3 = 1 then '' end"),
        QStringLiteral("update metasearch set metadata = 'x' where metadata_id in ('15', '16')"),
        QStringLiteral("update trv_version set benennung1 = '0' where id = 5"),
    });
}

void runJob() {
    App.ratingtype = 1;
    ClassStartRating::start();
    controls::waitForAllJobs(3600000);
}

// The run with a window's save every 250 ms beside it, as a user saving a
// gauge's note meanwhile: each save's hold of the loop beyond its own
// commit (the longest stretch in which the loop did not turn, from the
// save's start to its commit; a timer of no interval marks every turn), the
// worst and how many over 100 ms, the longest a save waited for the job and
// the longest its own commit took.
void runJobWithSaves() {
    trvdb::Connection* conn = App.connectionFor(App.netdb);
    double worst = 0, longestWait = 0, longestCommit = 0;
    int saves = 0, over = 0;
    QElapsedTimer sinceTurn;
    double held = 0;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, [&] {
        held = std::max(held, double(sinceTurn.nsecsElapsed()) / 1e6);
        sinceTurn.start();
    });
    QTimer timer;
    timer.setInterval(250);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QElapsedTimer all;
        all.start();
        held = 0;
        sinceTurn.start();
        turns.start();
        trvdb::TransactionGuard guard(*conn);
        guard.execute(QStringLiteral("update artikel set notes = ? where artikel_id = 1"),
                      {QStringLiteral("save %1").arg(saves)});
        turns.stop();
        held = std::max(held, double(sinceTurn.nsecsElapsed()) / 1e6);
        longestWait = std::max(longestWait, double(all.nsecsElapsed()) / 1e6);
        QElapsedTimer own;
        own.start();
        guard.commit();
        longestCommit = std::max(longestCommit, double(own.nsecsElapsed()) / 1e6);
        worst = std::max(worst, held);
        over += held > 100;
        ++saves;
    });
    timer.start();
    runJob();
    timer.stop();
    std::fprintf(
        stderr,
        "SAVES\trating run, a save every 250 ms\t%s\t%d saves\tworst hold of the loop beyond own "
        "commit %.1f ms\t%d over 100 ms\tlongest wait for the job %.1f ms\tlongest own commit %.1f ms\n",
        benchinventory::backendName(), saves, worst, over, longestWait, longestCommit);
}

} // namespace

int main(int argc, char** argv) {
    if (const int saver = otherprogram::runAsSaver(argc, argv); saver >= 0) return saver;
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
    resetWritten();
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
    ratingbare::Run plain;
    plain.mode = 1;
    {
        const std::vector<QStringList> ours = ratingbare::written(bare);
        resetWritten();
        long statements = 0;
        ratingbare::rate(bare, plain, &statements);
        loadbare::sameRowsOrDie(ours, ratingbare::written(bare), "rating run");
        std::printf("STATEMENTS\trating run\t%s\tours %zu (%d queries, %d commits)\tbare %ld\n",
                    benchinventory::backendName(), g_run.size(), queries, commits, statements);
        std::fflush(stdout);
    }
    bench::Runner runner;
    bench::Step step{"rating run, whole", runJob, [&] { ratingbare::rate(bare, plain); }, 1, resetWritten};
    step.repetitions = 2;
    step.barePrepare = resetWritten;
    runner.add(step);
    bench::Step saving{"rating run, a save every 250 ms", runJobWithSaves,
                       [&] { ratingbare::rate(bare, plain); }, 1, resetWritten};
    saving.repetitions = 2;
    saving.barePrepare = resetWritten;
    runner.add(saving);
    otherprogram::Saver saver("rating run, the other program saving every 250 ms");
    if (!benchinventory::onServer()) {
        bench::Step other{"rating run, the other program saving every 250 ms", runJob,
                          [&] { ratingbare::rate(bare, plain); }, 1, resetWritten};
        other.beforeOurs = [&saver] { saver.start(otherprogram::fileOf(App.connectionFor(App.netdb))); };
        other.after = [&saver] { saver.stop(); };
        other.repetitions = 2;
        other.barePrepare = resetWritten;
        runner.add(other);
    }
    runner.run(argc, argv);

    App.reset();
    return 0;
}
