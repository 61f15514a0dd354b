// A Prokal file of 10,000 gauges with 15 values each (150,000 staged values;
// nine of ten gauges are in the large inventory) loaded as the opener's
// loader job does it: reading the file, translating the verdicts, replacing
// the installation's staged rows in one group, the check, the staged
// results and the counts. Next to it a bare client on a connection it keeps
// open reads the same file with a plain line split and writes the same rows
// as a plain program would: each table of master data read once for the
// whole file, the gauges a few hundred idents to a select, the rows as they
// stand after the check in multi-row inserts, one commit, one count. Both
// sides are checked to leave the same rows, and each side's statements per
// gauge are printed.
//
// Also the peak memory of loading larger files (one of the same gauges, one
// of many tiny values) above the memory before.
//
//   bench_prokal_load [--backend=sqlite|mariadb] [--filter=<text>]
// Prints RESULT lines, STATEMENTS lines and MEMORY<TAB>what<TAB>backend<TAB>MB.
#include "CompanionBench.h"
#include "Harness.h"
#include "LoadBare.h"
#include "PeakMemory.h"

#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Indexes.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/prokal/PmvFile.h"
#include "vendrix/prokal/PmvStaging.h"
#include "vendrix/prokal/Prokal.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <utility>

namespace {

constexpr int kGauges = 10000;

using vendrix::App;

QString ident(int g) {
    if (g % 10 == 0) return QStringLiteral("NEU-%1").arg(g);
    const int gauge = 1 + (g * 5) % benchinventory::gauges();
    return QStringLiteral("PM-%1").arg((gauge * 7919) % 1000003, 7, 10, QLatin1Char('0'));
}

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

// A gauge of the file as a plain reader takes it: its rows in order, each
// with its line's number within the file's blocks and its section.
struct BareGauge {
    int dataId = 0;
    struct Row {
        int datapos = 0;
        QString name, value, section;
    };
    std::vector<Row> rows;
    QString first(const QString& section, const QString& name) const {
        for (const Row& r : rows)
            if (r.section == section && r.name == name) return r.value;
        return {};
    }
};

std::vector<BareGauge> bareGauges(const QByteArray& bytes) {
    const QString text = trvdb::fromCp1252(bytes);
    const QList<QStringView> lines = QStringView(text).split(u'\n');
    std::vector<BareGauge> gauges;
    int counter = 0, messwert = 0;
    for (qsizetype i = 10; i < lines.size(); ++i) {
        const QStringView h = lines[i];
        QString section;
        if (h.startsWith(u"[PM_Stamm(")) {
            gauges.push_back({h.mid(10, h.indexOf(u')') - 10).toInt(), {}});
            messwert = 1;
            section = QStringLiteral("PMSTAMM");
        } else if (h.startsWith(u"[PM_Stamm_M(")) {
            section = QStringLiteral("PMSTAMMM");
        } else if (h.startsWith(u"[Kal_Daten(")) {
            section = QStringLiteral("KALDATEN1");
        } else if (h.startsWith(u"[Messwert(")) {
            section = QStringLiteral("MESSWERT_%1").arg(messwert++);
        } else {
            continue;
        }
        while (++i < lines.size()) {
            const QStringView l = lines[i];
            const int datapos = counter++;
            if (l.isEmpty()) break;
            const qsizetype eq = l.indexOf(u'=');
            if (eq >= 0 && !gauges.empty())
                gauges.back().rows.push_back(
                    {datapos, l.left(eq).toString(), l.mid(eq + 1).toString(), section});
        }
    }
    return gauges;
}

// The load as a plain program writes it: the rows as they stand after the
// check, each table once; the counts in one statement.
void bareLoad(loadbare::Client& c, const QByteArray& bytes, const QString& key) {
    const QString kal = QStringLiteral("KALDATEN1"), stammM = QStringLiteral("PMSTAMMM"),
                  stamm = QStringLiteral("PMSTAMM");
    const std::vector<BareGauge> gauges = bareGauges(bytes);
    QStringList idents, names, verdictTexts;
    for (const BareGauge& g : gauges) {
        idents << g.first(kal, QStringLiteral("PM_Ident"));
        names << g.first(stamm, QStringLiteral("PM_Name"));
        verdictTexts << g.first(stammM, QStringLiteral("Pruefstatus"));
    }
    verdictTexts = QSet<QString>(verdictTexts.begin(), verdictTexts.end()).values();
    c.begin();
    const loadbare::MasterData m = loadbare::masterData(c, names);
    const auto verdicts = loadbare::byName(c,
                                           QStringLiteral("select benennung1, xlation, 0 from befund_extern "
                                                          "where imptype_id = 2 and benennung1 in (%1)"),
                                           verdictTexts);
    const QHash<QString, loadbare::Gauge> found = loadbare::gaugesOf(c, idents);
    std::vector<loadbare::Checked> rows;
    rows.reserve(gauges.size());
    QSet<int> catalogues;
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const auto g = found.constFind(vendrix::identKey(loadbare::kind(), idents[qsizetype(i)]));
        loadbare::StagedFacts s;
        s.name = names[qsizetype(i)];
        s.stagedInterval = trvdb::textToInt(gauges[i].first(stammM, QStringLiteral("Einsatzzeit")));
        rows.push_back(loadbare::checked(g == found.cend() ? nullptr : &*g, s, m));
        if (rows.back().catalogue > 0) catalogues.insert(rows.back().catalogue);
    }
    // The staged results come from the rows' catalogues: these rows have none.
    if (!catalogues.isEmpty()) benchinventory::die(QStringLiteral("the bare side writes no staged results"));
    loadbare::deleteStaged(c, key);
    loadbare::Inserts daten(c, QStringLiteral("vendrixdaten"),
                            {"data_id", "pmidentnr", "auftrag", "befund_id", "pm_id", "kst_id", "pmtyp_id",
                             "pruefkatalog_id", "intervall", "status_id", "extern", "kostenstelletext",
                             "pruefkatalogtext", "stationkey"},
                            100);
    for (std::size_t i = 0; i < gauges.size(); ++i) {
        const loadbare::Checked& r = rows[i];
        const BareGauge& g = gauges[i];
        daten.add({g.dataId, idents[qsizetype(i)], g.first(kal, QStringLiteral("Komm_Nr")),
                   verdicts.value(g.first(stammM, QStringLiteral("Pruefstatus"))).id, r.gauge, r.centre,
                   r.type, r.catalogue, r.interval, r.status, r.outside, r.centreName, r.catalogueText, key});
    }
    daten.flush();
    loadbare::Inserts pos(c, QStringLiteral("vendrixdatenpos"),
                          {"datapos_id", "data_id", "benennung", "wert", "sektion", "stationkey"}, 500);
    for (const BareGauge& g : gauges)
        for (const BareGauge::Row& r : g.rows)
            pos.add({r.datapos, g.dataId, r.name, r.value, r.section, key});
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
    QTemporaryDir dir;
    loadbare::prepareInventory(
        dir.path(), {QStringLiteral("insert into befund_extern (benennung1, imptype_id, vendor_id, "
                                    "xlation) values ('i.O.', 2, 0, 1)")});
    const QByteArray bytes = prokalFile();
    const QString path = dir.filePath(QStringLiteral("load.pmv"));
    bench::writeLabFile(path, bytes);
    App.reset();
    App.stationkey = QStringLiteral("bench-desk");
    App.customerid = QStringLiteral("K-1");
    bench::useCompanionRecording();
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    const QString key = App.stationkey;
    loadbare::runLoadPair({"a Prokal load", "prokal load", "gauge", kGauges,
                           "prokal load, 10000 gauges x 15 values", [&path] { load(path); },
                           [&bytes, &key](loadbare::Client& c) { bareLoad(c, bytes, key); }, 3},
                          responder, argc, argv);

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
