// Loading a Decabase-4 file of 10,000 gauge blocks of 12 lines each (nine of
// ten blocks name a gauge of the large inventory), as the opener and its
// loader job run it: header, blocks, completion, the one group replacing the
// staged rows, the check, the staged results and the counts. Next to it a
// bare client reads the same file with a plain line split and sends every
// statement of a noted load again, each distinct statement prepared once,
// with the same commits.
//
//   bench_decabase_load [--backend=sqlite|mariadb] [--filter=<text>]
#include "Harness.h"
#include "Inventory.h"

#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Indexes.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/decabase/Decabase.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int kBlocks = 10000;

using vendrix::App;

QString ident(int i) {
    // Every fifth gauge of the inventory by its ident; each tenth block a new one.
    if (i % 10 == 0) return QStringLiteral("NEU-%1").arg(i);
    const int gauge = 1 + (i * 5) % benchinventory::gauges();
    return QStringLiteral("PM-%1").arg((gauge * 7919) % 1000003, 7, 10, QLatin1Char('0'));
}

QByteArray makeFile() {
    QStringList l{"[HEADER]",
                  "Datum:2026-12-01",
                  QString::fromUtf8("Bearbeiter:Jürgen Weiß"),
                  "Labor:x",
                  "KundeNr: K-100",
                  QStringLiteral("Stueckzahl:  %1").arg(kBlocks),
                  "Auftrag:  A-1",
                  "",
                  "",
                  "",
                  ""};
    for (int i = 1; i <= kBlocks; ++i) {
        const QString id = QString::number(i);
        l << QStringLiteral("[STAMMDATEN (%1)]").arg(id) << QStringLiteral("Identnr=") + ident(i)
          << (i % 2 ? QString::fromUtf8("Benennung=Prüfmitteltyp 3") : QString::fromUtf8("Benennung=Bügel"))
          << QString::fromUtf8("Prüfintervall=12") << QStringLiteral("Hersteller=M1")
          << QStringLiteral("Seriennr=S%1").arg(id) << QStringLiteral("[MESSDATEN (%1)]").arg(id)
          << QString::fromUtf8("Prüfer=Jürgen Weiß") << QString::fromUtf8("Prüfentscheid=i.O.")
          << QStringLiteral("Datum=2026-11-30") << QStringLiteral("Kalnummer=K%1").arg(id)
          << QStringLiteral("==");
    }
    l << QStringLiteral("[PMTYPEN]");
    return trvdb::toCp1252(l.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void load(const QString& path) {
    if (!vendrix::OpenDecabaseDATDrop(path)) benchinventory::die(QStringLiteral("the load did not start"));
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
    benchinventory::run({QString::fromUtf8("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, "
                                           "imptype_id) values (5, 'Bügel', 0, 1)"),
                         QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, "
                                        "xlation) values ('i.O.', 1, 0, 1)")});
    {
        auto c = benchinventory::connect();
        schema::addMissingIndexes(*c);
        c->commit();
    }
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    const QByteArray bytes = makeFile();
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            benchinventory::die(QStringLiteral("cannot write the file"));
    }

    App.reset();
    App.stationkey = QStringLiteral("bench");
    App.customerid = QStringLiteral("K-100");
    if (benchinventory::onServer()) {
        App.netdb = 2;
        App.db2 = bench::recordingConnection();
    } else {
        App.netdb = 0;
        App.db = bench::recordingConnection();
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    static std::vector<bench::Sent> sent = bench::note("a Decabase load", [&path] { load(path); });
    // A load that said anything did not run as a user's load runs; the
    // lists it fills are missing here, as no window is open.
    for (const auto& said : responder.shown)
        if (!said.text.contains(QLatin1String("Loadlistbox"), Qt::CaseInsensitive))
            benchinventory::die(QStringLiteral("the load said: ") + said.text);
    bench::Bare bare;
    bench::Runner runner;
    runner.add({"decabase load 10000 blocks",
                [&path] { load(path); },
                [&bare, &bytes] {
                    bench::sink = bench::splitLines(bytes);
                    bench::replay(bare, sent, true);
                },
                1,
                {},
                {},
                3});
    runner.run(argc, argv);
    App.reset();
    return 0;
}
