// Loading a Decabase-4 file of 10,000 gauge blocks of 12 lines each (nine of
// ten blocks name a gauge of the large inventory), as the opener and its
// loader job run it: header, blocks, completion, the one group replacing the
// staged rows, the check, the staged results and the counts. Next to it a
// bare client reads the same file with a plain line split and sends every
// statement of a noted load again, each distinct statement prepared once,
// with the same commits. Then the peak memory of loading larger files (one
// of the same blocks, one of many tiny values) above the memory before.
//
//   bench_decabase_load [--backend=sqlite|mariadb] [--filter=<text>]
// Prints RESULT lines and MEMORY<TAB>what<TAB>backend<TAB>MB.
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"
#include "PeakMemory.h"

#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/HeapTuning.h"
#include "core/Indexes.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/decabase/DecabaseStaging.h"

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

// A larger file for the memory figure, written block by block: `values`
// tiny values per block when given, else the blocks of makeFile().
qint64 writeLargeFile(const QString& path, int blocks, int values) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("cannot write ") + path);
    auto put = [&f](const QStringList& l) {
        f.write(trvdb::toCp1252(l.join(QStringLiteral("\r\n")) + "\r\n"));
    };
    put({"[HEADER]", "Datum:2026-12-01", "Bearbeiter:Labor", "Labor:x", "KundeNr: K-100",
         QStringLiteral("Stueckzahl:  %1").arg(blocks), "Auftrag:  A-1", "", "", "", ""});
    for (int i = 1; i <= blocks; ++i) {
        const QString id = QString::number(i);
        QStringList l{QStringLiteral("[STAMMDATEN (%1)]").arg(id), QStringLiteral("Identnr=G-%1").arg(id)};
        if (values > 0) {
            for (int v = 0; v < values; ++v)
                l << QStringLiteral("W%1=%2").arg(v).arg(v % 10);
            l << QStringLiteral("[MESSDATEN (%1)]").arg(id) << QStringLiteral("==");
        } else {
            l << (i % 2 ? QStringLiteral("Benennung=Messschieber") : QString::fromUtf8("Benennung=Bügel"))
              << QString::fromUtf8("Prüfintervall=12") << QStringLiteral("Hersteller=M1")
              << QStringLiteral("Seriennr=S%1").arg(id) << QStringLiteral("[MESSDATEN (%1)]").arg(id)
              << QString::fromUtf8("Prüfer=Jürgen Weiß") << QString::fromUtf8("Prüfentscheid=i.O.")
              << QStringLiteral("Datum=2026-11-30") << QStringLiteral("Kalnummer=K%1").arg(id)
              << QStringLiteral("==");
        }
        put(l);
    }
    put({QStringLiteral("[PMTYPEN]")});
    return f.size();
}

// The reader and the staging alone, as the loader runs them, without the
// window's list and the check that follow.
void readAndStage(const QString& path) {
    vendrix::DecabaseFile f;
    if (!f.load(path) || !f.readHeader()) benchinventory::die(f.message());
    std::vector<vendrix::DecabaseRow> rows;
    std::vector<QString> verdicts;
    vendrix::DecabaseBlock b;
    while (f.nextBlock(b) == vendrix::DecabaseFile::Next::Block) {
        verdicts.emplace_back();
        rows.push_back(vendrix::rowTextsOf(b, &verdicts.back()));
    }
    if (!f.message().isEmpty()) benchinventory::die(f.message());
    vendrix::completeDecabaseLookups(rows, verdicts, f.header().auftragnr);
    verdicts = {};
    trvdb::DbError error;
    if (!vendrix::stageDecabaseRows(vendrix::walkOf(f), rows, &error)) benchinventory::die(error.message);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(App);
    app::keepFreedHeap(); // as the companion keeps it
    QTemporaryDir dir;
    benchinventory::generate(dir.path());
    benchinventory::run({QString::fromUtf8("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, "
                                           "imptype_id) values (5, 'Bügel', 0, 1)"),
                         QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, "
                                        "xlation) values ('i.O.', 1, 0, 1)")});
    {
        auto c = benchinventory::connect();
        schema::addMissingIndexes(*c);
    }
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    const QByteArray bytes = makeFile();
    bench::writeLabFile(path, bytes);

    App.reset();
    App.stationkey = QStringLiteral("bench");
    App.customerid = QStringLiteral("K-100");
    bench::useCompanionRecording();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    static std::vector<bench::Sent> sent = bench::note("a Decabase load", [&path] { load(path); });
    bench::dieIfTheLoadSpoke(responder);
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

    // The memory a load takes above what the program held before it.
    const struct {
        const char* what;
        int blocks, values;
    } large[] = {{"blocks as above", 50000, 0}, {"tiny values", 4000, 100}};
    const char* backend = benchinventory::onServer() ? "mariadb" : "sqlite";
    for (const auto& l : large) {
        const QString big = dir.filePath(QStringLiteral("large.dat"));
        const qint64 size = writeLargeFile(big, l.blocks, l.values);
        const double peak = bench::peakAboveStartMB([&] { load(big); });
        std::printf("MEMORY\tdecabase load of %.1f MB (%d blocks, %s), peak above the start\t%s\t%.1f\n",
                    double(size) / (1024.0 * 1024.0), l.blocks, l.what, backend, peak);
        const double alone = bench::peakAboveStartMB([&] { readAndStage(big); });
        std::printf("MEMORY\tdecabase reading and staging of %.1f MB (%d blocks, %s), peak above the start"
                    "\t%s\t%.1f\n",
                    double(size) / (1024.0 * 1024.0), l.blocks, l.what, backend, alone);
        std::fflush(stdout);
        QFile::remove(big);
    }
    App.reset();
    return 0;
}
