// A Prokal file of 10,000 gauges with 15 values each (150,000 staged values;
// nine of ten gauges are in the large inventory) loaded as the opener's
// loader job does it: reading the file, translating the verdicts, replacing
// the installation's staged rows in one group, the check, the staged
// results and the counts. Next to it a bare client reads the same file with
// a plain line split and sends every statement of a noted load again, each
// distinct statement prepared once, with the same commits.
//
//   bench_prokal_load [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"

#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Indexes.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/prokal/Prokal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kGauges = 10000;

using vendrix::App;

QString ident(int g) {
    if (g % 10 == 0) return QStringLiteral("NEU-%1").arg(g);
    const int gauge = 1 + (g * 5) % benchinventory::gauges();
    return QStringLiteral("PM-%1").arg((gauge * 7919) % 1000003, 7, 10, QLatin1Char('0'));
}

QByteArray prokalFile() {
    QString text =
        QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nVersion=3.1\nDatum=2026-12-01\nBearbeiter=Labor\n"
                       "Firma=Kalibrierlabor\nKundeNr=K-1\nArt=Export\nAnzahl=%1\n[ENDE]\n")
            .arg(kGauges);
    for (int g = 1; g <= kGauges; ++g) {
        text += QStringLiteral(
                    "\n[PM_Stamm(%1)]\nBenennung=Bügelmessschraube\nHersteller=Feinmess Süd\n"
                    "\n[PM_Stamm_M(%1)]\nPruefstatus=%2\n"
                    "\n[Kal_Daten(%1)]\nPM_Ident=%4\nKomm_Nr=A-%1\nPruefdatum=2026-11-28\nPruefer=Weiß\n"
                    "\n[Messwert(%1,1)]\nNummer=P1\nSoll=10\nIst=10.00%3\nMU=0.003\n"
                    "\n[Messwert(%1,2)]\nNummer=P2\nSoll=25\nIst=24.99%3\nMU=0.004\n")
                    .arg(g)
                    .arg(g % 3 ? QStringLiteral("i.O.") : QStringLiteral("außer Toleranz"))
                    .arg(g % 10)
                    .arg(ident(g));
    }
    return trvdb::toCp1252(text);
}

void load(const QString& path) {
    if (!vendrix::OpenProkalPMVDrop(path)) benchinventory::die(QStringLiteral("the load did not start"));
    controls::waitForAllJobs(3600000);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(App);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::run(
        {QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) "
                        "values ('i.O.', 2, 0, 1)")});
    {
        auto c = benchinventory::connect();
        schema::addMissingIndexes(*c);
        c->commit();
    }
    const QByteArray bytes = prokalFile();
    const QString path = dir.filePath(QStringLiteral("load.pmv"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            benchinventory::die(QStringLiteral("cannot write the file"));
    }
    App.reset();
    App.stationkey = QStringLiteral("bench-desk");
    App.customerid = QStringLiteral("K-1");
    if (benchinventory::onServer()) {
        App.netdb = 2;
        App.db2 = bench::recordingConnection();
    } else {
        App.netdb = 0;
        App.db = bench::recordingConnection();
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    static std::vector<bench::Sent> sent = bench::note("a Prokal load", [&path] { load(path); });
    // A load that said anything did not run as a user's load runs; the
    // lists it fills are missing here, as no window is open.
    for (const auto& said : responder.shown)
        if (!said.text.contains(QLatin1String("Loadlistbox"), Qt::CaseInsensitive))
            benchinventory::die(QStringLiteral("the load said: ") + said.text);
    bench::Bare bare;
    bench::Runner runner;
    runner.add({"prokal load, 10000 gauges x 15 values",
                [&path] { load(path); },
                [&bare, &bytes] {
                    bench::sink = bench::splitLines(bytes);
                    bench::replay(bare, sent, true);
                },
                1,
                {},
                {},
                3});
    runner.run(argc, argv, 3);
    App.reset();
    return 0;
}
