// A lab's file as the lab saved it: Windows-1252 or UTF-8 (with or without a
// byte-order mark) for Decabase and Prokal, as its declaration says for
// TRVXML. The same file in either code stages the same texts and books the
// same records.
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "db/Encoding.h"
#include "db/FileText.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/decabase/DecabaseFile.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/prokal/PmvFile.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <tuple>

using trvdb::BackendKind;
using trvdb::FileText;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::Menu;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QByteArray cp1252(const char* s) {
    return trvdb::toCp1252(QString::fromUtf8(s));
}

// A file of tests/vendrix/data/<folder>/.
QString dataFile(const char* folder, const char* name) {
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR))
        .filePath(QStringLiteral("data/") + QLatin1String(folder) + QLatin1Char('/') + QLatin1String(name));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// ---------------------------------------------------------------- the rule

// How a file's code is decided, and what the readers make of it.
TEST(LabFileCode, OneRuleForEveryFileOfALab) {
    const struct {
        const char* name;
        QByteArray bytes;
        FileText::Code code;
        qsizetype start;
        const char* text; // the bytes read in that code, without a mark
    } cases[] = {
        {"plain ASCII", "Pruefer=Anna\r\n", FileText::Code::Windows1252, 0, "Pruefer=Anna\r\n"},
        {"Windows-1252 with umlauts", cp1252("Prüfer=Renée Weiß\r\n"), FileText::Code::Windows1252, 0,
         "Prüfer=Renée Weiß\r\n"},
        {"Windows-1252 with its own letters", cp1252("Bemerkung=5 € – „gut“\r\n"),
         FileText::Code::Windows1252, 0, "Bemerkung=5 € – „gut“\r\n"},
        {"UTF-8",
         "Pr\xC3\xBC"
         "fer=Ren\xC3\xA9"
         "e Wei\xC3\x9F\r\n",
         FileText::Code::Utf8, 0, "Prüfer=Renée Weiß\r\n"},
        {"UTF-8 with a mark",
         "\xEF\xBB\xBFPr\xC3\xBC"
         "fer=Wei\xC3\x9F",
         FileText::Code::Utf8, 3, "Prüfer=Weiß"},
        {"a mark and plain ASCII", "\xEF\xBB\xBF[HEADER]", FileText::Code::Utf8, 3, "[HEADER]"},
        {"UTF-8 of four bytes", "Ma\xC3\x9F \xF0\x9F\x94\xA7", FileText::Code::Utf8, 0, "Maß 🔧"},
        // UTF-8 and a byte of another code: each in its own.
        {"UTF-8 and a byte of Windows-1252", "Gr\xC3\xBCn \xFC", FileText::Code::PerSequence, 0, "Grün ü"},
        {"a sequence cut at the end", "Gr\xC3\xBCn \xC3", FileText::Code::PerSequence, 0, "Grün Ã"},
        {"an overlong form", "Gr\xC3\xBCn \xC0\xAF", FileText::Code::PerSequence, 0, "Grün À¯"},
        {"a surrogate", "Gr\xC3\xBCn \xED\xA0\x80", FileText::Code::PerSequence, 0, "Grün í\xC2\xA0€"},
        // Bytes that only look like a sequence's start are Windows-1252.
        {"no whole sequence", "Gr\xC3 \xFC \xE2\x82", FileText::Code::Windows1252, 0, "GrÃ ü â‚"},
        {"empty", "", FileText::Code::Windows1252, 0, ""},
        // Ö, ×, Ü and ß of Windows-1252 before a sign are no UTF-8 sequence.
        {"Windows-1252 with ß before a sign", cp1252("Hersteller=„Groß“ Maß° Weiß\u00a0Ü… 2×½\r\n"),
         FileText::Code::Windows1252, 0, "Hersteller=„Groß“ Maß° Weiß\u00a0Ü… 2×½\r\n"},
        {"UTF-8, a stray byte and ß before a sign", "Gr\xC3\xBCn \x96 Wei\xDF\x93",
         FileText::Code::PerSequence, 0, "Grün – Weiß“"},
        // A capital of C2..D5 before a sign is a UTF-8 pair by chance: the
        // whole file decides, and a file wholly in Windows-1252 keeps its letters.
        {"Windows-1252, É before a quote", cp1252("Prüfer=JOSÉ“ Labor\r\n"), FileText::Code::Windows1252, 0,
         "Prüfer=JOSÉ“ Labor\r\n"},
        {"Windows-1252, capitals before signs",
         cp1252("Prüfer=JOSÉ“ Â” Ä‘ Å’ Ç– È— É€ Ê… Ë„ Ì• Í” Î‘ Ï’ Ð“ Ñ” Ò– Ó— Ô… Õ€\r\n"),
         FileText::Code::Windows1252, 0,
         "Prüfer=JOSÉ“ Â” Ä‘ Å’ Ç– È— É€ Ê… Ë„ Ì• Í” Î‘ Ï’ Ð“ Ñ” Ò– Ó— Ô… Õ€\r\n"},
        {"Windows-1252, a Latin letter by chance and an umlaut", cp1252("Prüfer=HÅ“ Weiß\r\n"),
         FileText::Code::Windows1252, 0, "Prüfer=HÅ“ Weiß\r\n"},
        // Without an umlaut of its own the file is well-formed UTF-8 by chance.
        {"Windows-1252 that is UTF-8 by chance", cp1252("Pruefer=JOSÉ“ Labor\r\n"),
         FileText::Code::Windows1252, 0, "Pruefer=JOSÉ“ Labor\r\n"},
        {"UTF-8 of a Latin letter alone", "Pruefer=\xC5\x81ukasz", FileText::Code::Utf8, 0, "Pruefer=Łukasz"},
        {"UTF-8 of a letter beyond a lab's text and an umlaut",
         "Pr\xC3\xBC"
         "fer=\xC9\x93",
         FileText::Code::Utf8, 0, "Prüfer=ɓ"},
        {"Windows-1252 lines of a block", cp1252("[STAMMDATEN (1)]\r\nPrüfer=JOSÉ“ Labor\r\nOT1=0,03\r\n"),
         FileText::Code::Windows1252, 0, "[STAMMDATEN (1)]\r\nPrüfer=JOSÉ“ Labor\r\nOT1=0,03\r\n"},
        {"UTF-8 with signs and a stray byte",
         "Pr\xC3\xBC"
         "fer=Jos\xC3\xA9 \xE2\x80\x9E"
         "a\xE2\x80\x9C \x96 5 \xE2\x82\xAC",
         FileText::Code::PerSequence, 0, "Prüfer=José „a“ – 5 €"},
        {"UTF-8, a stray byte on every line",
         "Pr\xC3\xBC"
         "fer=Wei\xC3\x9F\x96\nA=1\x96\nB=2\x96\nC=3\x96\n",
         FileText::Code::PerSequence, 0, "Prüfer=Weiß–\nA=1–\nB=2–\nC=3–\n"},
        {"UTF-8 of µm and Ω, a stray byte", "OT=30 \xC2\xB5m 5 \xCE\xA9 \xB0", FileText::Code::PerSequence, 0,
         "OT=30 µm 5 Ω °"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileText t = FileText::of(c.bytes);
        EXPECT_EQ(t.code(), c.code);
        EXPECT_EQ(t.start(), c.start);
        const QByteArray rest = c.bytes.mid(t.start());
        EXPECT_EQ(t.decode(rest.constData(), rest.size()), u(c.text));
    }
    EXPECT_EQ(trvdb::firstInvalidUtf8("ok \xC3\xBC"), -1);
    EXPECT_EQ(trvdb::firstInvalidUtf8("ok \xC3\xBC \xFC"), 6);
    EXPECT_EQ(trvdb::firstInvalidUtf8(QByteArray(100, 'a') + "\xE2\x82"), 100);
}

// The three lab formats' fixture files, each in the codes a lab saves them in.
struct Fixture {
    const char* folder;
    const char* name;
};
const Fixture kDecabase[] = {
    {"decabase", "umlauts-1252.dat"}, {"decabase", "umlauts-utf8.dat"}, {"decabase", "umlauts-utf8-bom.dat"}};
const Fixture kProkal[] = {
    {"prokal", "umlauts-1252.pmv"}, {"prokal", "umlauts-utf8.pmv"}, {"prokal", "umlauts-utf8-bom.pmv"}};
const Fixture kTrvXml[] = {
    {"trvxml", "umlauts-1252.xml"}, {"trvxml", "umlauts-utf8.xml"}, {"trvxml", "umlauts-utf8-bom.xml"}};

QString decabaseText(const QByteArray& bytes) {
    vendrix::DecabaseFile f;
    f.setBytes(bytes);
    if (!f.readHeader()) return QStringLiteral("refused: ") + f.message();
    QStringList out{f.header().bearbeiter};
    vendrix::DecabaseBlock b;
    while (f.nextBlock(b) == vendrix::DecabaseFile::Next::Block)
        for (const auto& v : b.values)
            out << QStringLiteral("%1 %2 %3=%4").arg(b.id).arg(v.section(), v.name, v.value);
    return out.join(QLatin1Char('\n'));
}

QString prokalText(const QByteArray& bytes) {
    const vendrix::PmvFile f = vendrix::PmvReader::read(bytes);
    if (!f.ok) return QStringLiteral("refused: ") + f.message;
    QStringList out{f.header.bearbeiter};
    for (const auto& g : f.gauges)
        for (const auto& r : g.rows)
            out << QStringLiteral("%1 %2 %3=%4").arg(g.dataId).arg(r.sektion, r.benennung, r.wert);
    return out.join(QLatin1Char('\n'));
}

QString trvXmlText(const QByteArray& bytes) {
    const auto r = vendrix::trvxml::readText(bytes, vendrix::trvxml::Mode::Import);
    if (!r.ok) return QStringLiteral("refused: ") + r.error.de;
    return vendrix::trvxml::listing(r.doc);
}

// Each reader reads the three files of its fixture alike, keys and values,
// with the lab's letters.
TEST(LabFileCode, EachFormatReadsItsFileAlikeInEveryCode) {
    const struct {
        const Fixture* files;
        QString (*read)(const QByteArray&);
        const char* holds[3];
    } formats[] = {
        {kDecabase,
         decabaseText,
         {"1 MESSDATEN Prüfer=Renée Weiß", "Hersteller=Meßtechnik Grün GmbH",
          "2 MESSDATEN Sichtprüfung=Falsch "}},
        {kProkal,
         prokalText,
         {"101 KALDATEN1 Pruefer=Renée Weiß", "101 MESSWERT_1 Nummer=Sichtprüfung",
          "102 PMSTAMMM Pruefstatus=i.O."}},
        {kTrvXml, trvXmlText, {"INSPECTOR Renée Weiß", "INSPSTEP Sichtprüfung", "Geprüft – außen gereinigt"}},
    };
    for (const auto& f : formats) {
        const QString first = f.read(bytesOf(dataFile(f.files[0].folder, f.files[0].name)));
        SCOPED_TRACE(f.files[0].folder);
        EXPECT_FALSE(first.startsWith(QLatin1String("refused"))) << first.toStdString();
        for (const char* holds : f.holds)
            EXPECT_TRUE(first.contains(u(holds))) << holds << "\n" << first.toStdString();
        for (int i = 1; i < 3; ++i)
            EXPECT_EQ(f.read(bytesOf(dataFile(f.files[i].folder, f.files[i].name))), first)
                << f.files[i].name;
    }
    // The Windows-1252 fixtures are no UTF-8, the UTF-8 ones are.
    EXPECT_EQ(FileText::of(bytesOf(dataFile("decabase", "umlauts-1252.dat"))).code(),
              FileText::Code::Windows1252);
    EXPECT_EQ(FileText::of(bytesOf(dataFile("prokal", "umlauts-utf8-bom.pmv"))).code(), FileText::Code::Utf8);
}

// A UTF-8 file with one byte of Windows-1252 is read sequence by sequence:
// each character in the code it is in, never a line or the whole file in the
// other.
TEST(LabFileCode, AFileOfBothCodesIsReadSequenceBySequence) {
    QByteArray bytes = bytesOf(dataFile("decabase", "umlauts-utf8.dat"));
    bytes.replace("Seite=1", "Seite=\xB9");
    const QString text = decabaseText(bytes);
    EXPECT_TRUE(text.contains(u("Prüfer=Renée Weiß"))) << text.toStdString();
    EXPECT_TRUE(text.contains(u("Seite=¹"))) << text.toStdString();
    const struct {
        const char* name;
        QByteArray bytes;
        qsizetype start;
        const char* text;
    } cases[] = {
        {"a UTF-8 line, then one of Windows-1252", "Gr\xC3\xBCn\r\n\x96 \xFC", 0, "Grün\r\n– ü"},
        {"a line of both, each character in its code", "Gr\xC3\xBCn \xFC\nWei\xC3\x9F", 0, "Grün ü\nWeiß"},
        {"the only line beyond ASCII is of both",
         "[HEADER]\nPr\xC3\xBC"
         "fentscheid=n.i.O. \x96 nachgemessen\n",
         0, "[HEADER]\nPrüfentscheid=n.i.O. – nachgemessen\n"},
        {"a sequence cut short, and one at the end", "Gr\xC3x \xC3\x9F\xE2\x82", 0, "GrÃx ßâ‚"},
        {"a mark, then a stray byte", "\xEF\xBB\xBF[HEADER]\r\x96\r", 3, "[HEADER]\r–\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FileText t = FileText::of(c.bytes);
        EXPECT_EQ(t.code(), FileText::Code::PerSequence);
        EXPECT_EQ(t.start(), c.start);
        const QByteArray rest = c.bytes.mid(t.start());
        EXPECT_EQ(t.decode(rest.constData(), rest.size()), u(c.text));
    }
}

// TRVXML is read as its declaration says; a byte-order mark says UTF-8, also
// where an editor kept an older declaration of another code.
TEST(LabFileCode, TrvXmlFollowsItsDeclarationAndItsMark) {
    const QString utf8 = trvXmlText(bytesOf(dataFile("trvxml", "umlauts-utf8.xml")));
    QByteArray marked = bytesOf(dataFile("trvxml", "umlauts-utf8-bom.xml"));
    marked.replace("encoding=\"UTF-8\"", "encoding=\"windows-1252\"");
    EXPECT_EQ(trvXmlText(marked), utf8);
    marked.replace("encoding=\"windows-1252\"", "encoding=\"x-klingon-7\"");
    EXPECT_EQ(trvXmlText(marked), utf8);
    // A mark before bytes that are not UTF-8 is refused, naming the line.
    QByteArray broken = bytesOf(dataFile("trvxml", "umlauts-1252.xml"));
    broken.prepend("\xEF\xBB\xBF");
    EXPECT_TRUE(trvXmlText(broken).contains(u("Zeile 15 enthält ein Zeichen, das nicht UTF-8-kodiert ist")))
        << trvXmlText(broken).toStdString();
    // Without a declaration the file is UTF-8.
    QByteArray bare = bytesOf(dataFile("trvxml", "umlauts-utf8.xml"));
    bare.remove(0, bare.indexOf('\n') + 1);
    EXPECT_EQ(trvXmlText(bare), utf8);
}

// ---------------------------------------------------------------- the window

enum class Format { Decabase, Prokal, TrvXml };

struct Road {
    Format format;
    const char* name;
    QAction* Menu::*item;
    const Fixture* files;
    int imptype;
    // The file's idents, in file order.
    const char* idents[2];
};

const Road kRoads[] = {
    {Format::Decabase, "Decabase", &Menu::OpenDecabaseDAT, kDecabase, 1, {"DC-0001", "DC-0002"}},
    {Format::Prokal, "Prokal", &Menu::OpenProkalPMV, kProkal, 2, {"PK-0001", "PK-0002"}},
    {Format::TrvXml, "TRVXML", &Menu::OpenTRVXML, kTrvXml, 3, {"TX-0001", "TX-0002"}},
};

const char* const kCodes[] = {"Windows1252", "Utf8", "Utf8Mark"};

using Param = std::tuple<BackendKind, int, int>; // back-end, road, code

// The companion started as a user starts it, in Expert mode with "Nicht
// vorhandene Prüfmittel neu anlegen", on a database that knows the gauge type
// "Bügelmessschraube", its outside catalogue with the step "Sichtprüfung" and
// the verdict "geprüft", but neither the gauges nor their manufacturer nor
// their inspector.
class LabFileEncoding : public ::testing::TestWithParam<Param> {
  protected:
    const Road& road() const { return kRoads[std::get<1>(GetParam())]; }
    const Fixture& file(int code) const { return road().files[code]; }

    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        QFile::remove(vendrix::interruptedTransferPath());
        const BackendKind kind = std::get<0>(GetParam());
        db = std::make_unique<vtest::Database>(kind, false);
        ASSERT_TRUE(vtest::writeBothPreferences(
            static_cast<int>(kind), QStringLiteral("K-100"),
            QStringLiteral(
                "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>1</ADDNEWPM><EXPERTOPTION1>0</EXPERTOPTION1>")));
        const int t = road().imptype;
        db->exec(
            "insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12),"
            " (2, ?, 24)",
            {u("Bügelmessschraube")});
        db->exec(
            "insert into hersteller (hersteller_id, benennung1, status_id) values (1, 'unbekannt', '1')");
        db->exec(
            "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, 1, 94, 1)",
            {u("geprüft")});
        db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id, imptype_id, "
                 "vendor_id) values (40, ?, '0', '1', ?, 94)",
                 {u("Bügelmessschraube"), t});
        db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, evaluation, "
                 "imptype_id, vendor_id) values (7, ?, '0', '0', 0, ?, 94)",
                 {u("Sichtprüfung"), t});
        const QString ist = road().format == Format::Decabase ? u("Sichtprüfung@MESSDATEN")
                            : road().format == Format::Prokal ? u("Ist@Sichtprüfung")
                                                              : QString();
        db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_ist, "
                 "external_unit, imptype_id, vendor_id) values (40, 7, 1, 'X', ?, 0, ?, 94)",
                 {ist, t});
        transactions::setClock([] { return QDateTime(QDate(2026, 12, 2), QTime(9, 30)); });
        w = Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        ASSERT_TRUE(App.expertmode && App.addnewpm && !App.usegeneric);
        responder.shown.clear();
    }
    void TearDown() override {
        controls::waitForAllJobs();
        transactions::setClock({});
        closeResults();
        if (Fenster1::isOpen()) Fenster1::get()->close();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        QFile::remove(vendrix::interruptedTransferPath());
    }
    static void flush() { vtest::flush(); }

    // The menu's road: the format's item, the file chosen, the load and its check to their end.
    void open(const Fixture& f) {
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE((w->menu->*road().item)->isEnabled());
        responder.queueAnswer(dataFile(f.folder, f.name));
        (w->menu->*road().item)->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        closeResults();
    }
    void closeResults() { vtest::closeResultWindows(); }
    void press(controls::PushButton* button) {
        ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
    }
    QString field(const QString& sql, const trvdb::Params& p = {}) const { return db->field(sql, p); }
    // Every row's first column.
    QStringList column(const char* sql) const {
        QStringList out;
        auto c = db->direct();
        for (auto cur = c->query(QString::fromUtf8(sql)); !cur.isNil() && !cur.eof(); cur.moveNext())
            out << cur.text(1);
        return out;
    }
    // A staged text of the row of an ident.
    QString staged(const char* column, const char* ident) const {
        return field(
            QStringLiteral("select %1 from vendrixdaten where stationkey = 'desk-a' and pmidentnr = ?")
                .arg(QLatin1String(column)),
            {u(ident)});
    }
    // A staged value of the row of an ident, by its name, in any section.
    QString stagedValue(const char* ident, const char* name) const {
        return field(
            "select p.wert from vendrixdatenpos p, vendrixdaten d where d.stationkey = 'desk-a' and "
            "p.stationkey = 'desk-a' and p.data_id = d.data_id and d.pmidentnr = ? and p.benennung = ?",
            {u(ident), u(name)});
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    Fenster1* w = nullptr;
};

// The file in its code stages what the Windows-1252 file stages, row for
// row; the texts are the lab's; "Prüfen" finds nothing to refuse, and
// "Übertragen" books both gauges with the lab's verdict and inspector and
// creates the manufacturer and inspector by the names the lab wrote.
TEST_P(LabFileEncoding, TheFileStagesAndBooksWhatTheLabWrote) {
    const int code = std::get<2>(GetParam());
    const Road& r = road();
    // The Windows-1252 file first: what the same file stages in that code.
    open(file(0));
    const QStringList inWindows1252 = vtest::stagedRows(*db);
    ASSERT_FALSE(inWindows1252.isEmpty()) << vtest::texts(responder).join('|').toStdString();
    if (code != 0) {
        // The next load replaces every staged row of the desk; one it refused would leave this one.
        db->exec("update vendrixdaten set pruefertext = 'left over' where stationkey = 'desk-a'");
        responder.shown.clear();
        open(file(code));
        QStringList boxes = vtest::texts(responder);
        boxes.removeAll(QString()); // the file chooser
        EXPECT_EQ(boxes, QStringList());
        EXPECT_EQ(vtest::stagedRows(*db), inWindows1252);
    }
    EXPECT_EQ(w->ListBox1->listCount(), 2);

    // What the lab wrote, as another desk reads the staged rows.
    for (const char* ident : r.idents) {
        SCOPED_TRACE(ident);
        // Prokal's inspector stays among the row's values until the booking.
        EXPECT_EQ(r.format == Format::Prokal ? stagedValue(ident, "Pruefer") : staged("pruefertext", ident),
                  u("Renée Weiß"));
        EXPECT_EQ(staged("pmtyp_id", ident), "2");
        EXPECT_EQ(staged("pruefkatalog_id", ident), "40");
    }
    if (r.format == Format::Decabase) {
        EXPECT_EQ(staged("befund_id", "DC-0001"), "1");
        EXPECT_EQ(stagedValue("DC-0001", "Prüfentscheid"), u("geprüft"));
        EXPECT_EQ(stagedValue("DC-0001", "Hersteller"), u("Meßtechnik Grün GmbH"));
        EXPECT_EQ(stagedValue("DC-0002", "Sichtprüfung"), u("Falsch "));
    } else if (r.format == Format::Prokal) {
        EXPECT_EQ(staged("befund_id", "PK-0001"), "3");
        EXPECT_EQ(staged("befund_id", "PK-0002"), "1");
        EXPECT_EQ(stagedValue("PK-0001", "Pruefstatus"), u("außer Toleranz"));
        EXPECT_EQ(stagedValue("PK-0001", "Hersteller"), u("Meßtechnik Grün GmbH"));
        EXPECT_EQ(stagedValue("PK-0002", "Nummer"), u("Sichtprüfung"));
    } else {
        EXPECT_EQ(staged("pruefkatalogtext", "TX-0001"), u("Bügelmessschraube"));
        EXPECT_EQ(staged("befund_id", "TX-0002"), "2");
    }

    press(w->PushButtonPruefen);
    closeResults();
    // The step the lab marked, and the one it did not.
    const char* marks[] = {"X", r.format == Format::TrvXml ? "X" : "-"};
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(
            field("select v.mark from vendrixvorgang v, vendrixdaten d where v.stationkey = 'desk-a' and "
                  "d.stationkey = 'desk-a' and v.data_id = d.data_id and d.pmidentnr = ? and "
                  "v.pruefpos_id = 7",
                  {u(r.idents[i])}),
            marks[i])
            << r.idents[i];

    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    closeResults();

    // Booked as another desk reads the records.
    const int verdicts[2] = {r.format == Format::Prokal ? 3 : 1, r.format == Format::Prokal   ? 1
                                                                 : r.format == Format::TrvXml ? 2
                                                                                              : 1};
    for (int i = 0; i < 2; ++i) {
        const QString ident = u(r.idents[i]);
        SCOPED_TRACE(ident.toStdString());
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {ident});
        ASSERT_NE(g, "<none>") << vtest::texts(responder).join('|').toStdString();
        EXPECT_EQ(field("select a.benennung1 from artikelart a, artikel g where g.artikelart_id = "
                        "a.artikelart_id and g.artikel_id = ?",
                        {g}),
                  u("Bügelmessschraube"));
        EXPECT_EQ(field("select h.benennung1 from hersteller h, artikel g where g.hersteller_id = "
                        "h.hersteller_id and g.artikel_id = ?",
                        {g}),
                  r.format == Format::TrvXml ? u("unbekannt") : u("Meßtechnik Grün GmbH"));
        const QString n =
            field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
        ASSERT_FALSE(n.isEmpty() || n == "<none>");
        EXPECT_EQ(field("select befund_id from vorgang where vorgang_id = ?", {n}),
                  QString::number(verdicts[i]));
        EXPECT_EQ(field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = p.pruefer_id and "
                        "v.vorgang_id = ?",
                        {n}),
                  u("Renée Weiß"));
        EXPECT_EQ(field("select mark from vorgangpos where vorgang_id = ? and pruefpos_id = 7", {n}),
                  marks[i]);
    }
    // The lab's manufacturer and inspector made once, by the names it wrote, and no other.
    const QStringList makers = r.format == Format::TrvXml
                                   ? QStringList{"unbekannt"}
                                   : QStringList{"unbekannt", u("Meßtechnik Grün GmbH")};
    EXPECT_EQ(column("select benennung1 from hersteller order by hersteller_id"), makers);
    EXPECT_EQ(column("select name1 from pruefer where pruefer_id > 0"), QStringList{u("Renée Weiß")});
}

// A Decabase file saved as UTF-8, with and without a mark, that an editor of
// the other code left one byte in, in a line the reader skips: every other
// line stages what the lab wrote, and the gauges are booked so.
class LabFileOfBothCodes : public LabFileEncoding {};

TEST_P(LabFileOfBothCodes, AStrayByteLeavesEveryOtherLineAsTheLabWroteIt) {
    open(file(0));
    const QStringList inWindows1252 = vtest::stagedRows(*db);
    ASSERT_FALSE(inWindows1252.isEmpty()) << vtest::texts(responder).join('|').toStdString();
    const QString folder = testenv::freshDir(QStringLiteral("stray"));
    for (int code : {1, 2}) {
        SCOPED_TRACE(kCodes[code]);
        QByteArray bytes = bytesOf(dataFile(file(code).folder, file(code).name));
        ASSERT_TRUE(bytes.contains("\nFrei1"));
        bytes.replace("\nFrei1", "\nFrei1 \x96 Notiz");
        const QString path = QDir(folder).filePath(QStringLiteral("stray-%1.dat").arg(code));
        {
            QFile out(path);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        responder.shown.clear();
        emit w->menu->UntitledMenu5->aboutToShow();
        responder.queueAnswer(path);
        w->menu->OpenDecabaseDAT->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        closeResults();
        QStringList boxes = vtest::texts(responder);
        boxes.removeAll(QString()); // the file chooser
        EXPECT_EQ(boxes, QStringList());
        EXPECT_EQ(vtest::stagedRows(*db), inWindows1252);
    }
    press(w->PushButtonPruefen);
    closeResults();
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    closeResults();
    for (const char* ident : road().idents) {
        SCOPED_TRACE(ident);
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {u(ident)});
        const QString n =
            field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
        EXPECT_EQ(field("select befund_id from vorgang where vorgang_id = ?", {n}), "1");
        EXPECT_EQ(field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = p.pruefer_id and "
                        "v.vorgang_id = ?",
                        {n}),
                  u("Renée Weiß"));
    }
    EXPECT_EQ(column("select benennung1 from hersteller order by hersteller_id"),
              (QStringList{"unbekannt", u("Meßtechnik Grün GmbH")}));
}

INSTANTIATE_TEST_SUITE_P(AllBackends, LabFileOfBothCodes,
                         ::testing::Combine(::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc,
                                                              BackendKind::Mysql),
                                            ::testing::Values(0), ::testing::Values(1)),
                         [](const auto& info) {
                             const BackendKind kind = std::get<0>(info.param);
                             return std::string(kind == BackendKind::SqliteFile ? "SQLite"
                                                : kind == BackendKind::Odbc     ? "ODBC"
                                                                                : "MySQL");
                         });

INSTANTIATE_TEST_SUITE_P(AllBackends, LabFileEncoding,
                         ::testing::Combine(::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc,
                                                              BackendKind::Mysql),
                                            ::testing::Values(0, 1, 2), ::testing::Values(0, 1, 2)),
                         [](const auto& info) {
                             const BackendKind kind = std::get<0>(info.param);
                             return std::string(kind == BackendKind::SqliteFile ? "SQLite"
                                                : kind == BackendKind::Odbc     ? "ODBC"
                                                                                : "MySQL") +
                                    "_" + kRoads[std::get<1>(info.param)].name + "_" +
                                    kCodes[std::get<2>(info.param)];
                         });

} // namespace
