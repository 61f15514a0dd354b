// A Prokal file of 10,000 gauges with 15 values each (150,000 staged values)
// read and staged as the loader does it (reading the file, translating the
// verdicts, replacing the installation's staged rows in one group, giving way
// between statements), next to the bare inserts of the same rows in one
// transaction. Also the longest time the event loop was held, and the peak
// memory of loading larger files (one of the same gauges, one of many tiny
// values) above the memory before.
//
//   bench_prokal_load [--backend=sqlite|mariadb]
// Prints RESULT<TAB>step<TAB>backend<TAB>ours_ms<TAB>bare_ms<TAB>hold_ms and
// MEMORY<TAB>what<TAB>backend<TAB>MB.
#include "Harness.h"
#include "PeakMemory.h"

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

QString gaugeText(int g) {
    return QStringLiteral(
               "\n[PM_Stamm(%1)]\nBenennung=Bügelmessschraube\nHersteller=Feinmess Süd\n"
               "\n[PM_Stamm_M(%1)]\nPruefstatus=%2\n"
               "\n[Kal_Daten(%1)]\nPM_Ident=B-%1\nKomm_Nr=A-%1\nPruefdatum=2026-11-28\nPruefer=Weiß\n"
               "\n[Messwert(%1,1)]\nNummer=P1\nSoll=10\nIst=10.00%3\nMU=0.003\n"
               "\n[Messwert(%1,2)]\nNummer=P2\nSoll=25\nIst=24.99%3\nMU=0.004\n")
        .arg(g)
        .arg(g % 3 ? QStringLiteral("i.O.") : QStringLiteral("außer Toleranz"))
        .arg(g % 10);
}

QString headText(int gauges) {
    return QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nVersion=3.1\nDatum=2026-12-01\nBearbeiter=Labor\n"
                          "Firma=Kalibrierlabor\nKundeNr=K-1\nArt=Export\nAnzahl=%1\n[ENDE]\n")
        .arg(gauges);
}

QByteArray prokalFile() {
    QString text = headText(kGauges);
    for (int g = 1; g <= kGauges; ++g)
        text += gaugeText(g);
    return trvdb::toCp1252(text);
}

// A larger file for the memory figure: `values` tiny measured values per
// gauge when given, else the gauges of prokalFile().
QByteArray largeFile(int gauges, int values) {
    QByteArray bytes = trvdb::toCp1252(headText(gauges));
    for (int g = 1; g <= gauges; ++g) {
        if (values == 0) {
            bytes += trvdb::toCp1252(gaugeText(g));
            continue;
        }
        QString t = QStringLiteral("\n[PM_Stamm(%1)]\nBenennung=B\n\n[Kal_Daten(%1)]\nPM_Ident=B-%1\n"
                                   "\n[Messwert(%1,1)]\n")
                        .arg(g);
        for (int v = 0; v < values; ++v)
            t += QStringLiteral("W%1=%2\n").arg(v).arg(v % 10);
        bytes += trvdb::toCp1252(t);
    }
    return bytes;
}

// The loader's reading and staging as one cooperative job.
class Load : public controls::Job {
  public:
    // rows: the values the file must hold, or -1.
    explicit Load(const QByteArray& bytes, int rows = -1) : bytes_(bytes), rows_(rows) {}
    void Event_Run() override {
        const vendrix::PmvFile f = vendrix::PmvReader::readOutline(bytes_, [this] { giveWay(); });
        QHash<QString, int> verdicts;
        if (!f.ok || (rows_ >= 0 && f.rowCount != rows_) || !vendrix::translatePmvVerdicts(f, &verdicts))
            benchinventory::die(QStringLiteral("prokal file not read: ") + f.message);
        if (!vendrix::stagePmvFile(f, bytes_, verdicts, [this](int, int) { giveWay(); }))
            benchinventory::die(QStringLiteral("prokal file not staged"));
    }

  private:
    QByteArray bytes_;
    int rows_;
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
                    (new Load(bytes, kGauges * kLines))->Run();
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

    // The memory a load takes above what the program held before it.
    const struct {
        const char* what;
        int gauges, values;
    } large[] = {{"gauges as above", 50000, 0}, {"tiny values", 4000, 100}};
    for (const auto& l : large) {
        QByteArray big = largeFile(l.gauges, l.values);
        const double mb = double(big.size()) / (1024.0 * 1024.0);
        const double peak = bench::peakAboveStartMB([&] {
            (new Load(std::exchange(big, QByteArray())))->Run();
            controls::waitForAllJobs(3600000);
        });
        bench::printMemory(QStringLiteral("prokal load of %1 MB (%2 gauges, %3), peak above the file")
                               .arg(mb, 0, 'f', 1)
                               .arg(l.gauges)
                               .arg(QLatin1String(l.what))
                               .toStdString(),
                           peak);
    }
    App.reset();
    return 0;
}
