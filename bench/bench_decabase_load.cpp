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
// Prints RESULT lines, STATEMENTS lines and MEMORY<TAB>what<TAB>backend<TAB>MB.
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"
#include "LoadBare.h"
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

// A block of the file as a plain reader takes it: its values in order, each
// with its line's number within the load and its section.
struct BareBlock {
    int id = 0;
    struct Value {
        int datapos = 0;
        QString name, value;
        bool stamm = true;
    };
    std::vector<Value> values;
    QString first(bool stamm, const QString& name) const {
        for (const Value& v : values)
            if (v.stamm == stamm && v.name == name) return v.value;
        return {};
    }
};

std::vector<BareBlock> bareBlocks(const QByteArray& bytes, QString* auftrag) {
    const QString text = trvdb::fromCp1252(bytes);
    QList<QStringView> lines = QStringView(text).split(u'\n');
    for (QStringView& l : lines)
        if (l.endsWith(u'\r')) l.chop(1);
    *auftrag = lines.value(6).mid(10).toString();
    std::vector<BareBlock> blocks;
    int datapos = 0;
    for (qsizetype i = 11; i < lines.size(); ++i) {
        const QStringView l = lines[i];
        if (l.startsWith(u"[PMTYPEN]", Qt::CaseInsensitive)) break;
        if (!l.startsWith(u"[STAMMDATEN (", Qt::CaseInsensitive)) continue;
        BareBlock b;
        b.id = l.mid(13, l.indexOf(u')') - 13).toInt();
        bool stamm = true;
        while (++i < lines.size()) {
            const QStringView v = lines[i];
            const int number = datapos++;
            if (stamm && v.startsWith(u"[MESSDATEN (", Qt::CaseInsensitive)) {
                stamm = false;
                continue;
            }
            if (!stamm && v.startsWith(u"==")) break;
            const qsizetype eq = v.indexOf(u'=');
            if (eq >= 0) b.values.push_back({number, v.left(eq).toString(), v.mid(eq + 1).toString(), stamm});
        }
        blocks.push_back(std::move(b));
    }
    return blocks;
}

// The load as a plain program writes it: the rows as they stand after the
// check, each table once; the counts in one statement.
void bareLoad(loadbare::Client& c, const QByteArray& bytes, const QString& key) {
    static const QString identnr = QStringLiteral("Identnr"), benennung = QStringLiteral("Benennung"),
                         interval = QString::fromUtf8("Prüfintervall"), pruefer = QString::fromUtf8("Prüfer"),
                         entscheid = QString::fromUtf8("Prüfentscheid");
    QString auftrag;
    const std::vector<BareBlock> blocks = bareBlocks(bytes, &auftrag);
    QStringList idents, names, verdictTexts;
    for (const BareBlock& b : blocks) {
        idents << b.first(true, identnr);
        names << b.first(true, benennung);
        verdictTexts << b.first(false, entscheid);
    }
    verdictTexts = QSet<QString>(verdictTexts.begin(), verdictTexts.end()).values();
    c.begin();
    const loadbare::MasterData m = loadbare::masterData(c, names);
    const auto verdicts = loadbare::byName(c,
                                           QStringLiteral("select benennung1, xlation, 0 from befund_extern "
                                                          "where imptype_id = 1 and benennung1 in (%1)"),
                                           verdictTexts);
    const QHash<QString, loadbare::Gauge> gauges = loadbare::gaugesOf(c, idents);
    std::vector<loadbare::Checked> rows;
    rows.reserve(blocks.size());
    QSet<int> catalogues;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const auto g = gauges.constFind(vendrix::identKey(loadbare::kind(), idents[qsizetype(i)]));
        loadbare::StagedFacts s;
        s.name = names[qsizetype(i)];
        s.stagedInterval = trvdb::textToInt(blocks[i].first(true, interval));
        rows.push_back(loadbare::checked(g == gauges.cend() ? nullptr : &*g, s, m));
        if (rows.back().catalogue > 0) catalogues.insert(rows.back().catalogue);
    }
    // The staged results come from the catalogues' positions; these rows'
    // catalogues have none, so there are none to write.
    if (!catalogues.isEmpty()) {
        trvdb::Params ids;
        for (int id : catalogues)
            ids << id;
        if (!c.rows(QStringLiteral("select pruefkatalog_id from pruefkatalogpos_extern where pruefkatalog_id "
                                   "in (%1)")
                        .arg(loadbare::marks(int(ids.size()))),
                    ids)
                 .empty())
            benchinventory::die(QStringLiteral("the bare side writes no staged results"));
    }
    loadbare::deleteStaged(c, key);
    loadbare::Inserts daten(c, QStringLiteral("vendrixdaten"),
                            {"data_id", "pm_id", "pmidentnr", "auftrag", "pruefkatalog_id",
                             "kostenstelletext", "pruefkatalogtext", "kst_id", "pmtyp_id", "intervall",
                             "status_id", "extern", "pruefertext", "befund_id", "stationkey"},
                            100);
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const loadbare::Checked& r = rows[i];
        const BareBlock& b = blocks[i];
        daten.add({b.id, r.gauge, idents[qsizetype(i)], auftrag, r.catalogue, r.centreName, r.catalogueText,
                   r.centre, r.type, r.interval, r.status, r.outside, b.first(false, pruefer),
                   verdicts.value(b.first(false, entscheid)).id, key});
    }
    daten.flush();
    loadbare::Inserts pos(c, QStringLiteral("vendrixdatenpos"),
                          {"datapos_id", "data_id", "benennung", "wert", "sektion", "stationkey"}, 500);
    const QString stamm = QStringLiteral("STAMMDATEN"), mess = QStringLiteral("MESSDATEN");
    for (const BareBlock& b : blocks)
        for (const BareBlock::Value& v : b.values)
            pos.add({v.datapos, b.id, v.name, v.value, v.stamm ? stamm : mess, key});
    pos.flush();
    c.commit();
    loadbare::counts(c, key);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    Core::install(App);
    app::keepFreedHeap(); // as the companion keeps it
    QTemporaryDir dir;
    loadbare::prepareInventory(
        dir.path(), {QString::fromUtf8("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, "
                                       "imptype_id) values (5, 'Bügel', 0, 1)"),
                     QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, "
                                    "xlation) values ('i.O.', 1, 0, 1)")});
    const QString path = dir.filePath(QStringLiteral("load.dat"));
    const QByteArray bytes = makeFile();
    bench::writeLabFile(path, bytes);

    App.reset();
    App.stationkey = QStringLiteral("bench");
    App.customerid = QStringLiteral("K-100");
    bench::useCompanionRecording();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    const QString key = App.stationkey;
    loadbare::runLoadPair({"a Decabase load", "decabase load", "block", kBlocks, "decabase load 10000 blocks",
                           [&path] { load(path); },
                           [&bytes, &key](loadbare::Client& c) { bareLoad(c, bytes, key); }},
                          responder, argc, argv);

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
