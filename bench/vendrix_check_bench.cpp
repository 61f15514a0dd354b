// The companion's checks of 10,000 staged rows with ten staged values each
// (nine of ten rows of gauges of the large inventory, the rest new), as the
// "Prüfen" button and "Status Prüfen" run them, next to a bare client sending
// every statement of a noted run again, each distinct statement prepared once,
// with the same commits.
//
//   bench_vendrix_check [--backend=sqlite|mariadb] [--filter=<text>]
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"

#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "core/Indexes.h"
#include "vendrix/app/Application.h"
#include "vendrix/check/Checks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kStaged = 10000;

void addStagedRows() {
    // Every fifth gauge, by its ident; each tenth row names a gauge not yet there.
    const QString ident =
        benchinventory::onServer()
            ? QStringLiteral("concat('PM-', lpad((a.artikel_id * 7919) %% 1000003, 7, '0'))")
            : QStringLiteral("'PM-' || substr('0000000' || ((a.artikel_id * 7919) %% 1000003), -7)");
    QStringList ten;
    for (int n = 1; n <= 10; ++n)
        ten << QStringLiteral("select %1 n").arg(n);
    benchinventory::run({
        QStringLiteral(
            "insert into vendrixdaten (data_id, pmidentnr, pm_id, status_id, extern, pruefkatalog_id, "
            "pmtyp_id, kst_id, intervall, stationkey) select a.artikel_id / 5, "
            "case when a.artikel_id %% 50 = 0 then %2 else %1 end, 0, 5, 1, 0, 0, 0, 0, 'bench' "
            "from artikel a where a.artikel_id %% 5 = 0 and a.artikel_id <= %3")
            .arg(ident, benchinventory::onServer() ? QStringLiteral("concat('NEU-', a.artikel_id)")
                                                   : QStringLiteral("'NEU-' || a.artikel_id"))
            .arg(kStaged * 5)
            .replace(QStringLiteral("%%"), QStringLiteral("%")),
        QStringLiteral(
            "insert into vendrixdatenpos (datapos_id, data_id, sektion, benennung, wert, stationkey) "
            "select d.data_id * 10 + k.n, d.data_id, case when k.n <= 2 then 'STAMMDATEN' else "
            "'MESSWERTE' end, case k.n when 1 then 'Benennung' when 2 then 'Prüfintervall' else "
            "'Schritt' end, case k.n when 1 then 'Prüfmitteltyp 3' when 2 then '18' else '10,004' end, "
            "'bench' from vendrixdaten d, (%1) k")
            .arg(ten.join(QStringLiteral(" union all "))),
    });
    auto c = benchinventory::connect();
    schema::addMissingIndexes(*c);
}

// Puts the staged rows back as the load left them.
void resetStagedRows() {
    benchinventory::run({QStringLiteral("update vendrixdaten set pm_id = 0, status_id = 5, extern = 1, "
                                        "pruefkatalog_id = 0, pmtyp_id = 0, kst_id = 0, intervall = 0")});
}

class CheckRun : public controls::Job {
  public:
    explicit CheckRun(vendrix::CheckVariant v) : v_(v) {}
    void Event_Run() override {
        if (!vendrix::runCheckPasses(v_, vendrix::App.importfiletype, [this] { giveWay(); }).completed)
            benchinventory::die("check ended early");
    }

  private:
    vendrix::CheckVariant v_;
};

void runCheck(vendrix::CheckVariant v) {
    (new CheckRun(v))->Run();
    controls::waitForAllJobs(3600000);
}

std::vector<bench::Sent> noted(vendrix::CheckVariant v) {
    std::vector<bench::Sent> sent;
    resetStagedRows();
    bench::recordInto = &sent;
    runCheck(v);
    bench::recordInto = nullptr;
    int queries = 0, commits = 0;
    for (const bench::Sent& s : sent) {
        queries += s.kind == bench::Sent::Query;
        commits += s.kind == bench::Sent::Commit;
    }
    std::fprintf(stderr, "%s: a check sent %zu statements, %d queries, %d commits\n",
                 benchinventory::backendName(), sent.size(), queries, commits);
    return sent;
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(vendrix::App);
    QTemporaryDir dir;
    QElapsedTimer t;
    t.start();
    benchinventory::generate(dir.path());
    addStagedRows();
    std::fprintf(stderr, "%s: inventory with %d staged rows in %lld ms\n", benchinventory::backendName(),
                 kStaged, static_cast<long long>(t.elapsed()));

    vendrix::App.stationkey = QStringLiteral("bench");
    vendrix::App.importfiletype = 1;
    bench::useCompanionRecording();
    // Only the steps the filter keeps are noted: on the server each run takes minutes.
    QString filter;
    for (int i = 1; i < argc; ++i)
        if (QString::fromLocal8Bit(argv[i]).startsWith(QLatin1String("--filter=")))
            filter = QString::fromLocal8Bit(argv[i]).mid(9);
    bench::Bare bare;
    bench::Runner runner;
    static std::vector<bench::Sent> sent[2];
    const struct {
        const char* name;
        vendrix::CheckVariant variant;
    } steps[] = {{"check Pruefen, 10000 staged rows", vendrix::CheckVariant::Pruefen},
                 {"check Status Pruefen, 10000 staged rows", vendrix::CheckVariant::StatusPruefen}};
    for (int i = 0; i < 2; ++i) {
        if (!filter.isEmpty() && !QString::fromLatin1(steps[i].name).contains(filter)) continue;
        const vendrix::CheckVariant v = steps[i].variant;
        sent[i] = noted(v);
        runner.add({steps[i].name,
                    [v] { runCheck(v); },
                    [&bare, i] { bench::replay(bare, sent[i], true); },
                    1,
                    resetStagedRows,
                    {},
                    2});
    }
    runner.run(argc, argv);

    vendrix::App.reset();
    return 0;
}
