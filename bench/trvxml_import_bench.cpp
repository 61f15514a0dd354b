// The TRVXML import of 1,000 gauges of 9 steps (10,000 staged rows), read,
// checked, staged and matched against the large inventory, and the check it
// starts. Next to it a bare client reads the same file with the same XML
// reader and sends every statement of a noted import again, each distinct
// statement prepared once, with the same commits.
//
//   bench_trvxml_import [--backend=sqlite|mariadb] [--filter=<text>]
#include "CompanionBench.h"
#include "Harness.h"
#include "Inventory.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "vendrix/app/Application.h"
#include "vendrix/trvxml/TrvXml.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>

namespace {

constexpr int kGauges = 1000;
constexpr int kSteps = 9;

struct Row {
    QString ident;
    int type;
};

QString fileText(const std::vector<Row>& gauges) {
    QString s = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n  <HEAD>\n    <VERSION>1000</VERSION>\n"
        "    <ORDERNO>B-1</ORDERNO>\n    <CUSTOMERNO>K-1</CUSTOMERNO>\n    <DATE>2024-03-05</DATE>\n"
        "  </HEAD>\n  <BODY>\n");
    int id = 0;
    for (const Row& g : gauges) {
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

// A plain reader's pass over the file: every element's text.
long readBare(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) benchinventory::die(QStringLiteral("cannot read ") + path);
    QXmlStreamReader r(&f);
    long sum = 0;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::Characters) sum += r.text().size();
    if (r.hasError()) benchinventory::die(r.errorString());
    return sum;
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
    vendrix::App.netdb = benchinventory::onServer() ? 2 : 0;
    (benchinventory::onServer() ? vendrix::App.db2 : vendrix::App.db) = conn;
    vendrix::App.stationkey = QStringLiteral("bench");
    controls::RecordingResponder responder;
    controls::ScopedResponder scope(&responder);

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
    f.close();

    const auto import = [&] {
        if (!vendrix::OpenTRVXMLdrop(path))
            benchinventory::die(QStringLiteral("import failed: ") +
                                (responder.shown.empty() ? QString() : responder.shown.back().text));
        controls::waitForAllJobs(3600000);
    };
    static std::vector<bench::Sent> sent = bench::note("a TRVXML import", import);
    bench::dieIfTheLoadSpoke(responder);
    bench::Runner runner;
    runner.add({"TRVXML import, 1,000 gauges of 9 steps", import,
                [&] {
                    bench::sink = readBare(path);
                    bench::replay(bare, sent, true);
                },
                3});
    runner.run(argc, argv);
    vendrix::App.reset();
    return 0;
}
