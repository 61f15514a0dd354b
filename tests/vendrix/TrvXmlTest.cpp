/*
 * Checks how transfer files of the TRVXML format are read, written, staged in the database,
 * checked, booked and exported again. The format tests hand bytes built by fileText straight to
 * the reader, while the database tests write them to a fresh folder, load them with OpenTRVXMLdrop
 * and compare the tables as lines of text. The window tests at the end go the same way through
 * menu, drop and toolbar of the main window. The tests share process-wide state: the App settings,
 * the registered window face, the import hooks and the clock, so a test that changes one for a
 * special case has to consider the tests after it. A load may start a job, so waitForAllJobs comes
 * before reading what a check left. Dialogs are answered from the responder's queue, so an answer
 * is queued before the call that asks for it.
 */
#include "vendrix/VendrixTestSupport.h"
#include "vendrix/check/CheckJobs.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "core/Schema.h"
#include "transactions/ops/CalcNextCal.h"
#include "transactions/ops/HistoryRows.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/masterdata/Rename.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/trvxml/TrvXml.h"
#include "vendrix/trvxml/WindowOutput.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QStringEncoder>
#include <QTest>
#include <QTimer>

#include <array>
#include <cmath>
#include <csignal>
#include <optional>
#include <sys/resource.h>

using trvdb::BackendKind;
using vendrix::App;
namespace tx = vendrix::trvxml;

namespace {

// Decodes a literal as UTF-8, which keeps umlauts and German quotation marks whole. Reading the
// same bytes as Latin-1 would turn „ß“ into two characters, and the comparisons with messages and
// database texts would fail.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A gauge of a fixture file: its GAGEDATA leaves and its steps (INSPSTEP,
// MARK, TARGET, HT, LT, VALUE, UNIT, REMARK), texts as they stand in the file.
struct G {
    // The numbers are kept as text so that a gauge can carry "NA", "na" or an empty text where the
    // format expects a number.
    QString ident, type, catalog, cert, inspector, result;
    // The entries of a step are matched by position with StepLeaves, so {"Extern Schritt", "NA",
    // "5"} fills INSPSTEP, MARK and TARGET. Entries a shorter list does not have are written as
    // empty leaves, not left out.
    std::vector<QStringList> steps;
};

// The order here is the order of the leaves in the file and of the texts in G::steps. fileText
// counts to 8 over this array, so a leaf added or taken away changes that bound and every step of
// the fixtures with it.
const char* const StepLeaves[] = {"INSPSTEP", "MARK", "TARGET", "HT", "LT", "VALUE", "UNIT", "REMARK"};

// Escapes &, <, > and the double quote; an apostrophe stays as it is. An entity text of a fixture
// is escaped once more: "&szlig;" stands in the file as "&amp;szlig;", the XML parser gives back
// "&szlig;", and turning that into "ß" is left to the format's reader.
QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

// Builds a complete transfer file as UTF-8. The head needs at least three texts, order number,
// customer number and date, because they are taken by index. With indent off there is no white
// space between the elements, and tests that replace several neighbouring leaves at once depend on
// that form.
QByteArray fileText(const QStringList& head, const std::vector<G>& gauges, bool indent = true) {
    const QString nl = indent ? QStringLiteral("\n") : QString();
    // Two blanks a level, so depth 4 gives eight blanks before a leaf of GAGEDATA. Both this and
    // the line break become empty in the one-line form, which makes the two forms differ in white
    // space alone.
    auto ind = [&](int n) { return indent ? QString(n * 2, QLatin1Char(' ')) : QString(); };
    QString s =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + nl + QStringLiteral("<ROOT>") + nl;
    s += ind(1) + "<HEAD>" + nl + ind(2) + "<VERSION>1000</VERSION>" + nl;
    s += ind(2) + "<ORDERNO>" + esc(head[0]) + "</ORDERNO>" + nl + ind(2) + "<CUSTOMERNO>" + esc(head[1]) +
         "</CUSTOMERNO>" + nl + ind(2) + "<DATE>" + esc(head[2]) + "</DATE>" + nl + ind(1) + "</HEAD>" + nl;
    s += ind(1) + "<BODY>" + nl;
    // GAGEID counts the gauges from 1 in file order, whatever their idents are. The reader's
    // messages number gauges the same way, as in "Prüfmittel 2" for NEU-1.
    int id = 0;
    for (const G& g : gauges) {
        s += ind(2) + "<GAGE>" + nl + ind(3) + "<GAGEDATA>" + nl;
        // Writes the opening and the closing tag even for an empty text, so an empty value appears
        // as <MARK></MARK>. A test that needs a leaf to be absent removes it from the finished
        // bytes.
        auto leaf = [&](const char* n, const QString& v, int depth) {
            s += ind(depth) + "<" + n + ">" + esc(v) + "</" + n + ">" + nl;
        };
        leaf("GAGEID", QString::number(++id), 4);
        leaf("IDENTNO", g.ident, 4);
        leaf("GAGETYPE", g.type, 4);
        leaf("INSPCATALOG", g.catalog, 4);
        leaf("CERTIFICATEID", g.cert, 4);
        leaf("INSPECTOR", g.inspector, 4);
        leaf("RESULT", g.result, 4);
        leaf("REMARKS", "NA", 4);
        s += ind(3) + "</GAGEDATA>" + nl + ind(3) + "<INSPDATA>" + nl;
        // A gauge without steps gets no PART at all. In the one-line form its INSPDATA is then
        // exactly "<INSPDATA></INSPDATA>", the text that the "missing INSPDATA" case of badCases
        // looks for.
        if (!g.steps.empty()) {
            s += ind(4) + "<PART>" + nl + ind(5) + "<PARTNO>1</PARTNO>" + nl;
            for (const QStringList& st : g.steps) {
                s += ind(5) + "<INSPECTION>" + nl;
                for (int i = 0; i < 8; ++i)
                    leaf(StepLeaves[i], st.value(i), 6);
                s += ind(5) + "</INSPECTION>" + nl;
            }
            s += ind(4) + "</PART>" + nl;
        }
        s += ind(3) + "</INSPDATA>" + nl + ind(2) + "</GAGE>" + nl;
    }
    s += ind(1) + "</BODY>" + nl + "</ROOT>" + nl;
    return s.toUtf8();
}

// The fixture: a gauge of one ident, of none, with umlauts, of two, and one
// whose cost centre and type rows are gone.
std::vector<G> fixtureGauges() {
    // Many expectations hang on these values and their order. badCases replaces texts such as
    // <GAGETYPE>2</GAGETYPE>, which stands at NEU-1 alone, and expects "Prüfmittel 2" in the
    // message; the staged rows are numbered 1 to 5 in this order; and the value 7 of DUP is the
    // one a trigger refuses in ARefusedRowLeavesTheLastLoadInPlace. A new gauge belongs at the
    // end, and the counts of five follow it.
    return {
        {"PM-001",
         "4",
         u("Au&szlig;enmessschraube"),
         "KS-1.pdf",
         u("M&uuml;ller"),
         "2",
         {{u("Extern Schritt"), "NA", "150000", "1000", "-1000", "150200", "1", u("gut &uuml;berpr&uuml;ft")},
          {u("L&auml;nge au&szlig;en"), "X", "NA", "NA", "NA", "NA", "", "NA"}}},
        {"NEU-1", "2", "Kat B", "na", "Extern", "1", {}},
        {u("PM-ÄÖ"),
         "1",
         "Kat C",
         "fehlt.pdf",
         "NA",
         "3",
         {{u("Extern Schritt"), "na", "5", "2", "1", "4", "3", "NA"}}},
        {"DUP", "1", "Kat D", "NA", "Prüfer", "1", {{u("Unbekannt"), "", "0", "0", "0", "7", "1", "NA"}}},
        {"LOST", "1", "Kat E", "NA", "X", "2", {}},
    };
}

// Gives whole numbers one spelling, since the back-ends may return a column differently:
// "150000.0" and "150000" both become "150000". Texts that are no number, such as "2024-03-05" or
// "10,004", and fractions pass unchanged. A text with an exponent such as "1e5" is kept as well,
// so an ident of that shape is not rewritten.
QString norm(const QString& s) {
    bool ok = false;
    const double d = s.toDouble(&ok);
    if (ok && !s.isEmpty() && std::floor(d) == d && !s.contains(QLatin1Char('e'), Qt::CaseInsensitive))
        return QString::number(static_cast<qlonglong>(d));
    return s;
}

// The main window's fields and list, as the operations see them.
class Face : public vendrix::Fenster1Face {
  public:
    // The controls have no parent, so this object owns them and deletes them itself. It registers
    // as the main window's face last, when every pointer is set, because the operations reach the
    // fields through that registration. The transfer button starts disabled so that a test can see
    // what enables it.
    Face() {
        EditAuftragNr = new controls::EditField;
        EditKundeNr = new controls::EditField;
        EditDatum = new controls::EditField;
        EditBearbeiter = new controls::EditField;
        EditStueckzahl = new controls::EditField;
        ListBox1 = new controls::ListBox;
        ListBox1->setColumnCount(3);
        PushButtonPruefen = new controls::PushButton;
        PushButtonTransfer = new controls::PushButton;
        PushButtonTransfer->setEnabled(false);
        vendrix::setFenster1(this);
    }
    // The registration is taken back first, so that nothing can reach the controls through it
    // while they are being deleted. The list names QWidget* as its type because pointers to
    // different control classes do not deduce to one.
    ~Face() override {
        vendrix::setFenster1(nullptr);
        for (QWidget* w :
             std::initializer_list<QWidget*>{EditAuftragNr, EditKundeNr, EditDatum, EditBearbeiter,
                                             EditStueckzahl, ListBox1, PushButtonPruefen, PushButtonTransfer})
            delete w;
    }
    void guielementstatus(int state) override { lastState = state; }
    // Order number, customer number, date and clerk, in this order. A transfer file carries the
    // first three; round-trip tests therefore cut the clerk off with mid(0, 3).
    QStringList header() const {
        return {EditAuftragNr->text(), EditKundeNr->text(), EditDatum->text(), EditBearbeiter->text()};
    }
    int lastState = -1;
};

// ---------------------------------------------------------------- the format

TEST(TrvXmlFormat, IndentedOneLineAndAnyLeafOrderReadAlike) {
    // The same gauges are read from two layouts, and comparing the listings compares the documents
    // in one step. White space between elements must therefore not count as content.
    const auto gauges = fixtureGauges();
    const auto a = tx::readText(fileText({"A-1", "K", "D"}, gauges, true), tx::Mode::Import);
    const auto b = tx::readText(fileText({"A-1", "K", "D"}, gauges, false), tx::Mode::Import);
    ASSERT_TRUE(a.ok) << a.error.en.toStdString();
    ASSERT_TRUE(b.ok) << b.error.en.toStdString();
    EXPECT_EQ(tx::listing(a.doc), tx::listing(b.doc));
    // Leaves turned around, the header's too.
    QByteArray turned = fileText({"A-1", "K", "D"}, {gauges[0]}, false);
    // The pairs stand side by side only in the one-line form, which is why this file is built
    // without indentation. The replacements change the order of the leaves and nothing else, so
    // the values read afterwards have to be those of the unchanged file.
    turned.replace("<IDENTNO>PM-001</IDENTNO><GAGETYPE>4</GAGETYPE>",
                   "<GAGETYPE>4</GAGETYPE><IDENTNO>PM-001</IDENTNO>");
    turned.replace("<ORDERNO>A-1</ORDERNO><CUSTOMERNO>K</CUSTOMERNO>",
                   "<CUSTOMERNO>K</CUSTOMERNO><ORDERNO>A-1</ORDERNO>");
    turned.replace("<TARGET>150000</TARGET><HT>1000</HT>", "<HT>1000</HT><TARGET>150000</TARGET>");
    const auto c = tx::readText(turned, tx::Mode::Import);
    ASSERT_TRUE(c.ok) << c.error.en.toStdString();
    EXPECT_EQ(c.doc.header.orderNo, "A-1");
    EXPECT_EQ(c.doc.header.customerNo, "K");
    EXPECT_EQ(c.doc.gauges[0].identNo, "PM-001");
    EXPECT_EQ(c.doc.gauges[0].gageType, 4);
    EXPECT_EQ(c.doc.gauges[0].parts[0].steps[0].target, 150000);
    EXPECT_EQ(c.doc.gauges[0].parts[0].steps[0].ht, 1000);
    // The first gauge shows how texts are turned into values: the mark "NA" reads as empty,
    // "-1000" keeps its sign, and the entity text in the catalogue becomes the letter ß. The
    // certificate "na" of the second gauge reads as empty too, so the case of "NA" does not
    // matter.
    const tx::Step& s = a.doc.gauges[0].parts[0].steps[0];
    EXPECT_EQ(s.mark, "");
    EXPECT_EQ(s.lt, -1000);
    EXPECT_EQ(s.value, 150200);
    EXPECT_EQ(a.doc.gauges[0].catalog, u("Außenmessschraube"));
    EXPECT_EQ(a.doc.gauges[1].certificateId, "");
}

TEST(TrvXmlFormat, ByteOrderMarkAndLatin1DecodeAndAnUnknownEncodingIsRefusedByName) {
    // The third gauge is taken because its ident holds umlauts as letters, not as entity texts.
    // Only such characters show whether the bytes were decoded in the right encoding.
    QByteArray utf8 = fileText({u("Auftrag Ä"), "K", "D"}, {fixtureGauges()[2]});
    const auto bom = tx::readText("\xEF\xBB\xBF" + utf8, tx::Mode::Import);
    ASSERT_TRUE(bom.ok) << bom.error.en.toStdString();
    EXPECT_EQ(bom.doc.header.orderNo, u("Auftrag Ä"));
    EXPECT_EQ(bom.doc.gauges[0].identNo, u("PM-ÄÖ"));

    // Every character of this file exists in Latin-1, so the conversion loses nothing. The
    // declaration has to change with the bytes: Ä is the single byte C4 here, which is not valid
    // where UTF-8 is declared.
    QByteArray latin1 = QString::fromUtf8(utf8).toLatin1();
    latin1.replace("encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\"");
    const auto l1 = tx::readText(latin1, tx::Mode::Import);
    ASSERT_TRUE(l1.ok) << l1.error.en.toStdString();
    EXPECT_EQ(l1.doc.header.orderNo, u("Auftrag Ä"));
    EXPECT_EQ(l1.doc.gauges[0].identNo, u("PM-ÄÖ"));

    QByteArray other = utf8;
    // The bytes stay valid UTF-8 and only the declared name is changed, so the refusal can come
    // from nothing but the name. The message has to quote it.
    other.replace("encoding=\"UTF-8\"", "encoding=\"x-klingon-7\"");
    const auto k = tx::readText(other, tx::Mode::Import);
    EXPECT_FALSE(k.ok);
    EXPECT_TRUE(k.error.de.contains("x-klingon-7")) << k.error.de.toStdString();
}

struct BadCase {
    const char* name;
    // Takes the sound file by value and returns the broken one, so each case may edit its copy
    // freely and no case sees the change of another.
    std::function<QByteArray(QByteArray)> change;
    const char* says; // part of the German message
};

// Shared by the test of the reader alone and by the one that loads each file into the database.
// The changes are written for the one-line file of fixtureGauges with the header A-1, K and D; in
// an indented file the patterns that span two elements would not match.
std::vector<BadCase> badCases() {
    // The returned function keeps copies of the two pointers, not references, because it is called
    // after this function has ended; the literals themselves live as long as the program.
    // QByteArray::replace changes every occurrence, so "ROOT>" renames the opening and the closing
    // tag together and the text stays well-formed.
    auto rep = [](const char* from, const char* to) {
        return [=](QByteArray b) { return b.replace(from, to); };
    };
    return {
        {"truncated", [](QByteArray b) { return b.left(b.size() / 2); }, "Zeile"},
        {"stray bytes", [](QByteArray b) { return b.replace("<BODY>", "<BODY>\x01\xff\xfe"); },
         "nicht UTF-8-kodiert"},
        {"control character", [](QByteArray b) { return b.replace("<BODY>", "<BODY>\x01"); },
         "kein gültiges XML"},
        {"not XML at all", [](QByteArray) { return QByteArray("PK\x03\x04 binary"); }, "kein gültiges XML"},
        {"wrong root", rep("ROOT>", "RUUT>"), "RUUT"},
        {"no body", [](QByteArray b) { return b.left(b.indexOf("<BODY>")) + "</ROOT>"; }, "BODY"},
        {"empty body", [](QByteArray b) { return b.left(b.indexOf("<BODY>")) + "<BODY></BODY></ROOT>"; },
         "kein Prüfmittel"},
        {"other element in body", rep("GAGE>", "GAUGE>"), "GAUGE"},
        {"dtd with an entity",
         [](QByteArray b) {
             // The declaration goes in right after the XML line, and the date "D" becomes a
             // reference to the declared entity. The result is well-formed XML, so the refusal has
             // to come from the document type itself.
             return b.replace("?>", "?><!DOCTYPE ROOT [<!ENTITY x \"xxxxxxxxxx\">]>")
                 .replace("<DATE>D", "<DATE>&x;");
         },
         "Dokumenttyp"},
        {"nested deeper", rep("<VALUE>150200</VALUE>", "<VALUE><A><B>1</B></A></VALUE>"),
         "tiefer verschachtelt"},
        {"leaf holding an element",
         rep("<CERTIFICATEID>KS-1.pdf</CERTIFICATEID>", "<CERTIFICATEID><X>1</X></CERTIFICATEID>"),
         "nur Text"},
        {"missing IDENTNO", rep("<IDENTNO>NEU-1</IDENTNO>", ""), "Prüfmittel 2: „IDENTNO“ fehlt"},
        {"empty IDENTNO", rep("<IDENTNO>NEU-1</IDENTNO>", "<IDENTNO/>"), "„IDENTNO“ fehlt"},
        {"GAGETYPE NA", rep("<GAGETYPE>2</GAGETYPE>", "<GAGETYPE>NA</GAGETYPE>"),
         "Prüfmittel 2 (Identnummer „NEU-1“): „GAGETYPE“ ist keine ganze Zahl: „NA“"},
        {"GAGETYPE 12a", rep("<GAGETYPE>2</GAGETYPE>", "<GAGETYPE>12a</GAGETYPE>"), "„12a“"},
        {"missing GAGETYPE", rep("<GAGETYPE>2</GAGETYPE>", ""), "„GAGETYPE“ fehlt"},
        {"decimal comma", rep("<TARGET>150000</TARGET>", "<TARGET>1,5</TARGET>"),
         "Prüfmittel 1 (Identnummer „PM-001“), Prüfschritt 1: „TARGET“ ist keine ganze Zahl: „1,5“"},
        {"letters", rep("<HT>1000</HT>", "<HT>abc</HT>"), "„abc“"},
        {"beyond 32 bits", rep("<VALUE>150200</VALUE>", "<VALUE>2147483648</VALUE>"),
         "„VALUE“ ist zu groß für eine ganze Zahl: „2147483648“"},
        {"GAGETYPE beyond 32 bits", rep("<GAGETYPE>2</GAGETYPE>", "<GAGETYPE>3000000000</GAGETYPE>"),
         "„GAGETYPE“ ist zu groß für eine ganze Zahl: „3000000000“"},
        {"result not a number", rep("<RESULT>2</RESULT>", "<RESULT>gut</RESULT>"), "„RESULT“"},
        {"missing INSPSTEP", rep("<INSPSTEP>Extern Schritt</INSPSTEP><MARK>NA", "<MARK>NA"),
         "„INSPSTEP“ fehlt"},
        {"missing INSPDATA", rep("<INSPDATA></INSPDATA>", ""), "„INSPDATA“ fehlt"},
        {"missing ORDERNO", rep("<ORDERNO>A-1</ORDERNO>", ""), "„ORDERNO“ fehlt"},
    };
}

// The reader's failures in our words, German and English, at the line where they are.
TEST(TrvXmlFormat, ReaderFailuresInOurWordsAtTheirLine) {
    QByteArray lines = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ROOT>\n";
    for (int i = 3; i < 49; ++i)
        lines += "<!-- " + QByteArray::number(i) + " -->\n";
    // The literal of the first case is split after \xDF because a hexadecimal escape takes every
    // hex digit that follows, and the next letter is an "e". The UTF-16 case converts the finished
    // text, so its bytes contradict the encoding its own first line declares.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* de;
        const char* en;
    } cases[] = {
        {"Latin-1 byte in line 49",
         lines + "<X>Gr\xF6\xDF"
                 "e</X>\n</ROOT>\n",
         "Zeile 49 enthält ein Zeichen, das nicht UTF-8-kodiert ist",
         "line 49 holds a character that is not UTF-8 encoded"},
        {"cut short", lines + "<X>1</X>\n", "die Datei endet, bevor alle Elemente geschlossen sind",
         "the file ends before all elements are closed"},
        {"not well-formed", lines + "<X>1</Y>\n</ROOT>\n", "an dieser Stelle ist der Text nicht wohlgeformt",
         "the text is not well-formed here"},
        // An editor's "Unicode": two bytes a character, the first line still saying UTF-8.
        {"UTF-16 saying UTF-8",
         QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
             .encode(QString::fromUtf8(lines + "<X>1</X>\n</ROOT>\n")),
         "die Datei ist in UTF-16 gespeichert", "the file is saved in UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = tx::readText(c.bytes, tx::Mode::Import);
        ASSERT_FALSE(r.ok);
        // Both languages are compared with fixed words, so a message that merely passes on the
        // parser's own text would fail here even though the file was refused.
        EXPECT_TRUE(r.error.de.contains(u(c.de))) << r.error.de.toStdString();
        EXPECT_TRUE(r.error.en.contains(QLatin1String(c.en))) << r.error.en.toStdString();
        // Nothing of the toolkit's English in the German text.
        for (const char* english : {"Premature", "Encountered", "Expected", "Opening and ending"})
            EXPECT_FALSE(r.error.de.contains(QLatin1String(english))) << r.error.de.toStdString();
    }
}

TEST(TrvXmlFormat, HostileAndBrokenFilesAreRefusedWithTheirReason) {
    const QByteArray good = fileText({"A-1", "K", "D"}, fixtureGauges(), false);
    // The unchanged file has to be accepted first. Otherwise a refusal below could have a reason
    // that has nothing to do with the change of its case.
    ASSERT_TRUE(tx::readText(good, tx::Mode::Import).ok);
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        const QByteArray bad = c.change(good);
        // A replacement that finds nothing returns the sound file. Stopping here tells that apart
        // from a reader that accepts a broken one, for instance after a value in fixtureGauges was
        // changed.
        ASSERT_NE(bad, good);
        const auto r = tx::readText(bad, tx::Mode::Import);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.de.contains(u(c.says))) << r.error.de.toStdString();
        EXPECT_FALSE(r.error.en.isEmpty());
    }
    // A step with a mark needs no value; "NA" is the format's "none".
    QByteArray marked = good;
    // The second step of PM-001 is the only one with this leaf, and its mark is "X". Leaving the
    // leaf out of a step that is judged by its mark is therefore accepted by the reader.
    marked.replace("<VALUE>NA</VALUE>", "");
    EXPECT_TRUE(tx::readText(marked, tx::Mode::Import).ok);
}

TEST(TrvXmlFormat, EntityTextsBothWays) {
    // Only the complete, correctly spelled entity texts of the German letters are turned: "&auml"
    // lacks its semicolon, "&AUML;" has the wrong case and "&eacute;" is not one of them, so all
    // three stay as they are.
    EXPECT_EQ(tx::correctuml(u("Gr&ouml;&szlig;e &Ouml;l &uuml;&uuml; &auml &AUML; &eacute;")),
              u("Größe Öl üü &auml &AUML; &eacute;"));
    EXPECT_EQ(tx::SaveasTRVXMLHelper1(u("Außen Äöü ÖÜ")), u("Au&szlig;en &Auml;&ouml;&uuml; &Ouml;&Uuml;"));
    EXPECT_EQ(tx::correctuml(tx::SaveasTRVXMLHelper1(u("Prüfmaß Ärger"))), u("Prüfmaß Ärger"));
}

TEST(TrvXmlFormat, TheWriterWritesNaAndEntityTextsByTheFormatsRules) {
    // The fields are filled by position. This gauge leaves the certificate, the inspector, one
    // mark and one unit empty, so the expectations below can show which empty texts the writer
    // turns into "NA" and which it does not.
    tx::OutGauge g{"7", u("PM-Ä"), "17", u("Außenmessschraube"), "", "", "2", {}};
    g.steps.push_back({u("Länge"), "", "250", "10", "-10", "251", ""});
    g.steps.push_back({u("Sicht"), "X", "", "", "", "", "1"});
    const QString text =
        tx::write({"", "", "", ""}, {g, tx::OutGauge{"8", "P", "1", "K", "c", "i", "1", {}}});
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_TRUE(text.endsWith(">\n"));
    EXPECT_TRUE(text.contains("<ORDERNO>NA</ORDERNO>"));
    EXPECT_TRUE(text.contains("<DATE>NA</DATE>"));
    // Two layers lie over each other here. The writer first turns ß into the text "&szlig;", and
    // XML then escapes its ampersand, which gives "&amp;szlig;" in the file. Leaving out either
    // layer would change what a reader gets back.
    EXPECT_TRUE(text.contains("<INSPCATALOG>Au&amp;szlig;enmessschraube</INSPCATALOG>"));
    EXPECT_TRUE(text.contains("<IDENTNO>PM-&amp;Auml;</IDENTNO>"));
    EXPECT_TRUE(text.contains("<INSPSTEP>L&amp;auml;nge</INSPSTEP>"));
    EXPECT_TRUE(text.contains("<CERTIFICATEID>NA</CERTIFICATEID>"));
    EXPECT_TRUE(text.contains("<INSPECTOR>NA</INSPECTOR>"));
    EXPECT_TRUE(text.contains("<GAGETYPE>17</GAGETYPE>"));
    EXPECT_TRUE(text.contains("<MARK>NA</MARK>"));
    EXPECT_TRUE(text.contains("<TARGET>250</TARGET>"));
    // An empty unit stays empty and does not become "NA". Both spellings are allowed because they
    // mean the same element in XML.
    EXPECT_TRUE(text.contains("<UNIT></UNIT>") || text.contains("<UNIT/>"));
    EXPECT_TRUE(text.contains("<REMARKS>NA</REMARKS>"));
    // What the writer writes, the reader reads; the gauge without steps too.
    const auto back = tx::readString(text, tx::Mode::Import);
    ASSERT_TRUE(back.ok) << back.error.en.toStdString();
    ASSERT_EQ(back.doc.gauges.size(), 2u);
    EXPECT_EQ(back.doc.gauges[0].stepCount(), 2);
    EXPECT_EQ(back.doc.gauges[1].stepCount(), 0);
    EXPECT_EQ(back.doc.gauges[0].parts[0].steps[0].unit, 0);
}

// ---------------------------------------------------------------- the import

class TrvXmlImport : public ::testing::TestWithParam<BackendKind> {
  protected:
    // Runs before each test on each back-end. The rows added here are part of the expected
    // results: positions 7 and 8 are found by the names in the file's steps, and the gauges 20 to
    // 22 are there for the idents DUP and LOST.
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        dir = testenv::freshDir(QStringLiteral("trvxml"));
        db->exec(u("insert into pruefpos_extern (pruefpos_id, benennung1, imptype_id) values (7, 'Extern "
                   "Schritt', 1), "
                   "(8, 'Länge außen', 3)"));
        // An older database may hold an ident twice; the matching must leave such rows alone.
        db->exec(db->server() ? QStringLiteral("drop index artikel_ident_nr on artikel")
                              : QStringLiteral("drop index artikel_ident_nr"));
        // The two rows of DUP differ in type, cost centre and interval, so taking either of them
        // would show in the staged row. LOST points to type 98 and cost centre 99, for which the
        // matching finds no names. The insert works only because the index on the ident was
        // dropped just before.
        db->exec("insert into artikel (artikel_id, ident_nr, artikelart_id, kostenstelle_id, intervall, "
                 "status_id) "
                 "values (20, 'DUP', 1, 2, 12, 1), (21, 'DUP', 2, 3, 24, 1), (22, 'LOST', 98, 99, 6, 3)");
        // The certificate of PM-001 lies in the folder where the transfer files are written, which
        // is how its staged row gets a full path. The "fehlt.pdf" of the third gauge is
        // deliberately not created, and its path stays empty.
        QFile ks(QDir(dir).filePath("KS-1.pdf"));
        ASSERT_TRUE(ks.open(QIODevice::WriteOnly));
        ks.write("%PDF");
        ks.close();
        // Drops what was shown while the database was being set up, so a test that expects a
        // certain number of dialogs counts its own only.
        responder.shown.clear();
        // These tests look at what the file stages; the check after it is
        // tested with the window.
        vendrix::importWritesCheckedRows() = false;
        // In place of the check a function is set that reports success at once and starts no job.
        // A test that wants the program's own check puts startImportCheck back itself and also
        // sets importWritesCheckedRows as it needs it.
        vendrix::importCheck() = [](const std::optional<vendrix::CheckOutcome>&,
                                    const std::function<void(bool)>& done) { done(true); };
    }
    // The two import settings are process-wide and go back to the program's own values for the
    // tests that follow. Windows and face are taken down before the database, so none of them is
    // left standing on a closed one.
    void TearDown() override {
        vendrix::importWritesCheckedRows() = true;
        vendrix::importCheck() = vendrix::startImportCheck;
        vendrix::importWritesCheckedRows() = true;
        vtest::closeReportWindows();
        face.reset();
        if (vendrix::WindowOutput::isOpen()) delete vendrix::WindowOutput::get();
        db.reset();
    }
    // Writes into the test's own folder, beside KS-1.pdf, and replaces an earlier file of the same
    // name. The returned path can go straight to a load.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = QDir(dir).filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
        f.close();
        return path;
    }
    // Turns a query into one text a row, cells joined by "|", so that whole tables compare with a
    // readable list. A null appears as "NULL" and so differs from an empty text. Columns count
    // from 1. A cursor that is nil gives an empty list, the same as a query without rows.
    QStringList rows(const QString& sql) {
        auto c = db->direct();
        QStringList out;
        for (auto cur = c->query(sql); !cur.isNil() && !cur.eof(); cur.moveNext()) {
            QStringList cells;
            for (int i = 1; i <= cur.fieldCount(); ++i)
                cells << (cur.isNull(i) ? QStringLiteral("NULL") : norm(cur.text(i)));
            out << cells.join(u'|');
        }
        return out;
    }
    // The columns stand in the order in which the expected lines spell them out, so a column added
    // in the middle shifts all of them; one test also reaches the catalogue id by its index 4.
    // Rows of other desks are left out, and the numbering follows the file.
    QStringList staged() {
        return rows(
            "select data_id, pm_id, pmidentnr, auftrag, pruefkatalog_id, kostenstelletext, pruefkatalogtext, "
            "kst_id, pmtyp_id, intervall, status_id, extern, kalib_schein, ksfilepfad, pruefertext, "
            "befund_id "
            "from vendrixdaten where stationkey = 'desk-a' order by data_id");
    }
    // The query has no number for the steps, so they are sorted by gauge, position and measured
    // value, not by their place in the file. The measured value decides where two steps of a gauge
    // have the same position, which happens with 0 for names that are not found.
    QStringList stagedSteps() {
        return rows("select data_id, artikel_id, pruefpos_id, einheiten_id, sollwert, istwert, ot, ut, mark, "
                    "befund_id, hinweistext from vendrixvorgang where stationkey = 'desk-a' "
                    "order by data_id, pruefpos_id, istwert");
    }
    // Loads the five fixture gauges and returns the file's path. A refused load fails the test
    // with the dialogs' texts, and waiting for the jobs means that the tables no longer change
    // when the caller reads them.
    QString importFixture(bool indent = true) {
        const QString path =
            write("auftrag.xml", fileText({"A-77", "K-5", "2024-03-05"}, fixtureGauges(), indent));
        EXPECT_TRUE(vendrix::OpenTRVXMLdrop(path)) << vtest::texts(responder).join('\n').toStdString();
        EXPECT_TRUE(controls::waitForAllJobs()); // the check that follows an import
        return path;
    }

    controls::RecordingResponder responder;
    // Holds the address of the responder, so it is declared after it: members are destroyed in
    // reverse order, and the scope ends while the responder still exists.
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    // Created together with the test object, before SetUp runs, so the face is registered before
    // any operation can look for it. TearDown destroys it earlier than the object itself would.
    std::unique_ptr<Face> face = std::make_unique<Face>();
    QString dir;
};

TEST_P(TrvXmlImport, AFixtureFileIsStagedAndMatchedWithTheGauges) {
    // This row has data_id 1, the number the load also gives its first row at desk-a. The two
    // differ only in the station, so clearing or numbering without regard to it would hit this
    // row.
    db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values (1, 'OTHER DESK', 'desk-b')");
    importFixture();
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_EQ(App.importfiletype, 3);
    // The fourth text is empty because the file holds no clerk; the load fills the other three
    // fields.
    EXPECT_EQ(face->header(), (QStringList{"A-77", "K-5", "2024-03-05", ""}));
    EXPECT_TRUE(face->eingelesen);
    const QString ks = QFileInfo(QDir(dir).filePath("KS-1.pdf")).absoluteFilePath();
    // PM-001 once: the gauge's ids, interval, state and cost centre; the file's catalogue text stays.
    // NEU-1 none: only the staged type's interval (Bügelmessschraube, 24).
    // PM-ÄÖ once; DUP twice: as the file gave it; LOST once, its cost centre and type rows gone: empty name.
    EXPECT_EQ(staged(), (QStringList{"1|1|PM-001|A-77|0|Dreherei|" + u("Außenmessschraube") +
                                         "|2|1|12|1|1|KS-1.pdf|" + ks + "|" + u("Müller") + "|2",
                                     "2|0|NEU-1|A-77|0|PMA|Kat B|1|2|24|5|1|||Extern|1",
                                     u("3|3|PM-ÄÖ|A-77|0|Qualitätssicherung|Kat C|6|2|3|1|1|fehlt.pdf||NA|3"),
                                     u("4|0|DUP|A-77|0|PMA|Kat D|1|1|1|5|1|||Prüfer|1"),
                                     "5|22|LOST|A-77|0||Kat E|99|98|6|3|1|||X|2"}));
    // In the first line, row 1 is gauge 1, position 7, unit 1, target 150000, value 150200 and the
    // limits 1000 and -1000, then an empty mark, result 2 and the remark. The second step gives
    // "NA" for its numbers and is staged with zeros and the mark X. "Unbekannt" names no position,
    // so the step of DUP has position 0, and with two gauges of that ident the gauge id is 0 as
    // well.
    EXPECT_EQ(stagedSteps(),
              (QStringList{"1|1|7|1|150000|150200|1000|-1000||2|" + u("gut überprüft"),
                           "1|1|8|0|0|0|0|0|X|2|NA", "3|3|7|3|5|4|2|1||3|NA", "4|0|0|1|0|7|0|0||1|NA"}));
    // The other desk's staged row is its own.
    EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where stationkey = 'desk-b'"), "OTHER DESK");
}

// The check that follows an import keeps what the file staged (the file
// names type and catalogue itself) and finds the outside catalogue by it.
TEST_P(TrvXmlImport, TheCheckAfterTheImportKeepsWhatTheFileStaged) {
    vendrix::importCheck() = vendrix::startImportCheck;
    vendrix::importWritesCheckedRows() = true;
    // SetUp replaced the check, so it was put back above. This catalogue bears the name that the
    // file gives NEU-1, and the check is to find number 40 through that text.
    db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern) values (40, 'Kat B', 0)");
    importFixture();
    // Asks for the rows that have lost their catalogue text, so the expected list is empty, and a
    // failure names the gauges concerned.
    EXPECT_EQ(rows("select pmidentnr, pruefkatalogtext from vendrixdaten where stationkey = 'desk-a' "
                   "and pruefkatalogtext = '' order by data_id"),
              QStringList());
    // NEU-1 is no gauge of the database: the file's type, its interval and catalogue.
    EXPECT_EQ(rows("select pm_id, pmtyp_id, intervall, pruefkatalog_id, pruefkatalogtext from vendrixdaten "
                   "where stationkey = 'desk-a' and pmidentnr = 'NEU-1'"),
              QStringList{"0|2|24|40|Kat B"});
    // DUP is ambiguous in the database, so no gauge can supply a catalogue text, and the one from
    // the file has to survive the check.
    EXPECT_EQ(rows("select pruefkatalogtext from vendrixdaten where stationkey = 'desk-a' and "
                   "pmidentnr = 'DUP'"),
              QStringList{"Kat D"});
}

// The rows go in once as the check after the import leaves them: what stands,
// the counts and the list's marks are what staging them and then checking
// them left.
TEST_P(TrvXmlImport, TheRowsWrittenOnceAreTheRowsTheCheckLeft) {
    vendrix::importCheck() = vendrix::startImportCheck;
    db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern) values (40, 'Kat B', 0)");
    struct Left {
        // Everything an import leaves behind that the two ways could do differently: both staged
        // tables, the marks in the list and the six counts of the App object.
        QStringList rows, steps, marks;
        std::array<int, 6> counts;
    };
    // Loads the same fixture with the chosen setting and takes a picture of the result. It can run
    // twice in one test because a load replaces the rows this desk had staged before.
    const auto road = [&](bool once) {
        vendrix::importWritesCheckedRows() = once;
        importFixture();
        Left left{staged(),
                  stagedSteps(),
                  {},
                  {App.countpm0, App.countpm1, App.countpm2, App.countpm3, App.countpm4, App.countpm5}};
        const controls::ListBox* list = face->ListBox1;
        // The list shows the outcome of a check through the font, so italic, bold and underlined
        // are recorded behind each ident. Comparing the idents alone would miss a row marked
        // differently.
        for (int row = 0; row < list->listCount(); ++row)
            left.marks << QStringLiteral("%1 %2%3%4")
                              .arg(list->cell(row, 0))
                              .arg(list->cellItalic(row, 0))
                              .arg(list->cellBold(row, 0))
                              .arg(list->cellUnderline(row, 0));
        return left;
    };
    const Left before = road(false);
    // Without this, two imports that both staged nothing would count as equal.
    ASSERT_EQ(before.rows.size(), 5);
    const Left once = road(true);
    EXPECT_EQ(once.rows, before.rows);
    EXPECT_EQ(once.steps, before.steps);
    EXPECT_EQ(once.marks, before.marks);
    EXPECT_EQ(once.counts, before.counts);
    EXPECT_EQ(vtest::texts(responder), QStringList());
}

// A TRVXML load goes the whole road: "Prüfen" checks it, "Übertragen" is
// then open, the booking stands in Tarvelo's history with the file's steps.
TEST_P(TrvXmlImport, ATrvXmlLoadIsCheckedAndBooked) {
    vendrix::importCheck() = vendrix::startImportCheck;
    vendrix::importWritesCheckedRows() = true;
    // PM-001 is given state 5 and its own catalogue so that the transfer accepts it. In
    // ARowToCreateWithoutAManufacturerToTakeIsMarkedByTheCheck it keeps its state and is refused
    // for it.
    db->exec("update artikel set status_id = 5, pruefkatalog_id = 3, intern = 0 where artikel_id = 1");
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, imptype_id) values (3, "
             "7, 1, 1)");
    App.waehrungsymbol = "EUR";
    App.pref_kspath.clear();
    // A fixed time makes the booking independent of the day the test runs. The empty clock set
    // after the transfer puts the real time back, since the setting is shared by the whole
    // process.
    transactions::setClock([] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); });
    importFixture();
    // The check that follows an import does not open the transfer. That takes the check started
    // below, and the button shows the difference.
    EXPECT_FALSE(face->PushButtonTransfer->isEnabled());

    // The optional stays empty until the callback has run, so a check that never reports differs
    // from one that reports failure.
    std::optional<bool> checked;
    vendrix::startClassCheckForErrors1([&](bool stood) { checked = stood; });
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(checked, std::optional<bool>(true)) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(face->PushButtonTransfer->isEnabled());
    // The file carries no catalogue number. The 3 comes from the gauge's own row, and the check
    // wrote it into the staged one.
    EXPECT_EQ(db->field("select pruefkatalog_id from vendrixdaten where pmidentnr = 'PM-001'"), "3");

    std::optional<bool> booked;
    vendrix::startClassTransferData([&](bool stood) { booked = stood; });
    ASSERT_TRUE(controls::waitForAllJobs());
    transactions::setClock({});
    // At least one gauge has to be booked; what becomes of the other four in the file is left open
    // here. The queries below follow PM-001 alone, through the number of its latest booking.
    EXPECT_GE(App.countpmx1, 1) << vtest::texts(responder).join('\n').toStdString();
    const QString n = db->field("select vorgang_id from artikel where artikel_id = 1");
    EXPECT_EQ(db->field("select vorgangart_id from vorgang where vorgang_id = ?", {n}), "8");
    EXPECT_EQ(db->field("select befund_id from vorgang where vorgang_id = ?", {n}), "2");
    // The step judged by its mark is booked with zeros beside the measured one. Its numbers were
    // "NA" in the file.
    EXPECT_EQ(rows("select pruefpos_id, sollwert, istwert, ot, ut from vorgangpos where vorgang_id = " + n +
                   " order by pruefpos_id"),
              (QStringList{"7|150000|150200|1000|-1000", "8|0|0|0|0"}));
    // The booking brings the gauge back from state 5, set at the beginning, to state 1.
    EXPECT_EQ(db->field("select status_id from artikel where artikel_id = 1"), "1");
    bool listed = false;
    for (const QStringList& row : historyrows::history(1, false).rows)
        if (row.join('|').contains(u("Externe Kalibrierung"))) listed = true;
    EXPECT_TRUE(listed);
}

// A number the file does not give ("NA", no leaf, an empty leaf) is no
// measured 0: "Prüfen" names the gauge's step and the leaf, "Übertragen"
// books nothing of the gauge; a placeholder inspector is no inspector.
TEST_P(TrvXmlImport, ANumberTheFileDoesNotGiveIsNamedAndNotBooked) {
    vendrix::importCheck() = vendrix::startImportCheck;
    vendrix::importWritesCheckedRows() = true;
    db->exec("update artikel set status_id = 5, pruefkatalog_id = 3, intern = 0 where artikel_id = 1");
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, imptype_id) values (3, "
             "7, 1, 1)");
    App.waehrungsymbol = "EUR";
    App.pref_kspath.clear();
    // One line, because the last case replaces four neighbouring leaves with a single pattern.
    const QByteArray good = fileText({"A-77", "K-5", "2024-03-05"}, fixtureGauges(), false);
    // The forms in which a number can be missing: "NA" in either case, with white space around it,
    // a leaf of blanks, and no leaf at all. In the last case all four numbers are gone, and the
    // message also names MARK, because a mark would have done in their place; the step's own is
    // "NA".
    const struct {
        const char* from;
        const char* to;
        const char* leaves;
    } cases[] = {
        {"<VALUE>150200</VALUE>", "<VALUE>NA</VALUE>", "„VALUE“"},
        {"<VALUE>150200</VALUE>", "", "„VALUE“"},
        {"<VALUE>150200</VALUE>", "<VALUE> </VALUE>", "„VALUE“"},
        {"<HT>1000</HT>", "<HT>na</HT>", "„HT“"},
        {"<LT>-1000</LT>", "", "„LT“"},
        {"<TARGET>150000</TARGET>", "<TARGET>\tNA </TARGET>", "„TARGET“"},
        {"<TARGET>150000</TARGET><HT>1000</HT><LT>-1000</LT><VALUE>150200</VALUE>",
         "<TARGET>NA</TARGET><HT>NA</HT><LT>NA</LT><VALUE>NA</VALUE>",
         "„MARK“, „TARGET“, „HT“, „LT“, „VALUE“"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        // Each round starts from the sound file again, so the changes do not add up and every
        // message belongs to one case alone.
        QByteArray bytes = good;
        ASSERT_TRUE(bytes.contains(c.from));
        bytes.replace(c.from, c.to);
        bytes.replace(QByteArray("<INSPECTOR>") + u("M&uuml;ller").toUtf8(), "<INSPECTOR>-");
        // The number of the gauge's latest booking. If it is the same after the transfer, nothing
        // was booked for the gauge in this round.
        const QString before = db->field("select vorgang_id from artikel where artikel_id = 1");
        ASSERT_TRUE(vendrix::OpenTRVXMLdrop(write(QStringLiteral("na%1.xml").arg(++n), bytes)))
            << vtest::texts(responder).join('\n').toStdString();
        ASSERT_TRUE(controls::waitForAllJobs());
        responder.shown.clear();
        // The outcome passed to the callback is not looked at; what counts is the text the check
        // attaches to the gauge's row.
        vendrix::startClassCheckForErrors1([](bool) {});
        ASSERT_TRUE(controls::waitForAllJobs());
        const QString words =
            u("Wert fehlt im Prüfschritt „Extern Schritt“ (Die Datei gibt keinen Wert für ") + u(c.leaves) +
            u(")");
        // The row's red words, as the list shows them.
        QString red;
        // The reason is stored as the tag of the row's first cell. The row is looked up by its
        // ident, so the test does not depend on the order of the list.
        for (int r = 0; r < face->ListBox1->listCount(); ++r)
            if (face->ListBox1->cell(r, 0) == "PM-001") red = face->ListBox1->cellTag(r, 0).toString();
        EXPECT_TRUE(red.contains(words)) << red.toStdString();
        vendrix::startClassTransferData([](bool) {});
        ASSERT_TRUE(controls::waitForAllJobs());
        EXPECT_EQ(db->field("select vorgang_id from artikel where artikel_id = 1"), before);
        EXPECT_EQ(db->field("select count(*) from pruefer where name1 = '-'"), "0");
    }
}

// A new gauge whose GAGETYPE names no type of the database is counted
// without a type and is not created; the other new gauge takes the
// database's "unknown" manufacturer, and no inspector, manufacturer or
// number comes from the format's "NA": Tarvelo's list shows it.
TEST_P(TrvXmlImport, ANewGaugeIsMadeOnlyOfMasterDataThatExists) {
    vendrix::importCheck() = vendrix::startImportCheck;
    vendrix::importWritesCheckedRows() = true;
    // These settings together let the transfer create gauges that the database does not have. They
    // are switched off again after the transfer, because App outlives the test.
    App.expertmode = App.usegeneric = App.addnewpm = true;
    App.waehrungsymbol = "EUR";
    App.pref_kspath = testenv::freshDir(QStringLiteral("ks-types"));
    transactions::setClock([] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); });
    db->exec("insert into hersteller (hersteller_id, benennung1, status_id) values (11, 'Unbekannt', '1')");
    // The counts are taken before the load. If they are equal at the end, neither an inspector nor
    // a manufacturer was made from the "NA" in the file.
    const QString inspectors = db->field("select count(*) from pruefer");
    const QString makers = db->field("select count(*) from hersteller");
    // The two gauges differ in what matters here: type 5 names no type in the database, while type
    // 2 does, so one has to be refused and the other created in the same transfer.
    const QString path = write("typen.xml", fileText({"A-78", "K-5", "2024-03-05"},
                                                     {{"NEU-T", "5", "Kat T", "NA", "NA", "1", {}},
                                                      {"NEU-OK", "2", "Kat B", "NA", "NA", "2", {}}}));
    ASSERT_TRUE(vendrix::OpenTRVXMLdrop(path)) << vtest::texts(responder).join('\n').toStdString();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(db->field("select pmtyp_id from vendrixdaten where pmidentnr = 'NEU-T'"), "0");
    EXPECT_EQ(App.countpm5, 1); // "ohne Prüfmitteltyp-Zuordnung"

    std::optional<bool> booked;
    vendrix::startClassTransferData([&](bool stood) { booked = stood; });
    ASSERT_TRUE(controls::waitForAllJobs());
    transactions::setClock({});
    App.expertmode = App.usegeneric = App.addnewpm = false;
    // The transfer as a whole reports false because one row was refused, although the other gauge
    // was created and counted in countpmx2.
    EXPECT_EQ(booked, std::optional<bool>(false));
    EXPECT_EQ(App.countpmx2, 1) << vtest::notTransferred().join('|').toStdString();
    EXPECT_EQ(db->field("select count(*) from artikel where ident_nr = 'NEU-T'"), "0");
    // A TRVXML file names its type by a number Tarvelo has not.
    EXPECT_TRUE(vtest::notTransferred().contains(
        u("NEU-T: Kein Prüfmitteltyp (wählen Sie einen im Feld „PM-Typ“; fehlt er dort, legen Sie ihn in "
          "Tarvelos Stammdaten an und öffnen Sie die Datei erneut).")))
        << vtest::notTransferred().join('|').toStdString();
    // Listed as Tarvelo's main list joins a gauge with its type, cost centre, manufacturer and state.
    EXPECT_EQ(rows("select artikel.ident_nr, artikelart.benennung1, hersteller.benennung1 from artikel,"
                   " kostenstelle, hersteller, artikelart, status where artikel.artikelart_id ="
                   " artikelart.artikelart_id and artikel.hersteller_id = hersteller.hersteller_id and"
                   " artikel.kostenstelle_id = kostenstelle.kostenstelle_id and artikel.status_id ="
                   " status.status_id and artikel.ident_nr like 'NEU-%'"),
              QStringList{u("NEU-OK|Bügelmessschraube|Unbekannt")});
    // Compared with the counts taken at the start. The join above already showed that the new
    // gauge uses the manufacturer inserted by this test.
    EXPECT_EQ(db->field("select count(*) from pruefer"), inspectors);
    EXPECT_EQ(db->field("select count(*) from hersteller"), makers);
    const QString g = db->field("select artikel_id from artikel where ident_nr = 'NEU-OK'");
    // An inspector of "NA" leads to the number 0 in the booking and not to a new row, and the note
    // below holds the standard text without a name.
    EXPECT_EQ(db->field("select pruefer_id from vorgang where artikel_id = ? and vorgangart_id = 8", {g}),
              "0");
    EXPECT_EQ(db->field("select notes from vorgang where artikel_id = ? and vorgangart_id = 8", {g}),
              "Externe Kalibrierung.");
    // A window is fetched only if it is open; the others enter the list as null and are skipped.
    // The element type is written out because the three are different classes.
    for (QWidget* open : std::initializer_list<QWidget*>{
             vendrix::DialogNotTransferred::isOpen() ? vendrix::DialogNotTransferred::get() : nullptr,
             vendrix::DialogStatusTransfer::isOpen() ? vendrix::DialogStatusTransfer::get() : nullptr,
             vendrix::DialogStatus::isOpen() ? vendrix::DialogStatus::get() : nullptr})
        if (open) open->close();
}

// A TRVXML file names no manufacturer: a gauge it would create takes the
// database's "unbekannt". Without one, the check after the import marks the
// row and names it in the report, and the transfer refuses it writing no
// gauge; once "unbekannt" is there the check finds nothing and the gauge takes it.
TEST_P(TrvXmlImport, ARowToCreateWithoutAManufacturerToTakeIsMarkedByTheCheck) {
    vendrix::importCheck() = vendrix::startImportCheck;
    vendrix::importWritesCheckedRows() = true;
    App.expertmode = App.usegeneric = App.addnewpm = true;
    App.waehrungsymbol = "EUR";
    App.pref_kspath.clear();
    transactions::setClock([] { return QDateTime(QDate(2024, 6, 5), QTime(9, 30)); });
    const QString noMaker = u("Die Datei nennt keinen Hersteller, und die Datenbank hat keinen Hersteller "
                              "„unbekannt“; legen Sie ihn in Tarvelo an.");
    // Reads the report window as lines of the form "ident: reason". If the window is not open the
    // list is empty, which an expectation with entries then shows as a failure.
    auto named = [] {
        QStringList out;
        if (!vendrix::DialogStatus::isOpen()) return out;
        const controls::ListBox* list = vendrix::DialogStatus::get()->ListBox1;
        for (int r = 0; r < list->listCount(); ++r)
            out << list->cell(r, 0) + ": " + list->cell(r, 1);
        return out;
    };
    // Collects the rows that carry a reason. A cell without one has an invalid tag, so no text or
    // colour has to be compared.
    auto red = [this] {
        QStringList out;
        for (int r = 0; r < face->ListBox1->listCount(); ++r)
            if (face->ListBox1->cellTag(r, 0).isValid()) out << face->ListBox1->cell(r, 0);
        return out;
    };
    // NEU-OK is unknown to the database and would be created; PM-001 exists and stays in use
    // throughout. The second therefore has to stay in the report after the first one's reason is
    // gone.
    const QString path = write(
        "neu.xml", fileText({"A-79", "K-5", "2024-03-05"}, {{"NEU-OK", "2", "Kat B", "NA", "NA", "2", {}},
                                                            {"PM-001", "4", "Kat B", "NA", "NA", "2", {}}}));
    ASSERT_TRUE(vendrix::OpenTRVXMLdrop(path)) << vtest::texts(responder).join('\n').toStdString();
    ASSERT_TRUE(controls::waitForAllJobs());
    // PM-001 is in use: the transfer refuses it too, and says so.
    const QString inUse = "PM-001: " + QString::fromUtf8("Nicht im Status Extern (Status „Im Gebrauch“).");
    EXPECT_EQ(named(), (QStringList{"NEU-OK: " + noMaker, inUse}));
    EXPECT_EQ(red(), (QStringList{"NEU-OK", "PM-001"}));

    std::optional<bool> booked;
    vendrix::startClassTransferData([&](bool stood) { booked = stood; });
    ASSERT_TRUE(controls::waitForAllJobs());
    // The count of created gauges stays 0, and the report of the transfer gives the same reason as
    // the check did.
    EXPECT_EQ(App.countpmx2, 0);
    EXPECT_TRUE(vtest::notTransferred().contains("NEU-OK: " + noMaker))
        << vtest::notTransferred().join('|').toStdString();
    EXPECT_EQ(db->field("select count(*) from artikel where ident_nr = 'NEU-OK'"), "0");
    if (vendrix::DialogNotTransferred::isOpen()) vendrix::DialogNotTransferred::get()->close();
    if (vendrix::DialogStatusTransfer::isOpen()) vendrix::DialogStatusTransfer::get()->close();

    // The row is written with a capital letter while the message asks for „unbekannt“; it is
    // accepted all the same. The check then runs again on the rows already staged, without loading
    // the file a second time.
    db->exec("insert into hersteller (hersteller_id, benennung1, status_id) values (11, 'Unbekannt', '1')");
    vendrix::startClassCheckForErrors();
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(named(), QStringList{inUse});
    EXPECT_EQ(red(), QStringList{"PM-001"});
    booked.reset();
    vendrix::startClassTransferData([&](bool stood) { booked = stood; });
    ASSERT_TRUE(controls::waitForAllJobs());
    transactions::setClock({});
    App.expertmode = App.usegeneric = App.addnewpm = false;
    EXPECT_EQ(App.countpmx2, 1) << vtest::notTransferred().join('|').toStdString();
    // Number 11 is the manufacturer inserted between the two transfers, so the gauge took the row
    // that was missing before.
    EXPECT_EQ(db->field("select hersteller_id from artikel where ident_nr = 'NEU-OK'"), "11");
    for (QWidget* open : std::initializer_list<QWidget*>{
             vendrix::DialogNotTransferred::isOpen() ? vendrix::DialogNotTransferred::get() : nullptr,
             vendrix::DialogStatusTransfer::isOpen() ? vendrix::DialogStatusTransfer::get() : nullptr,
             vendrix::DialogStatus::isOpen() ? vendrix::DialogStatus::get() : nullptr})
        if (open) open->close();
}

// The booking reads the header's date as test date and each gauge's
// certificate, inspector and verdict from its staged row.
TEST_P(TrvXmlImport, AnIndentedAndAOneLineFileStageTheSameRows) {
    // Both files go through the same tables one after the other. The second load replaces the
    // first, which is why the count at the end is 5 and not 10.
    importFixture(true);
    const QStringList indented = staged() + stagedSteps();
    responder.shown.clear();
    importFixture(false);
    EXPECT_EQ(staged() + stagedSteps(), indented);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-a'"), "5");
}

TEST_P(TrvXmlImport, ABadFileChangesNothingAndSaysWhy) {
    // A successful load comes first, so that a refused file has something it could damage. The
    // clerk is typed in afterwards so that the header comparison covers all four fields.
    importFixture();
    const QStringList before = staged() + stagedSteps();
    face->EditBearbeiter->setText("Bearb");
    const QStringList header = face->header();
    const QByteArray good = fileText({"A-1", "K", "D"}, fixtureGauges(), false);
    // A refused load has to return false, show exactly one dialog that names the file and the
    // reason, and leave rows, header and job counter as they were. The ASSERT inside leaves this
    // function only, so the remaining cases still run.
    auto expectUnchanged = [&](const QString& path, const QString& says) {
        responder.shown.clear();
        EXPECT_FALSE(vendrix::OpenTRVXMLdrop(path));
        ASSERT_EQ(responder.shown.size(), 1u);
        const QString msg = responder.shown[0].text;
        EXPECT_TRUE(msg.contains(QDir::toNativeSeparators(path))) << msg.toStdString();
        EXPECT_TRUE(msg.contains(says)) << msg.toStdString();
        EXPECT_EQ(staged() + stagedSteps(), before);
        EXPECT_EQ(face->header(), header);
        EXPECT_EQ(App.jobsRunning, 0);
    };
    int n = 0;
    for (const BadCase& c : badCases()) {
        SCOPED_TRACE(c.name);
        // Every case gets a file name of its own, since the message is searched for the path. A
        // dialog about an earlier file would not match.
        expectUnchanged(write(QStringLiteral("bad%1.xml").arg(++n), c.change(good)), u(c.says));
    }
    expectUnchanged(QDir(dir).filePath("nicht-da.xml"), u("nicht vorhanden"));
    expectUnchanged(dir, u("nicht gelesen werden"));
    // The limit is set far below the size of a sound file, so nothing large has to be written. It
    // is then set to 50 * 1024 * 1024 = 52428800 bytes, because the cases and tests that follow
    // need room.
    App.trvxmlMaxBytes = 100;
    expectUnchanged(write("gross.xml", good), u("größer als"));
    App.trvxmlMaxBytes = 50LL * 1024 * 1024;
    // In English too.
    App.sprachversion = 1;
    for (const BadCase& c : badCases())
        if (QLatin1String(c.name) == QLatin1String("GAGETYPE NA"))
            expectUnchanged(write("en.xml", c.change(good)), "\"GAGETYPE\" is not a whole number");
    // Messages are German again from here on. Nearly all texts compared in these tests are German,
    // so the setting must not stay on English.
    App.sprachversion = 0;
}

// One commit for the whole file: a row the database refuses takes the
// clearing and every row before it back with it.
TEST_P(TrvXmlImport, ARefusedRowLeavesTheLastLoadInPlace) {
    importFixture();
    const QStringList before = staged() + stagedSteps();
    // The value 7 occurs in the step of DUP alone, so the file is sound for the reader and the
    // refusal comes from the database, in the middle of the load. The two branches differ only in
    // the trigger syntax of the server and of SQLite.
    db->exec(db->server()
                 ? QStringLiteral("create trigger refuse_seven before insert on vendrixvorgang for each row "
                                  "begin if new.istwert = 7 then signal sqlstate '45000' set message_text = "
                                  "'refused'; end if; end")
                 : QStringLiteral("create trigger refuse_seven before insert on vendrixvorgang when "
                                  "new.istwert = 7 begin select raise(abort, 'refused'); end"));
    responder.shown.clear();
    // Typed in before the load: the header may change only once the rows have been written, so a
    // refused load has to leave this text standing.
    face->EditAuftragNr->setText("vorher");
    EXPECT_FALSE(vendrix::OpenTRVXMLdrop(write("neu.xml", fileText({"NEU", "K", "D"}, fixtureGauges()))));
    EXPECT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(staged() + stagedSteps(), before);
    EXPECT_EQ(face->EditAuftragNr->text(), "vorher");
    EXPECT_EQ(App.jobsRunning, 0);
}

// A load begun inside a turn of the loop of a caller that holds a group (a
// job started in another job's turn) cannot wait for that group: it is
// refused and told, and nothing of it is written, so the holder's commit
// keeps only its own row and the last load stands as it was.
TEST_P(TrvXmlImport, ALoadInsideATurnOfAnotherCallersGroupWritesNothing) {
    importFixture();
    const QStringList before = vtest::stagedRows(*db);
    ASSERT_FALSE(before.isEmpty());
    const QString path = write("neu.xml", fileText({"NEU", "K", "D"}, fixtureGauges()));
    responder.shown.clear();
    face->EditAuftragNr->setText("vorher");
    // Starts as true, so the expectation below holds only if the load was really called and
    // returned false.
    bool took = true;
    EXPECT_TRUE(vtest::insideATurnOfAnotherCallersGroup([&] { took = vendrix::OpenTRVXMLdrop(path); }));
    EXPECT_FALSE(took);
    EXPECT_TRUE(vtest::texts(responder).join('|').contains(vtest::busyWords()))
        << vtest::texts(responder).join('|').toStdString();
    // Another desk's reads.
    EXPECT_EQ(db->field("select count(*) from merkmale where merkmal_id = 77"), "1");
    // The rows staged before are unchanged, and the next query looks for the new order number at
    // every desk, so a row written under another station would show too.
    EXPECT_EQ(vtest::stagedRows(*db), before);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where auftrag = 'NEU'"), "0");
    EXPECT_EQ(face->EditAuftragNr->text(), "vorher");
}

// An ident longer than the database's text column: refused naming the
// field, and the last load stays in place.
TEST_P(TrvXmlImport, AnIdentLongerThanItsColumnIsRefusedByName) {
    importFixture();
    const QStringList before = staged() + stagedSteps();
    responder.shown.clear();
    std::vector<G> gauges = fixtureGauges();
    // One character more than the column holds, the smallest length that has to be refused. It
    // follows the schema's constant, so a wider column needs no change here.
    gauges[1].ident = QString(schema::TextColumnChars + 1, QLatin1Char('I'));
    EXPECT_FALSE(vendrix::OpenTRVXMLdrop(write("lang.xml", fileText({"NEU", "K", "D"}, gauges))));
    ASSERT_EQ(responder.shown.size(), 1u);
    // What happened to the load, then the field the database cannot hold.
    const QStringList lines = responder.shown[0].text.split(u'\n');
    // Exactly two lines are expected, first what became of the load and then the field. The output
    // on failure is cut to 300 characters because the message might otherwise carry the very long
    // ident.
    ASSERT_EQ(lines.size(), 2) << responder.shown[0].text.left(300).toStdString();
    EXPECT_EQ(
        lines[0],
        u("Die Transferdatei wurde nicht eingelesen; die zuvor eingelesenen Daten bleiben unverändert."));
    EXPECT_TRUE(lines[1].startsWith(
        u("Das Feld „Ident-Nr.“ ist mit %1 Zeichen zu lang").arg(schema::TextColumnChars + 1)))
        << lines[1].left(300).toStdString();
    EXPECT_EQ(staged() + stagedSteps(), before);
    EXPECT_EQ(App.jobsRunning, 0);
}

// A server database keeps Windows-1252: an ident it cannot hold is decided
// before anything is written, alike on every back-end: the file is staged,
// the ident's line named by the character, with the leaf each such character
// marked, among its row's values (so its row is not booked), the ident as a
// server holds it.
TEST_P(TrvXmlImport, AnIdentOutsideTheDatabasesCodePageIsNamedAlikeOnEveryBackEnd) {
    importFixture();
    responder.shown.clear();
    std::vector<G> gauges = fixtureGauges();
    // The letters ł and ź do not exist in Windows-1252, while ó does, so the ident mixes both
    // kinds and the staged form is "PM-?ód?".
    gauges[1].ident = u("PM-łódź");
    const QString text = QString::fromUtf8(fileText({"NEU", "K", "D"}, gauges));
    // The line is counted from the text itself: the line breaks before the ident plus one. A
    // change in the layout of fileText therefore moves the expected number along with it.
    const int line = int(text.left(text.indexOf(u("PM-łódź"))).count(QLatin1Char('\n'))) + 1;
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(write("polnisch.xml", text.toUtf8())));
    controls::waitForAllJobs();
    EXPECT_TRUE(vtest::texts(responder).filter(u("das die Datenbank nicht")).isEmpty())
        << vtest::texts(responder).join('|').toStdString();
    // A character that cannot be stored does not stop the load; all gauges of the file are staged.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-a'"),
              QString::number(gauges.size()));
    EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where stationkey = 'desk-a' and data_id = 2"),
              u("PM-?ód?"));
    // The row's value begins with the first such character and then gives the ident with each of
    // them in brackets: U+0142 for ł and U+017A for ź, while ó stays a letter. The line number
    // stands where other values have their name.
    EXPECT_EQ(
        rows("select data_id, benennung, wert, sektion from vendrixdatenpos where stationkey = 'desk-a'"),
        QStringList{QStringLiteral("2|%1|U+0142 PM-[U+0142]ód[U+017A]|NICHTSPEICHERBAR").arg(line)});
}

TEST_P(TrvXmlImport, CancelAndARunningJobChangeNothing) {
    importFixture();
    const QStringList before = staged() + stagedSteps();
    responder.shown.clear();
    vendrix::OpenTRVXML(); // the chooser answers "cancelled"
    // The chooser is the only dialog; cancelling it brings no message. No answer was queued, which
    // the responder treats as a cancel.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::OpenFile);
    EXPECT_EQ(staged() + stagedSteps(), before);

    const QString other = write("zwei.xml", fileText({"B", "K", "D"}, {fixtureGauges()[1]}));
    responder.shown.clear();
    // Raising the counter by hand is enough to make the program believe that a job is running.
    // Both ways to a load have to refuse, and the counter goes back down before the load that is
    // meant to succeed.
    ++App.jobsRunning;
    EXPECT_FALSE(vendrix::OpenTRVXMLdrop(other));
    vendrix::OpenTRVXML();
    --App.jobsRunning;
    EXPECT_EQ(vtest::texts(responder).size(), 2);
    EXPECT_TRUE(vtest::texts(responder)[0].contains("Bitte warten"));
    EXPECT_EQ(staged() + stagedSteps(), before);

    // Chosen in the dialog: read, and kept as the file in work.
    responder.shown.clear();
    responder.queueAnswer(other);
    vendrix::OpenTRVXML();
    EXPECT_EQ(App.fitem, other);
    // The single gauge of this file has number 1, although NEU-1 was row 2 of the fixture. The
    // load replaced all five rows and began counting anew.
    EXPECT_EQ(staged(), QStringList{"1|0|NEU-1|B|0|PMA|Kat B|1|2|24|5|1|||Extern|1"});
}

TEST_P(TrvXmlImport, FailedMatchingSaysSoAndStartsNoCheck) {
    // A staged type that no table can answer for: the type query fails.
    db->exec("drop table artikelart");
    const QString path = write("a.xml", fileText({"A-1", "K", "D"}, {fixtureGauges()[1]}));
    EXPECT_FALSE(vendrix::OpenTRVXMLdrop(path));
    const QStringList shown = vtest::texts(responder);
    // Two messages belong to this failure: the query's own error first, then the sentence about
    // the whole load.
    ASSERT_EQ(shown.size(), 2) << shown.join('\n').toStdString();
    EXPECT_EQ(shown[0], "Error OpenTRVXMLHelper_2: Nil cursor");
    EXPECT_TRUE(shown[1].contains("abgeglichen"));
    // The header stays empty, yet one row is staged. The matching runs after the rows have been
    // written, so its failure does not take them back as a row refused by the database does.
    EXPECT_EQ(face->header(), (QStringList{"", "", "", ""}));
    EXPECT_EQ(db->field("select count(*) from vendrixdaten"), "1");
    // In expert mode of Tarvelo the check goes on.
    responder.shown.clear();
    App.programmname = "Tarvelo";
    App.expertmode = true;
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(path));
    EXPECT_TRUE(controls::waitForAllJobs()); // the check that follows an import
}

TEST_P(TrvXmlImport, IdentRenameInTheTransferTablesAndAnIdentInUse) {
    // The ident holds an apostrophe, which has to be quoted in every statement of the rename. One
    // table has the ident twice, and both rows have to follow.
    db->exec("insert into vendrix_pmdaten (ident_nr, ben_extern, wert) values ('O''1', 'identnr', 'O''1'), "
             "('O''1', 'laenge', '5'), ('B-2', 'identnr', 'B-2')");
    db->exec("insert into vendrix_pmindex (ident_nr) values ('O''1'), ('O''1')");
    db->exec("insert into vendrix_stammdaten (ident_nr) values ('O''1')");
    db->exec("insert into vendrix_xferdaten (ident_nr) values ('O''1')");
    // The four tables in a fixed order as one list, so a single comparison shows whether the
    // rename reached each of them and left B-2 alone.
    auto table = [&] {
        return rows("select ident_nr, ben_extern, wert from vendrix_pmdaten order by ben_extern, ident_nr") +
               rows("select ident_nr from vendrix_pmindex") +
               rows("select ident_nr from vendrix_stammdaten") +
               rows("select ident_nr from vendrix_xferdaten");
    };
    EXPECT_TRUE(vendrix::testcorrectidentnumber("O'1", u("N-Ä")));
    // In the first table the value changes with the ident only where the row is named "identnr";
    // the row "laenge" keeps its 5. The last four entries are the two rows of the index table and
    // one row from each of the other two.
    EXPECT_EQ(table(), (QStringList{"B-2|identnr|B-2", u("N-Ä|identnr|N-Ä"), u("N-Ä|laenge|5"), u("N-Ä"),
                                    u("N-Ä"), u("N-Ä"), u("N-Ä")}));
    const QStringList before = table();
    // B-2 already exists in these tables, so merging two gauges under one ident has to be refused.
    // The unchanged tables are compared after all three attempts.
    EXPECT_FALSE(vendrix::CorrectIdentNumber(u("N-Ä"), "B-2"));
    // A trailing blank does not make another ident, and is not quoted.
    EXPECT_FALSE(vendrix::CorrectIdentNumber(u("N-Ä"), "B-2  "));
    EXPECT_FALSE(vendrix::CorrectIdentNumber(u("N-Ä"), " "));
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{u("Die Identnummer „B-2“ ist schon vergeben; es wurde nichts umbenannt."),
                           u("Die Identnummer „B-2“ ist schon vergeben; es wurde nichts umbenannt."),
                           u("Die neue Identnummer ist leer; es wurde nichts umbenannt.")}));
    EXPECT_EQ(table(), before);
    // The same number again only rewrites the stored value.
    db->exec("update vendrix_pmdaten set wert = 'alt' where ident_nr = 'B-2'");
    EXPECT_TRUE(vendrix::CorrectIdentNumber("B-2", "B-2"));
    EXPECT_EQ(db->field("select wert from vendrix_pmdaten where ident_nr = 'B-2'"), "B-2");
}

// ---------------------------------------------------------------- the export

// The header's texts come back from an export as they were typed.
TEST_P(TrvXmlImport, HeaderTextsSurviveTheRoundTrip) {
    importFixture();
    // An export takes rows that have a catalogue, which the import alone does not give them. Any
    // number above 0 that is not checked further would do for this test.
    db->exec("update vendrixdaten set pruefkatalog_id = 3, kalib_schein = '' where stationkey = 'desk-a'");
    // The texts mix an umlaut with the characters that XML treats specially, both kinds of
    // quotation mark included, so a missing or a doubled escape would show.
    const QString order = u("Prüf-Ä 17 & <O'Neil>"), customer = u("Kunde Öß \"1\" & 'x'"),
                  date = u("05.03.2024");
    face->EditAuftragNr->setText(order);
    face->EditKundeNr->setText(customer);
    face->EditDatum->setText(date);
    const QString target = QDir(dir).filePath("kopf.xml");
    responder.queueAnswer(target);
    vendrix::SaveAsTRVXML();
    ASSERT_TRUE(QFile::exists(target));
    // The fields are emptied first, so that what they hold afterwards can only come from the
    // exported file.
    for (controls::EditField* f : {face->EditAuftragNr, face->EditKundeNr, face->EditDatum})
        f->clear();
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(target)) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(face->EditAuftragNr->text(), order);
    EXPECT_EQ(face->EditKundeNr->text(), customer);
    EXPECT_EQ(face->EditDatum->text(), date);
    // The order number goes into every staged row as well as into the field. One distinct value
    // means that all rows got it, and undamaged.
    EXPECT_EQ(rows("select distinct auftrag from vendrixdaten where stationkey = 'desk-a'"),
              QStringList{order});
}

TEST_P(TrvXmlImport, ExportThenImportGivesTheSameStagedValues) {
    importFixture();
    // The check would find the catalogues; the export takes rows ready for a transfer.
    db->exec(
        "update vendrixdaten set pruefkatalog_id = 3 where stationkey = 'desk-a' and pmidentnr <> 'DUP'");
    db->exec("update vendrixdaten set pruefkatalog_id = 3, kalib_schein = '' where pmidentnr = 'DUP'");
    // Taken after the catalogue numbers were set, so the fourth number of each line is not what a
    // fresh import gives. The comparison at the end allows for that.
    const QStringList gauges = staged();
    const QStringList steps = stagedSteps();
    const QString target = QDir(dir).filePath("export.xml");
    responder.shown.clear();
    responder.queueAnswer(target);
    vendrix::SaveAsTRVXML();
    // The choice of the target is the only dialog, so a successful export adds no message of its
    // own.
    ASSERT_EQ(responder.shown.size(), 1u) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::SaveFile);
    // The order number proposes the name, in the folder where the kind's dialog starts.
    EXPECT_EQ(QFileInfo(responder.shown[0].directory).fileName(), "A-77.xml");
    EXPECT_TRUE(QFileInfo(responder.shown[0].directory).isAbsolute());
    EXPECT_EQ(App.fitem, target);
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    EXPECT_TRUE(text.contains("<INSPCATALOG>Au&amp;szlig;enmessschraube</INSPCATALOG>"));
    EXPECT_TRUE(text.contains("<INSPSTEP>L&amp;auml;nge au&amp;szlig;en</INSPSTEP>"));
    EXPECT_TRUE(text.contains("<CERTIFICATEID>NA</CERTIFICATEID>"));
    EXPECT_TRUE(text.contains("<TARGET>150000</TARGET>"));
    EXPECT_TRUE(text.endsWith(">\n"));
    // The debug window shows the same text.
    ASSERT_TRUE(vendrix::WindowOutput::isOpen());
    EXPECT_EQ(vendrix::WindowOutput::get()->EditField1->text().trimmed(), text.trimmed());
    ASSERT_TRUE(text.contains("<REMARK>NA</REMARK>"));

    face->EditAuftragNr->clear();
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(target)) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(controls::waitForAllJobs()); // the check that follows an import
    // The step no external position names is not exported (it has no name to carry),
    // and the remarks come back as the format's "NA".
    QStringList expectSteps = steps;
    // DUP's step was staged with position 0, as no external position has its name. The export has
    // no name to write for it, so it is missing after the second import.
    expectSteps.removeIf([](const QString& s) { return s.startsWith("4|0|0|"); });
    // The first step had a remark in the original file. It returns as "NA", and every other value
    // of the line stays.
    expectSteps.replace(0, "1|1|7|1|150000|150200|1000|-1000||2|NA");
    EXPECT_EQ(stagedSteps(), expectSteps);
    // The catalogue id is the check's to find again.
    QStringList expectGauges;
    // Column 4, counted from 0, is the catalogue number. It was set to 3 by hand before the export
    // and is 0 after the import, because the file carries only the catalogue's text. Splitting at
    // "|" works because no text of the fixture holds one.
    for (QString g : gauges) {
        QStringList c = g.split('|');
        c[4] = "0";
        expectGauges << c.join('|');
    }
    EXPECT_EQ(staged(), expectGauges);
}

// Every text leaf comes back from an export as it went in: umlauts, "&",
// "<" and apostrophes, in a file written with letters or with entity texts.
TEST_P(TrvXmlImport, EveryTextLeafSurvivesTheRoundTrip) {
    const QString step = u("Prüf-Ä & <Länge> O'Neil"), cert = u("Schein Ü & 'ß' <1>.pdf");
    // A position with exactly the name of the step is needed, or the step would be staged with
    // position 0. The name is passed as a parameter because it holds an apostrophe.
    db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, imptype_id) values (9, ?, 3)", {step});
    // The certificate has to exist under the same difficult name, so that the staged path is
    // filled and can be compared too.
    QFile ks(QDir(dir).filePath(cert));
    ASSERT_TRUE(ks.open(QIODevice::WriteOnly));
    ks.close();
    const QStringList head{u("Prüf-Ä 17 & <O'Neil>"), u("Kunde Öß & 'x' <y>"), u("5. März & <heute>")};
    const std::vector<G> gauges{
        {u("PM-Ä&<'ß>"),
         "4",
         u("Kat Ö & <Außen> 'Maß'"),
         cert,
         u("O'Müller & <Söhne>"),
         "2",
         {{step, u("Ü&<'"), "150000", "1000", "-1000", "150200", "1", u("gut & <überprüft> 'ja'")},
          {u("Extern Schritt"), "X", "NA", "NA", "NA", "NA", "", "NA"}}}};
    // The texts of the staged rows and the header fields.
    const auto stagedNow = [&] {
        // The clerk is cut off, since no file carries it. What remains is every text the import
        // takes from a file, with the path found for the certificate.
        return QStringList{face->header().mid(0, 3).join('|')} +
               rows("select data_id, pmidentnr, auftrag, pruefkatalogtext, kalib_schein, ksfilepfad, "
                    "pruefertext from vendrixdaten where stationkey = 'desk-a' order by data_id") +
               rows("select data_id, pruefpos_id, mark, hinweistext from vendrixvorgang where stationkey = "
                    "'desk-a' order by data_id, pruefpos_id");
    };
    // The same texts written with entity texts, as an older export wrote its header, read alike.
    std::vector<G> entities = gauges;
    // The list holds pointers so that the assignment changes the gauge itself and not a copy.
    // Texts without umlauts, the numbers among them, come back unchanged from the function, which
    // is why the steps can be converted as a whole.
    for (G& g : entities) {
        for (QString* t : {&g.ident, &g.catalog, &g.cert, &g.inspector})
            *t = tx::SaveasTRVXMLHelper1(*t);
        for (QStringList& st : g.steps)
            for (QString& t : st)
                t = tx::SaveasTRVXMLHelper1(t);
    }
    QStringList entityHead;
    for (const QString& h : head)
        entityHead << tx::SaveasTRVXMLHelper1(h);
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(write("entities.xml", fileText(entityHead, entities))))
        << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(controls::waitForAllJobs());
    const QStringList fromEntities = stagedNow();
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(write("letters.xml", fileText(head, gauges))))
        << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(controls::waitForAllJobs());
    const QStringList first = stagedNow();
    // A file written with letters and one written with entity texts have to stage the same rows,
    // so the reader may not depend on which program wrote the file.
    EXPECT_EQ(first, fromEntities);
    const QString ksPath = QFileInfo(QDir(dir).filePath(cert)).absoluteFilePath();
    // The steps are sorted by position, so number 7 stands before number 9 although the file lists
    // them the other way round. The file's "NA" remark of the one step is kept as text, while its
    // mark X is a value.
    EXPECT_EQ(first, (QStringList{head.join('|'),
                                  u("1|PM-Ä&<'ß>|Prüf-Ä 17 & <O'Neil>|Kat Ö & <Außen> 'Maß'|") + cert + "|" +
                                      ksPath + u("|O'Müller & <Söhne>"),
                                  "1|7|X|NA", u("1|9|Ü&<'|gut & <überprüft> 'ja'")}));

    // Export and read the export: every leaf the writer fills comes back; the
    // format writes the remarks as "NA".
    db->exec("update vendrixdaten set pruefkatalog_id = 3 where stationkey = 'desk-a'");
    const QString target = QDir(dir).filePath("rund.xml");
    responder.queueAnswer(target);
    vendrix::SaveAsTRVXML();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    f.close();
    // An umlaut and a real ampersand look different in the file: Ä becomes "&Auml;" and then
    // "&amp;Auml;", while "&" alone becomes "&amp;" and "<" becomes "&lt;". The apostrophe is
    // written as it is.
    EXPECT_TRUE(text.contains("<IDENTNO>PM-&amp;Auml;&amp;&lt;'&amp;szlig;")) << text.toStdString();
    EXPECT_TRUE(text.contains("<ORDERNO>Pr&amp;uuml;f-&amp;Auml; 17 &amp; &lt;O'Neil"));
    EXPECT_TRUE(text.contains("<INSPSTEP>Pr&amp;uuml;f-&amp;Auml; &amp; &lt;L&amp;auml;nge"));
    for (controls::EditField* e : {face->EditAuftragNr, face->EditKundeNr, face->EditDatum})
        e->clear();
    EXPECT_TRUE(vendrix::OpenTRVXMLdrop(target)) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_TRUE(controls::waitForAllJobs());
    QStringList expect = first;
    // Only the last line, the step with position 9, had a remark of its own; the other one was
    // "NA" already.
    expect.last().replace(u("|gut & <überprüft> 'ja'"), "|NA");
    EXPECT_EQ(stagedNow(), expect);
    EXPECT_EQ(face->header().mid(0, 3), head);
}

TEST_P(TrvXmlImport, ExportReadinessAndTheExportLeavesStagedResultsAlone) {
    // With nothing staged there is nothing to export, so the answer is no even before any
    // catalogue is missing.
    EXPECT_FALSE(vendrix::trvxmlExportReady());
    importFixture();
    EXPECT_FALSE(vendrix::trvxmlExportReady()); // no catalogue yet
    // One row with a catalogue is enough to open the export, although the other four still have
    // none.
    db->exec("update vendrixdaten set pruefkatalog_id = 3 where data_id = 1");
    EXPECT_TRUE(vendrix::trvxmlExportReady());
    // Gives the steps of the first row results that do not come from the file, so that an export
    // that rewrote the steps would be noticed by the comparison at the end.
    db->exec("update vendrixvorgang set mu = 3, ezone = 1, evaluation = 2 where data_id = 1");
    const QStringList before =
        rows("select data_id, pruefpos_id, mu, ezone, evaluation, sollwert from vendrixvorgang "
             "order by data_id, pruefpos_id");
    // Not while a job rewrites the staged rows.
    responder.shown.clear();
    // The export reads the staged rows, so it has to wait like a load does. With the counter
    // raised only the message appears, and no file dialog.
    ++App.jobsRunning;
    vendrix::SaveAsTRVXML();
    --App.jobsRunning;
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].text.contains("Bitte warten"));
    // A Decabase load: the export computes the positions and writes nothing.
    App.importfiletype = 1;
    responder.queueAnswer(QDir(dir).filePath("d.xml"));
    vendrix::SaveAsTRVXML();
    EXPECT_EQ(
        rows("select data_id, pruefpos_id, mu, ezone, evaluation, sollwert from vendrixvorgang order by "
             "data_id, pruefpos_id"),
        before);
}

TEST_P(TrvXmlImport, DecabaseRowsExportTheirPositionsByTheToleranceCodes) {
    if (!vendrix::codePosition({"", "x+-", "10", "10,004", "0,01", "0,02", "", {}, {}}).ok)
        GTEST_SKIP() << "the staged-result rules are not built in this tree";
    // The staged gauge has no steps of its own in vendrixvorgang. Its positions come from
    // catalogue 3 together with the values that are added below.
    db->exec(
        "insert into vendrixdaten (data_id, pmidentnr, pmtyp_id, kst_id, extern, befund_id, pruefkatalog_id, "
        "stationkey) values (1, 'D-1', 1, 1, 1, 1, 3, 'desk-a')");
    struct Pos {
        int id;
        const char* name;
        const char* code;
        const char* mark;
        // The texts are given as a lab writes them, with a decimal comma. What O and U mean, a
        // distance from the target or a limit, depends on the code of the position.
        QStringList sioU; // S, I, O, U
        // An empty text means that the position must not appear in the file at all.
        QString expect;   // MARK|TARGET|HT|LT|VALUE|UNIT
    };
    // The file holds numbers multiplied by 100000: 10 is written as 1000000. With x codes the
    // value is absolute, so 10,004 gives 1000400; with a codes it is a deviation, so -0,004 gives
    // 999600. The signs in x and a codes set the direction of the limits, and a minus already
    // present is not doubled. In b codes an x at O stands for a distance and at U for a limit: bxx
    // turns 0,02 and 9,98 into 2000 and -2000.
    const Pos cases[] = {
        {31, "P x+-", "x+-", "", {"10", "10,004", "0,01", "0,02"}, "NA|1000000|1000|-2000|1000400|1"},
        {32, "P x++", "x++", "", {"10", "10,004", "0,01", "0,02"}, "NA|1000000|1000|2000|1000400|1"},
        {33, "P x--", "x--", "", {"10", "10,004", "0,01", "0,02"}, "NA|1000000|-1000|-2000|1000400|1"},
        {34, "P a+-", "a+-", "", {"10", "0,004", "0,01", "0,02"}, "NA|1000000|1000|-2000|1000400|1"},
        {35, "P a++", "a++", "", {"10", "-0,004", "0,01", "0,02"}, "NA|1000000|1000|2000|999600|1"},
        {36, "P a--", "a--", "", {"10", "0,004", "0,01", "-0,02"}, "NA|1000000|-1000|-2000|1000400|1"},
        {37, "P bxx", "bxx", "", {"10", "10,004", "0,02", "9,98"}, "NA|1000000|2000|-2000|1000400|1"},
        {38, "P byy", "byy", "", {"10", "10,004", "10,02", "0,02"}, "NA|1000000|2000|-2000|1000400|1"},
        {39, "P bxy", "BXY", "", {"10", "10,004", "10,02", "10,01"}, "NA|1000000|2000|1000|1000400|1"},
        {40, "P attr", "x+-", "x", {"", "wahr", "", ""}, "X|NA|NA|NA|NA|"},
        // The result by the one rule for a lab's texts; none given: not exported as failed.
        {41, "P attr2", "", "X", {"", "Wahr ", "", ""}, "X|NA|NA|NA|NA|"},
        {43, "P attr3", "", "X", {"", "Falsch", "", ""}, "-|NA|NA|NA|NA|"},
        {44, "P attr4", "", "X", {"", "NA", "", ""}, ""},
        {42, "P none", " x+-", "", {"10", "10", "1", "1"}, ""},
    };
    int pos = 0;
    for (const Pos& p : cases) {
        db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, imptype_id) values (?, ?, 1)",
                 {p.id, QString::fromLatin1(p.name)});
        // Each position has a section of its own, S31 for number 31, because all of them use the
        // same four value names. Without it the values of one position would be found for another.
        const QString s = QStringLiteral("S%1").arg(p.id);
        // A catalogue position names its values as "name@section": N is the target, A the measured
        // value, U the upper and L the lower tolerance.
        db->exec(
            "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_soll, "
            "external_ist, external_ot, external_ut, external_0, external_unit, imptype_id) values "
            "(3, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1)",
            {p.id, ++pos, QString::fromLatin1(p.mark), "N@" + s, "A@" + s, "U@" + s, "L@" + s,
             QString::fromLatin1(p.code)});
        // The order matches the list sioU: target, measured value, upper and lower tolerance. U is
        // therefore the upper one here, whereas the U in that list's comment is the lower.
        const char* names[] = {"N", "A", "U", "L"};
        for (int i = 0; i < 4; ++i)
            db->exec("insert into vendrixdatenpos (data_id, benennung, wert, sektion, stationkey) values "
                     "(1, ?, ?, ?, 'desk-a')",
                     {QString::fromLatin1(names[i]), p.sioU[i], s});
    }
    App.importfiletype = 1;
    const QString target = QDir(dir).filePath("deca.xml");
    responder.queueAnswer(target);
    vendrix::SaveAsTRVXML();
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file is read for its structure, since the expectations compare the leaves as they are
    // written. Turned into values, an "NA" and a number 0 could no longer be told apart.
    const auto read = tx::readText(f.readAll(), tx::Mode::Structure);
    ASSERT_TRUE(read.ok);
    QHash<QString, QString> got;
    // The outer list of names fixes the order of the joined text, whatever order the leaves have
    // in the file. The result is kept under the step's name, so the order of the steps does not
    // matter either.
    for (const tx::Step& s : read.doc.gauges.at(0).parts.at(0).steps) {
        QStringList v;
        for (const char* n : {"MARK", "TARGET", "HT", "LT", "VALUE", "UNIT"})
            for (const tx::Leaf& l : s.leaves)
                if (l.name == QLatin1String(n)) v << l.text;
        got.insert(s.inspstep, v.join('|'));
    }
    for (const Pos& p : cases) {
        SCOPED_TRACE(p.name);
        // A name that is not in the table gives an empty text, which equals the expectation of the
        // positions that are not to be exported, such as the one whose code begins with a blank.
        EXPECT_EQ(got.value(QString::fromLatin1(p.name)), p.expect);
    }
}

TEST_P(TrvXmlImport, AnUnwritableTargetSaysSoAndKeepsTheEarlierFile) {
    importFixture();
    db->exec("update vendrixdaten set pruefkatalog_id = 3");
    const QString target = write("frueher.xml", "earlier");
    // A full disk: no file may grow past a few bytes.
    std::signal(SIGXFSZ, SIG_IGN);
    // With the signal ignored, a write beyond the limit fails with an error instead of ending the
    // process, which is what a program sees on a full disk. Only the soft limit is lowered,
    // because a process may raise that again up to the hard one.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    responder.shown.clear();
    responder.queueAnswer(target);
    vendrix::SaveAsTRVXML();
    // Restored before the first ASSERT, so a failing expectation cannot leave the process unable
    // to write files.
    setrlimit(RLIMIT_FSIZE, &old);
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(responder.shown[1].text,
              u("Die Datei „") + QDir::toNativeSeparators(target) +
                  u("“ konnte nicht geschrieben werden: das Schreiben brach vor dem Ende ab; "
                    "vielleicht ist der Datenträger voll"))
        << "the cause in our words";
    // The target held a file before the export. Its old content has to be complete, so the broken
    // write may not have gone into the file itself.
    QFile f(target);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "earlier");
    // A folder that is not there.
    responder.shown.clear();
    responder.queueAnswer(QDir(dir).filePath("fehlt/x.xml"));
    vendrix::SaveAsTRVXML();
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_TRUE(responder.shown[1].text.endsWith(
        u("konnte nicht geschrieben werden: die Datei oder ihr Ordner ist nicht vorhanden")))
        << responder.shown[1].text.toStdString();
}

// ------------------------------------------------- structure check and "Konvertieren"

TEST_P(TrvXmlImport, KonvertierenReadsTheExportAndRefusesItsOwnListing) {
    importFixture();
    // Two of the five rows get a catalogue, and the export takes only those. That is why the
    // window's list is expected to hold two gauges further down.
    db->exec("update vendrixdaten set pruefkatalog_id = 3 where data_id in (1, 2)");
    responder.shown.clear();
    responder.queueAnswer(QDir(dir).filePath("k.xml"));
    vendrix::SaveAsTRVXML();
    vendrix::WindowOutput* w = vendrix::WindowOutput::get();
    // The click reads the XML from the large field, fills the header fields and the list from it
    // and puts a plain listing in the place of the XML. A second click therefore finds text that
    // is no longer XML.
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    EXPECT_EQ(w->EditField2->text(), "1000");
    EXPECT_EQ(w->EditField3->text(), "A-77");
    EXPECT_EQ(w->EditField4->text(), "2024-03-05");
    EXPECT_EQ(w->EditField5->text(), "K-5");
    ASSERT_EQ(w->ListBox1->listCount(), 2);
    EXPECT_EQ(w->ListBox1->cell(0, 0), "PM-001");
    EXPECT_EQ(w->ListBox1->cell(0, 1), "1");
    EXPECT_EQ(w->ListBox1->cell(0, 2), u("Außenmessschraube"));
    EXPECT_EQ(w->ListBox1->cell(1, 0), "NEU-1");
    const QString listing = w->EditField1->text();
    EXPECT_TRUE(listing.startsWith("VERSION 1000\nORDERNO A-77\nCUSTOMERNO K-5\n"));
    EXPECT_TRUE(listing.contains("INSPECTION Extern Schritt\nINSPSTEP Extern Schritt\nMARK NA\n"));
    ctltest::saveShot(w->grab(), "trvxml-windowoutput.png");
    EXPECT_TRUE(responder.shown.size() == 1u);
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    ASSERT_EQ(responder.shown.size(), 2u);
    // Text that is no XML has the window's own message, the place below it.
    EXPECT_TRUE(responder.shown[1].text.startsWith(
        u("Kein gültiges XML Schema in der Transferdatei gefunden\nkein gültiges XML (Zeile 1")))
        << responder.shown[1].text.toStdString();
    // After the refusal the listing and the two gauges are still there, so the window is not
    // emptied before the text has been read successfully.
    EXPECT_EQ(w->EditField1->text(), listing);
    EXPECT_EQ(w->ListBox1->listCount(), 2);
    // An export without gauges reads as well.
    w->EditField1->setText(QString::fromUtf8(fileText({"A-0", "K-0", "D-0"}, {})));
    QTest::mouseClick(w->PushButton1, Qt::LeftButton);
    // The count of dialogs is still two, so a file without gauges is accepted here. A load refuses
    // the same file because it has no gauge to stage.
    EXPECT_EQ(responder.shown.size(), 2u);
    EXPECT_EQ(w->EditField3->text(), "A-0");
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    EXPECT_EQ(w->EditField1->text(), "VERSION 1000\nORDERNO A-0\nCUSTOMERNO K-0\nDATE D-0\n");
}

// A text to convert and what the window should show afterwards. A row count of -1 stands for a
// refusal: then "says" is looked for in the message and the first row is not compared, while
// accepted texts leave "says" empty.
struct ConvertCase {
    const char* name;
    QByteArray text;
    QStringList header; // order, customer, date, clerk
    QStringList firstRow;
    int rows;
    const char* says;
};

TEST_P(TrvXmlImport, TheStructureCheckShowsHeaderAndGauges) {
    std::vector<G> many;
    // Far more gauges than the fixture has, to show that the list grows with the file.
    for (int i = 0; i < 150; ++i)
        many.push_back({QStringLiteral("G-%1").arg(i), "1", "K", "NA", "NA", "1", {}});
    QByteArray otherOrder = fileText({"A-1", "K-1", "D-1"}, {fixtureGauges()[1]}, false);
    // The version is moved behind the order number, so the header is right only if its leaves are
    // found by name and not by their place.
    otherOrder.replace("<VERSION>1000</VERSION><ORDERNO>A-1</ORDERNO>",
                       "<ORDERNO>A-1</ORDERNO><VERSION>1000</VERSION>");
    // Read for an import, an empty body is an error, as badCases expects. This conversion only
    // shows a file's structure and accepts it with 0 rows.
    QByteArray emptyBody = fileText({"A-2", "K", "D"}, {}, false);
    const ConvertCase cases[] = {
        {"export text",
         fileText({"A-1", "K-1", "D-1"}, fixtureGauges()),
         {"A-1", "K-1", "D-1", "clerk"},
         {"PM-001", "4", u("Außenmessschraube")},
         5,
         ""},
        {"header by name", otherOrder, {"A-1", "K-1", "D-1", "clerk"}, {"NEU-1", "2", "Kat B"}, 1, ""},
        {"no gauge", emptyBody, {"A-2", "K", "D", "clerk"}, {}, 0, ""},
        {"no fixed limit",
         fileText({"A-3", "K", "D"}, many, false),
         {"A-3", "K", "D", "clerk"},
         {"G-0", "1", "K"},
         150,
         ""},
        {"wrong root",
         QByteArray(emptyBody).replace("ROOT>", "RAAT>"),
         {"", "", "", "clerk"},
         {},
         -1,
         "RAAT"},
        {"not xml", "<ROOT><HEAD>", {"", "", "", "clerk"}, {}, -1, "Zeile 1"},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        for (controls::EditField* f : {face->EditAuftragNr, face->EditKundeNr, face->EditDatum})
            f->clear();
        face->EditBearbeiter->setText("clerk");
        face->ListBox1->deleteAllRows();
        // A row left from before shows both outcomes: a successful conversion replaces it, and a
        // refused one has to leave it in place.
        face->ListBox1->addRow(QStringLiteral("old"));
        const bool ok = vendrix::ConvertToTRVXMLData(QString::fromUtf8(c.text));
        EXPECT_EQ(ok, c.rows >= 0);
        EXPECT_EQ(face->header(), c.header);
        if (c.rows < 0) {
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_TRUE(responder.shown[0].text.contains(c.says)) << responder.shown[0].text.toStdString();
            EXPECT_EQ(face->ListBox1->cell(0, 0), "old");
            // After a refusal nothing else is to be compared. Without this the expectations below
            // would ask for no dialog and for -1 rows.
            continue;
        }
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_EQ(face->ListBox1->listCount(), c.rows);
        if (c.rows > 0) {
            EXPECT_EQ((QStringList{face->ListBox1->cell(0, 0), face->ListBox1->cell(0, 1),
                                   face->ListBox1->cell(0, 2)}),
                      c.firstRow);
        }
    }
    // Nothing was staged by any of it.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten"), "0");
}

// Tests written with TEST_P run only for the parameters given to their suite, so this line is what
// makes each of them run on the back-ends.
VENDRIX_ON_ALL_BACKENDS(TrvXmlImport);

// ---------------------------------------------------------------- the user's road

using vtest::flush;

// Works with the program's own main window instead of the small face used above, and with the
// import's own check, since neither setting is changed here. One back-end is enough, as these
// tests look at menus, buttons and dropped files.
class TrvXmlWindow : public ::testing::Test {
  protected:
    // Removes stored settings first, so that nothing an earlier run or the user saved decides how
    // the window starts. The database is only created here; the window connects by itself, which
    // each test asserts through "connected".
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        dir = testenv::freshDir(QStringLiteral("trvxml-window"));
    }
    // The windows go before the database they read from. The settings file is removed again
    // because a window may have written it while it was open or closing.
    void TearDown() override {
        if (vendrix::WindowOutput::isOpen()) vendrix::WindowOutput::get()->close();
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        vtest::closeReportWindows();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
    }
    vendrix::Fenster1* open() {
        vendrix::Fenster1* w = vendrix::Fenster1::get();
        flush();
        return w;
    }
    // The menu items are enabled or disabled when their menu is about to show. Sending that signal
    // updates them without a visible menu, so a test calls this again after each change to the
    // staged rows.
    void openMenus(vendrix::Fenster1* w) { emit w->menu->UntitledMenu5->aboutToShow(); }
    QString count() { return db->field("select count(*) from vendrixdaten"); }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    QString dir;
};

TEST_F(TrvXmlWindow, TheMenuImportsTheExportMenuWritesAndADropReadsItBack) {
    vendrix::Fenster1* w = open();
    ASSERT_EQ(w->connected, 1);
    const QString file = QDir(dir).filePath("auftrag.trvxml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fileText({"A-77", "K-5", "2024-03-05"}, fixtureGauges()));
    f.close();

    openMenus(w);
    // Nothing is staged yet, so there is nothing to export. The same item is looked at twice more:
    // after the import, when no row has a catalogue, and after the catalogues have been set.
    EXPECT_FALSE(w->menu->menu_ablageExportnachTRVXML->isEnabled());
    responder.queueAnswer(file);
    w->menu->OpenTRVXML->trigger();
    ASSERT_TRUE(controls::waitForAllJobs()); // the check after the import
    ASSERT_EQ(responder.shown.size(), 1u) << vtest::texts(responder).join('\n').toStdString();
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::OpenFile);
    EXPECT_EQ(count(), "5");
    EXPECT_EQ(w->EditAuftragNr->text(), "A-77");
    EXPECT_EQ(w->EditKundeNr->text(), "K-5");
    EXPECT_EQ(w->EditDatum->text(), "2024-03-05");
    EXPECT_EQ(App.fitem, file);
    EXPECT_EQ(App.jobsRunning, 0);
    // The check keeps what the file staged: catalogue text, type and the type's interval.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pruefkatalogtext = ''"), "0");
    EXPECT_EQ(db->field("select pruefkatalogtext from vendrixdaten where pmidentnr = 'NEU-1'"), "Kat B");
    EXPECT_EQ(db->field("select pmtyp_id from vendrixdaten where pmidentnr = 'NEU-1'"), "2");
    EXPECT_EQ(db->field("select intervall from vendrixdaten where pmidentnr = 'NEU-1'"), "24");

    // Ready for the export once the check has found the catalogues.
    openMenus(w);
    EXPECT_FALSE(w->menu->menu_ablageExportnachTRVXML->isEnabled());
    // Sets the catalogue for all five rows, so that all of them are exported and the drop below
    // can bring back the same number.
    db->exec("update vendrixdaten set pruefkatalog_id = 3");
    openMenus(w);
    ASSERT_TRUE(w->menu->menu_ablageExportnachTRVXML->isEnabled());
    const QString target = QDir(dir).filePath("export.xml");
    responder.queueAnswer(target);
    w->menu->menu_ablageExportnachTRVXML->trigger();
    ASSERT_TRUE(QFile::exists(target));
    ASSERT_TRUE(vendrix::WindowOutput::isOpen());
    vendrix::WindowOutput* out = vendrix::WindowOutput::get();
    EXPECT_TRUE(out->EditField1->text().contains("<ORDERNO>A-77</ORDERNO>"));
    ctltest::saveShot(out->grab(), "trvxml-export-debug.png");

    // A dropped file that is no transfer file changes nothing; the export itself reads back.
    const QString bad = QDir(dir).filePath("kaputt.xml");
    QFile b(bad);
    ASSERT_TRUE(b.open(QIODevice::WriteOnly));
    b.write("<ROOT><HEAD>");
    b.close();
    responder.shown.clear();
    vtest::dropOn(w, {bad});
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].text.contains("kaputt.xml"));
    // All five rows still have the number set by hand. A load would have replaced them by rows
    // without it, so this shows that the broken file touched nothing.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pruefkatalog_id = 3"), "5");
    responder.shown.clear();
    // Emptied so that the order number expected at the end can only come from the dropped file.
    w->EditAuftragNr->clear();
    vtest::dropOn(w, {target});
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('\n').toStdString();
    // The export carried every row, and the check after the drop keeps them whole.
    EXPECT_EQ(out->EditField1->text().count(QStringLiteral("<GAGE>")), 5);
    EXPECT_FALSE(out->EditField1->text().contains(QStringLiteral("<INSPCATALOG>NA</INSPCATALOG>")));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(count(), "5");
    EXPECT_EQ(db->field("select pruefkatalogtext from vendrixdaten where pmidentnr = 'NEU-1'"), "Kat B");
    EXPECT_EQ(db->field("select intervall from vendrixdaten where pmidentnr = 'NEU-1'"), "24");
    // The rows are new ones: the file has no catalogue number, so the 3 set before the export is
    // gone, while the texts and intervals compared above are back.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pruefkatalog_id = 3"), "0");
    EXPECT_EQ(w->EditAuftragNr->text(), "A-77");
    EXPECT_EQ(App.fitem, target);
    ASSERT_TRUE(controls::waitForAllJobs());
    ctltest::saveShot(w->grab(), "trvxml-fenster1-after-import.png");
}

// A TRVXML row without a catalogue gets its own certificate by one of the
// two roads the refusal names: a catalogue chosen in "Katalog" and
// "Korrigieren", or the generic catalogue for every row.
TEST_F(TrvXmlWindow, ARowWithoutACatalogueGetsItsOwnCertificateByTheRoadItIsTold) {
    vendrix::Fenster1* w = open();
    ASSERT_EQ(w->connected, 1);
    const QString file = QDir(dir).filePath("auftrag.trvxml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fileText({"A-77", "K-5", "2024-03-05"}, fixtureGauges()));
    f.close();
    const QString pdf = QDir(dir).filePath("eigener.pdf");
    QFile k(pdf);
    ASSERT_TRUE(k.open(QIODevice::WriteOnly));
    k.write("%PDF-1.4\n");
    k.close();
    responder.queueAnswer(file);
    openMenus(w);
    w->menu->OpenTRVXML->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(db->field("select pruefkatalog_id from vendrixdaten where pmidentnr = 'PM-001'"), "0");
    App.addnewpm = true;
    w->show();
    // The box is set when the window opens, so one click clears it. The window is shown first
    // because the click is sent to the control like a user's.
    QTest::mouseClick(w->CheckBox2, Qt::LeftButton); // one certificate per row
    ASSERT_FALSE(w->CheckBox2->isChecked());
    // Selects a row by its ident, as a user would click it. If no row has the ident, the selection
    // stays as it was.
    auto select = [&](const char* ident) {
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->cell(r, 0) == u(ident)) w->ListBox1->setListIndex(r);
    };
    // Queues the file for the dialog and then triggers the toolbar button. The old dialogs are
    // dropped first, so the texts checked afterwards belong to this attempt.
    auto attach = [&] {
        responder.shown.clear();
        responder.queueAnswer(pdf);
        w->Toolbar11->TBOpenKS->trigger();
    };
    // Name and path together as one text, because attaching a certificate has to change both or
    // neither.
    auto certificateOf = [&](const char* ident) {
        return db->field("select kalib_schein from vendrixdaten where pmidentnr = ?", {u(ident)}) + '|' +
               db->field("select ksfilepfad from vendrixdaten where pmidentnr = ?", {u(ident)});
    };

    // Refused, naming both roads; the row keeps what the file named.
    const QString filed = certificateOf("PM-001");
    select("PM-001");
    EXPECT_TRUE(w->StaticText13->text().contains(u("„Katalog“"))) << w->StaticText13->text().toStdString();
    attach();
    EXPECT_EQ(certificateOf("PM-001"), filed);
    const QString told = vtest::texts(responder).join('|');
    EXPECT_TRUE(told.contains(u("„Katalog“"))) << told.toStdString();
    EXPECT_TRUE(told.contains(u("„Generischen Prüfkatalog für alle PM benutzen“"))) << told.toStdString();

    // The first road: a catalogue the popup offers this row, then "Korrigieren".
    select("PM-001");
    ASSERT_TRUE(w->popupmenupruefkatalog->isEnabled());
    // Stays -1 if the popup has no suitable entry, which the ASSERT then reports instead of
    // choosing a wrong one. The search begins at 1 and leaves the first entry out.
    int offered = -1;
    for (int i = 1; i < w->popupmenupruefkatalog->listCount(); ++i)
        if (w->popupmenupruefkatalog->list(i).startsWith(u("Externe"))) offered = i;
    ASSERT_GE(offered, 1);
    w->popupmenupruefkatalog->setListIndex(offered);
    // Choosing in the popup alone does not store anything for the test to rely on; the button
    // writes the choice into the staged row, and the query below reads it from the database.
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_NE(db->field("select pruefkatalog_id from vendrixdaten where pmidentnr = 'PM-001'"), "0")
        << vtest::texts(responder).join('|').toStdString();
    select("PM-001");
    attach();
    EXPECT_EQ(certificateOf("PM-001"), u("eigener.pdf|") + QFileInfo(pdf).absoluteFilePath())
        << vtest::texts(responder).join('|').toStdString();

    // The second road: the generic catalogue for every row, no catalogue of the row's own.
    ASSERT_EQ(db->field("select pruefkatalog_id from vendrixdaten where pmidentnr = 'NEU-1'"), "0");
    App.expertmode = true;
    App.usegeneric = true;
    select("NEU-1");
    attach();
    EXPECT_TRUE(vtest::texts(responder).filter(u("Prüfkatalog")).isEmpty())
        << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(certificateOf("NEU-1"), u("eigener.pdf|") + QFileInfo(pdf).absoluteFilePath());
    // The list shows it on its row.
    for (int r = 0; r < w->ListBox1->listCount(); ++r) {
        if (w->ListBox1->cell(r, 0) == u("NEU-1")) {
            EXPECT_EQ(w->ListBox1->cell(r, 3), u("eigener.pdf"));
        }
    }
    // The two settings belong to the whole process and would otherwise let rows without a
    // catalogue through in later tests.
    App.expertmode = false;
    App.usegeneric = false;
}

// "Beenden" after an export ends the program's loop although the export's
// XML window is still open, and closes the connection.
TEST_F(TrvXmlWindow, BeendenAfterAnExportEndsTheProgram) {
    vendrix::Fenster1* w = open();
    ASSERT_EQ(w->connected, 1);
    const QString file = QDir(dir).filePath("auftrag.trvxml");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fileText({"A-77", "K-5", "2024-03-05"}, fixtureGauges()));
    f.close();
    responder.queueAnswer(file);
    openMenus(w);
    w->menu->OpenTRVXML->trigger();
    ASSERT_TRUE(controls::waitForAllJobs());
    db->exec("update vendrixdaten set pruefkatalog_id = 3");
    openMenus(w);
    ASSERT_TRUE(w->menu->menu_ablageExportnachTRVXML->isEnabled());
    responder.queueAnswer(QDir(dir).filePath("export.xml"));
    w->menu->menu_ablageExportnachTRVXML->trigger();
    ASSERT_TRUE(vendrix::WindowOutput::isOpen());

    QObject thisTest;
    // The menu item is triggered from inside the loop, as soon as it runs. Triggered before, it
    // would ask a loop to end that has not begun. The object passed along limits the call to the
    // lifetime of this test.
    QTimer::singleShot(0, &thisTest, [w] { w->menu->FileQuit->trigger(); });
    bool stuck = false;
    // Ends the loop after 60000 ms if quitting does not, so that a failure shows up as a message
    // and the test run does not hang.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::quit();
    });
    guard.start(60000);
    vendrix::Fenster1::runEventLoop();
    ASSERT_FALSE(stuck) << "the event loop did not end";
    flush();
    EXPECT_FALSE(vendrix::WindowOutput::isOpen());
    EXPECT_FALSE(vendrix::Fenster1::isOpen());
    // The connection may be gone or may still be there but closed; both mean that nothing is left
    // open.
    const trvdb::Connection* c = App.connectionFor(App.netdb);
    EXPECT_TRUE(c == nullptr || !c->isOpen());
}

} // namespace
