// The TRVXML import of 1,000 gauges of 9 steps (10,000 staged rows), read,
// checked, staged and matched against the large inventory, and the check it
// starts. Next to it a bare client on a connection it keeps open reads the
// same file with a plain XML reader and writes the same rows as a plain
// program would: the steps' positions and the gauges each read in one
// select, the rows as they stand after the check in multi-row inserts, one
// commit, one count. Both sides are checked to leave the same rows, and
// each side's statements per gauge are printed.
//
//   bench_trvxml_import [--backend=sqlite|mariadb] [--filter=<text>]
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"
#include "LoadBare.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "vendrix/app/Application.h"
#include "vendrix/trvxml/Staging.h"
#include "vendrix/trvxml/TrvXml.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

// The limit of the select in main that picks the gauges and the count the printed statements are
// divided by; the name of the timed step in main spells both sizes out and has to follow a change
// here.
constexpr int kGauges = 1000;
constexpr int kSteps = 9;

// One artikel row as main selects it: ident_nr, then artikelart_id, filled by position.
struct Row {
    QString ident;
    int type;
};

// Builds the whole file in memory, one GAGE for each entry. Umlauts are escaped twice: the XML
// reader turns &amp;auml; into the text &auml;, and correctuml gets that entity to resolve.
QString fileText(const std::vector<Row>& gauges) {
    QString s = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n  <HEAD>\n    <VERSION>1000</VERSION>\n"
        "    <ORDERNO>B-1</ORDERNO>\n    <CUSTOMERNO>K-1</CUSTOMERNO>\n    <DATE>2024-03-05</DATE>\n"
        "  </HEAD>\n  <BODY>\n");
    int id = 0;
    for (const Row& g : gauges) {
        // The id counts from 1 and is raised here, before the steps below use it. It fills both
        // places of %1, so the first gauge has GAGEID 1 and certificate KS-1.pdf.
        s += QStringLiteral(
                 "    <GAGE>\n      <GAGEDATA>\n        <GAGEID>%1</GAGEID>\n        <IDENTNO>%2</IDENTNO>\n"
                 "        <GAGETYPE>%3</GAGETYPE>\n        <INSPCATALOG>Katalog &amp;auml;</INSPCATALOG>\n"
                 "        <CERTIFICATEID>KS-%1.pdf</CERTIFICATEID>\n        "
                 "<INSPECTOR>Pr&amp;uuml;fer</INSPECTOR>\n"
                 "        <RESULT>1</RESULT>\n        <REMARKS>NA</REMARKS>\n      </GAGEDATA>\n"
                 "      <INSPDATA>\n        <PART>\n          <PARTNO>1</PARTNO>\n")
                 .arg(++id)
                 .arg(g.ident)
                 .arg(g.type);
        // Each value lies id % 500 above its target: gauge 501 has target 100000 and value 100001
        // in step 0, 200000 and 200001 in step 1. The deviation stays between 0 and 499, below the
        // HT of 1000. Step names repeat from gauge to gauge, so the file holds nine different
        // ones.
        for (int k = 0; k < kSteps; ++k)
            s += QStringLiteral(
                     "          <INSPECTION><INSPSTEP>Schritt %1</INSPSTEP><MARK>NA</MARK><TARGET>%2</TARGET>"
                     "<HT>1000</HT><LT>-1000</LT><VALUE>%3</VALUE><UNIT>1</UNIT><REMARK>NA</REMARK>"
                     "</INSPECTION>\n")
                     .arg(k)
                     .arg(100000 * (k + 1))
                     .arg(100000 * (k + 1) + id % 500);
        s += QStringLiteral("        </PART>\n      </INSPDATA>\n    </GAGE>\n");
    }
    return s + QStringLiteral("  </BODY>\n</ROOT>\n");
}

// A gauge of the file as a plain reader takes it.
struct BareStep {
    // readBare fills these by position in one braced list, texts first and then target, ht, lt,
    // value and unit; moving a member here would silently swap values of the same type there.
    QString name, mark, remark;
    int target = 0, ht = 0, lt = 0, value = 0, unit = 0;
};
// The fields come from GAGEDATA; the steps are added one by one as their INSPECTION elements end.
struct BareGauge {
    QString ident, catalog, certificate, inspector;
    int type = 0, result = 0;
    std::vector<BareStep> steps;
};

// The file's order number and gauges, every element's text as the format
// has it ("NA" for no mark or certificate, umlauts as entities).
std::vector<BareGauge> readBare(const QString& path, QString* order) {
    // Reads the file in one forward pass: texts gather in a map by element name and are taken over
    // when the element around them ends.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) benchinventory::die(QStringLiteral("cannot read ") + path);
    // Elements that hold other elements. readElementText raises an error when it meets a child
    // element, so a new element with children must be listed here, or the read ends with that
    // error.
    static const QSet<QString> containers{"ROOT",     "HEAD",     "BODY", "GAGE",
                                          "GAGEDATA", "INSPDATA", "PART", "INSPECTION"};
    QXmlStreamReader r(&f);
    std::vector<BareGauge> gauges;
    // The texts of the elements in the one being read.
    QHash<QString, QString> leaf;
    // An element that is missing gives an empty text, not an error.
    const auto text = [&leaf](const char* name) {
        return vendrix::correctuml(leaf.value(QLatin1String(name)));
    };
    // Compares the raw text with NA in either case; NA gives a null string, so the word itself is
    // not written to the row.
    const auto orNone = [&leaf, &text](const char* name) {
        return leaf.value(QLatin1String(name)).compare(QLatin1String("NA"), Qt::CaseInsensitive) == 0
                   ? QString()
                   : text(name);
    };
    // A missing element or one that is no whole number gives 0.
    const auto number = [&leaf](const char* name) {
        return leaf.value(QLatin1String(name)).trimmed().toInt();
    };
    while (!r.atEnd()) {
        const QXmlStreamReader::TokenType token = r.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = r.name().toString();
            // The entry is made at the start tag, so the end tags of GAGEDATA and INSPECTION below
            // can write to the last gauge.
            if (name == u"GAGE") gauges.emplace_back();
            // readElementText also consumes the end tag of the element, so the branch for end tags
            // sees just the containers.
            if (!containers.contains(name)) leaf.insert(name, r.readElementText());
        } else if (token == QXmlStreamReader::EndElement) {
            if (r.name() == u"HEAD") {
                *order = text("ORDERNO");
            } else if (r.name() == u"GAGEDATA") {
                BareGauge& g = gauges.back();
                g.ident = text("IDENTNO");
                g.type = number("GAGETYPE");
                g.catalog = text("INSPCATALOG");
                g.certificate = orNone("CERTIFICATEID");
                g.inspector = text("INSPECTOR");
                g.result = number("RESULT");
            } else if (r.name() == u"INSPECTION") {
                // The end of one INSPECTION makes one step of the gauge begun last.
                gauges.back().steps.push_back({text("INSPSTEP"), orNone("MARK"), text("REMARK"),
                                               number("TARGET"), number("HT"), number("LT"), number("VALUE"),
                                               number("UNIT")});
            } else {
                // The other containers have nothing to take over and leave the map as it is;
                // PARTNO, for one, stays in it until the next INSPECTION ends.
                continue;
            }
            // Without this an element missing in one step would show the text of the step before
            // it.
            leaf.clear();
        }
    }
    // A malformed file also ends the loop, since atEnd is true after an error; this keeps a
    // half-read file from being imported.
    if (r.hasError()) benchinventory::die(r.errorString());
    return gauges;
}

// The import as a plain program writes it: the rows as they stand after the
// check, each table once; the counts in one statement.
void bareImport(loadbare::Client& c, const QString& path, const QString& key) {
    // The file is read in full first, because the lookups below need the idents, catalogues and
    // step names of all gauges at once.
    QString order;
    const std::vector<BareGauge> gauges = readBare(path, &order);
    QStringList idents, catalogs, steps;
    // The 9,000 steps share nine names, so the select of the positions asks for nine instead of
    // 9,000.
    QSet<QString> stepSeen;
    for (const BareGauge& g : gauges) {
        idents << g.ident;
        catalogs << g.catalog;
        for (const BareStep& s : g.steps)
            if (!stepSeen.contains(s.name)) {
                stepSeen.insert(s.name);
                steps << s.name;
            }
    }
    c.begin();
    const loadbare::MasterData m = loadbare::masterData(c, catalogs, false);
    // The order by gives positions of the same name a fixed order, so the one kept does not depend
    // on how the database returns them.
    const auto positions =
        loadbare::byName(c,
                         QStringLiteral("select benennung1, pruefpos_id, 0 from pruefpos_extern "
                                        "where benennung1 in (%1) order by pruefpos_id"),
                         steps);
    const QHash<QString, loadbare::Gauge> found = loadbare::gaugesOf(c, idents);
    // Clears the rows of the run before under this key; the data_id below starts at 1 again each
    // time.
    loadbare::deleteStaged(c, key);
    // The values given to add() below follow the order of these columns, here and for
    // vendrixvorgang.
    loadbare::Inserts daten(c, QStringLiteral("vendrixdaten"),
                            {"data_id", "pm_id", "pmidentnr", "auftrag", "pruefkatalog_id",
                             "kostenstelletext", "pruefkatalogtext", "kst_id", "pmtyp_id", "intervall",
                             "status_id", "extern", "kalib_schein", "ksfilepfad", "pruefertext", "befund_id",
                             "stationkey"},
                            50);
    loadbare::Inserts vorgang(c, QStringLiteral("vendrixvorgang"),
                              {"data_id", "artikel_id", "pruefpos_id", "einheiten_id", "sollwert", "istwert",
                               "ot", "ut", "mark", "befund_id", "hinweistext", "stationkey"},
                              100);
    const QDir beside = QFileInfo(path).absoluteDir();
    int dataId = 0;
    for (const BareGauge& g : gauges) {
        ++dataId;
        // The lookup has to go through identKey with the same kind as the keys of the gauges
        // found, not through the ident as written in the file.
        const auto at = found.constFind(vendrix::identKey(loadbare::kind(), g.ident));
        const loadbare::Gauge* gauge = at == found.cend() ? nullptr : &*at;
        // As staged: one gauge of the ident gives its own type and interval,
        // none the interval of the file's type.
        loadbare::StagedFacts s;
        s.fileNamesType = true;
        s.catalogueText = g.catalog;
        // One gauge of the ident: its type and interval. None: the file's type and that type's
        // interval. Two or more: the file's type, but interval 1. A type that is not listed
        // becomes 0, with interval 1, unless one gauge was found.
        const bool known = m.typeIntervals.contains(g.type);
        const int count = gauge ? gauge->count : 0;
        s.type = count == 1 ? gauge->type : known ? g.type : 0;
        s.interval = count == 1 ? gauge->interval : count == 0 && known ? m.typeIntervals.value(g.type) : 1;
        const loadbare::Checked r = loadbare::checked(gauge, s, m);
        // A certificate is looked for beside the XML file. Its name is stored in any case, its
        // full path just when the file exists.
        const QFileInfo certificate(beside, g.certificate);
        daten.add(
            {dataId, r.gauge, g.ident, order, r.catalogue, r.centreName, r.catalogueText, r.centre, r.type,
             r.interval, r.status, r.outside, g.certificate,
             !g.certificate.isEmpty() && certificate.isFile() ? certificate.absoluteFilePath() : QString(),
             g.inspector, g.result, key});
        // The steps carry a gauge's id only if the ident is unambiguous; none or several give 0.
        const int artikel = count == 1 ? gauge->id : 0;
        // The steps share the data_id of their gauge's row, which links the two tables.
        for (const BareStep& st : g.steps)
            vorgang.add({dataId, artikel, positions.value(st.name).id, st.unit, st.target, st.value, st.ht,
                         st.lt, st.mark, g.result, st.remark, key});
    }
    // Rows still waiting in the batches must go out before the commit, or they would miss this
    // transaction.
    daten.flush();
    vorgang.flush();
    c.commit();
    loadbare::counts(c, key);
}

} // namespace

int main(int argc, char** argv) {
    bench::prepareProgram();
    benchinventory::chooseBackend(argc, argv);
    QApplication app(argc, argv);
    QTemporaryDir dir;
    benchinventory::generate(dir.path());

    // The companion's own program object holds the connection it imports on.
    Core::install(vendrix::App);
    const auto conn = bench::recordingConnection();
    // netdb and the connection member have to fit together: 2 goes with db2 for the server, 0 with
    // db for SQLite.
    vendrix::App.netdb = benchinventory::onServer() ? 2 : 0;
    (benchinventory::onServer() ? vendrix::App.db2 : vendrix::App.db) = conn;
    vendrix::App.stationkey = QStringLiteral("bench");
    // Collects the messages the import shows, so that a failed import can end the program with the
    // last one.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

    // The idents come from the inventory itself, so the import finds gauges to match.
    bench::Bare bare;
    std::vector<Row> gauges;
    for (const QStringList& r :
         bare.rows(QStringLiteral("select ident_nr, artikelart_id from artikel order by "
                                  "artikel_id limit %1")
                       .arg(kGauges)))
        gauges.push_back({r.value(0), r.value(1).toInt()});
    const QString path = dir.filePath(QStringLiteral("bench.xml"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) benchinventory::die(QStringLiteral("cannot write ") + path);
    f.write(fileText(gauges).toUtf8());
    // Closing writes out the buffered text; the import opens the file anew by its path.
    f.close();

    // Opening the file starts the check as well. The wait keeps the check inside the measured time
    // and has the rows final before they are compared.
    const auto import = [&] {
        if (!vendrix::OpenTRVXMLdrop(path))
            benchinventory::die(QStringLiteral("import failed: ") +
                                (responder.shown.empty() ? QString() : responder.shown.back().text));
        controls::waitForAllJobs(3600000);
    };
    const std::vector<bench::Sent> sent = bench::note("a TRVXML import", import);
    bench::dieIfTheLoadSpoke(responder);
    loadbare::tally("a TRVXML import", sent);
    const QString key = vendrix::App.stationkey;
    // Our rows have to be read before bareImport runs, as it deletes the staged rows of the same
    // key.
    const std::vector<QStringList> ours = loadbare::stagedContents(bare);
    loadbare::Client counted{bare};
    bareImport(counted, path, key);
    loadbare::sameRowsOrDie(ours, loadbare::stagedContents(bare), "TRVXML import");
    loadbare::printStatements("TRVXML import", "gauge", kGauges, sent, counted);
    bench::Runner runner;
    runner.add({"TRVXML import, 1,000 gauges of 9 steps", import,
                [&] {
                    // A fresh client for each run, so the counts of the compared run printed above
                    // stay untouched.
                    loadbare::Client c{bare};
                    bareImport(c, path, key);
                },
                3});
    runner.run(argc, argv);
    // Done while the application object and the temporary directory still exist.
    vendrix::App.reset();
    return 0;
}
