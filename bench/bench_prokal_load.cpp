// A Prokal file of 10,000 gauges with 15 values each (150,000 staged values)
// read and staged as the loader does it (reading the file, translating the
// verdicts, replacing the installation's staged rows in one group, giving way
// between statements), next to the bare inserts of the same rows in one
// transaction. Also the longest time the event loop was held.
//
//   bench_prokal_load [--backend=sqlite|mariadb]
// Prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>hold_ms.
#include "Harness.h"

#include "app/Application.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "db/Encoding.h"
#include "vendrix/prokal/PmvFile.h"
#include "vendrix/prokal/PmvStaging.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kGauges = 10000;
constexpr int kLines = 15;

QByteArray prokalFile() {
    QString text =
        QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nVersion=3.1\nDatum=2026-12-01\nBearbeiter=Labor\n"
                       "Firma=Kalibrierlabor\nKundeNr=K-1\nArt=Export\nAnzahl=%1\n[ENDE]\n")
            .arg(kGauges);
    for (int g = 1; g <= kGauges; ++g) {
        text += QStringLiteral(
                    "\n[PM_Stamm(%1)]\nBenennung=Bügelmessschraube\nHersteller=Feinmess Süd\n"
                    "\n[PM_Stamm_M(%1)]\nPruefstatus=%2\n"
                    "\n[Kal_Daten(%1)]\nPM_Ident=B-%1\nKomm_Nr=A-%1\nPruefdatum=2026-11-28\nPruefer=Weiß\n"
                    "\n[Messwert(%1,1)]\nNummer=P1\nSoll=10\nIst=10.00%3\nMU=0.003\n"
                    "\n[Messwert(%1,2)]\nNummer=P2\nSoll=25\nIst=24.99%3\nMU=0.004\n")
                    .arg(g)
                    .arg(g % 3 ? QStringLiteral("i.O.") : QStringLiteral("außer Toleranz"))
                    .arg(g % 10);
    }
    return trvdb::toCp1252(text);
}

// The loader's reading and staging as one cooperative job.
class Load : public controls::Job {
  public:
    explicit Load(const QByteArray& bytes) : bytes_(bytes) {}
    void Event_Run() override {
        const vendrix::PmvFile f = vendrix::PmvReader::read(bytes_, [this] { giveWay(); });
        QHash<QString, int> verdicts;
        if (!f.ok || f.rowCount != kGauges * kLines || !vendrix::translatePmvVerdicts(f, &verdicts))
            benchinventory::die(QStringLiteral("prokal file not read: ") + f.message);
        if (!vendrix::stagePmvFile(f, verdicts, [this](int, int) { giveWay(); }))
            benchinventory::die(QStringLiteral("prokal file not staged"));
    }

  private:
    QByteArray bytes_;
};

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(App);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::useAsDatabase();
    App.stationkey = QStringLiteral("bench-desk");
    benchinventory::run(
        {QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) "
                        "values ('i.O.', 2, 0, 1)")});

    const QByteArray bytes = prokalFile();
    // The bare side: the same rows through the same statements, in one transaction.
    const vendrix::PmvFile read = vendrix::PmvReader::read(bytes);
    QHash<QString, int> verdicts;
    vendrix::translatePmvVerdicts(read, &verdicts);
    const std::vector<vendrix::StagingStatement> statements = vendrix::pmvStagingStatements(read, verdicts);
    std::fprintf(stderr, "prokal file: %lld bytes, %d gauges, %d values, %zu statements\n",
                 static_cast<long long>(bytes.size()), static_cast<int>(read.gauges.size()), read.rowCount,
                 statements.size());

    bench::Bare bare;
    bench::Runner runner;
    runner.add({"prokal load, 10000 gauges x 15 values",
                [&bytes] {
                    (new Load(bytes))->Run();
                    controls::waitForAllJobs(3600000);
                },
                [&bare, &statements] {
                    bare.begin();
                    for (const vendrix::StagingStatement& s : statements)
                        bare.run(s.sql, s.params, true);
                    bare.commit();
                },
                1,
                {},
                {},
                3});
    runner.run(argc, argv, 3);
    App.reset();
    return 0;
}
