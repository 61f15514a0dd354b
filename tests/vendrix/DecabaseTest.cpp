#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/PopupMenu.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "core/Backup.h"
#include "core/Log.h"
#include "core/Paths.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/decabase/DecabaseFile.h"
#include "vendrix/decabase/DecabaseStaging.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHelpEvent>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::DecabaseBlock;
using vendrix::DecabaseFile;

namespace {

// Turns UTF-8 text into a QString. QStringLiteral takes a literal only, so the char pointers of
// the case tables have to come through here.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString fixture(const char* name) {
    return vtest::decabaseFixture(name);
}

// A header of eleven lines, then the body lines; joined by `eol`.
QByteArray datFile(const QStringList& body, const char* eol = "\r\n", const QString& clerk = u("Jürgen Weiß"),
                   const QString& pieces = QStringLiteral("3")) {
    QStringList all{QStringLiteral("[HEADER]"),
                    QStringLiteral("Datum:2026-12-01"),
                    QStringLiteral("Bearbeiter:") + clerk,
                    QStringLiteral("Labor:x"),
                    QStringLiteral("KundeNr: K-100"),
                    QStringLiteral("Stueckzahl:  ") + pieces,
                    QStringLiteral("Auftrag:  A-17"),
                    QStringLiteral("8"),
                    QStringLiteral("9"),
                    QStringLiteral("10"),
                    QStringLiteral("11")};
    all += body;
    // Encoded after the joining, so the whole file is CP1252; a test that needs other bytes puts
    // them in with replace on the result. The last line gets a line end too, which one case takes
    // off again with chopped(1).
    return trvdb::toCp1252(all.join(QLatin1String(eol)) + QLatin1String(eol));
}

// `n` blocks of five master-data and five measurement lines (12 lines each).
QStringList blocks(int n, int firstId = 1) {
    QStringList out;
    // Ids run upwards from firstId: blocks(2, 40) gives 40 and 41. Joined bodies need ranges that
    // do not overlap, as a repeated id is refused, unless that refusal is what the test is after.
    for (int i = 0; i < n; ++i) {
        const QString id = QString::number(firstId + i);
        // Five values stand before the measurement marker and four between it and the closing
        // "==", so one block stages nine rows in vendrixdatenpos. Expected counts such as 18 for
        // two blocks, or Blocks * 9, rest on this.
        out << QStringLiteral("[STAMMDATEN (%1)]").arg(id) << QStringLiteral("Identnr=G-%1").arg(id)
            << QStringLiteral("Benennung=Messschieber") << u("Prüfintervall=12")
            << QStringLiteral("Hersteller=M1") << QStringLiteral("Seriennr=S%1").arg(id)
            << QStringLiteral("[MESSDATEN (%1)]").arg(id) << u("Prüfer=Jürgen Weiß")
            << u("Prüfentscheid=i.O.") << QStringLiteral("Datum=2026-11-30")
            << QStringLiteral("Kalnummer=K%1").arg(id) << QStringLiteral("==");
    }
    return out;
}

// What one pass over a file gave. The DecabaseFile is kept beside the results so that a test can
// still ask for the header, or rewind and read again.
struct Parsed {
    bool header = false;
    std::vector<DecabaseBlock> blocks;
    // Set for a broken block. A refused header leaves it false and shows in `header` instead, so a
    // test has to look at both.
    bool error = false;
    QString message;
    DecabaseFile file;
};

// Drives the reader: bytes first, then the header, then block after block until End or Error.
// Blocks are appended to p, so each file needs a fresh Parsed; a second call on the same one would
// mix two files.
void parse(const QByteArray& bytes, Parsed& p) {
    p.file.setBytes(bytes);
    p.header = p.file.readHeader();
    if (!p.header) {
        p.message = p.file.message();
        return;
    }
    // One object serves all the calls and is copied into the list each time. A value carried over
    // from the block before would show in the tests' value counts and lists.
    DecabaseBlock b;
    for (;;) {
        const auto next = p.file.nextBlock(b);
        if (next == DecabaseFile::Next::Block) {
            p.blocks.push_back(b);
            continue;
        }
        // End and Error both leave the loop, and Error alone marks the file as broken. Blocks read
        // before the error stay in p.blocks.
        p.error = next == DecabaseFile::Next::Error;
        p.message = p.file.message();
        break;
    }
}

// Writes a block's values as one line to compare: the section's first letter, the number in the
// load, the name and the value, as in "S:0[A|1]" for master data and "M:7[C|2=3]" for
// measurements.
QString pairs(const DecabaseBlock& b) {
    QStringList out;
    // Name and value go into a single arg() call, which fills both places in one pass, so a
    // percent sign in a name is not taken for the value's place.
    for (const auto& v : b.values)
        out << QStringLiteral("%1:%2[%3|%4]").arg(v.section().left(1)).arg(v.datapos).arg(v.name, v.value);
    return out.join(' ');
}

// The file format: line ends, code page, letter case, sections and values.
TEST(DecabaseFileFormat, LineEndsOfEveryKindGiveTheSameHeaderAndBlocks) {
    const QStringList body = blocks(2);
    // Built with LF and then changed in two places, so that CR, LF and CRLF all occur in one file.
    // CRLF has to count as one line end; taken as two it would put an empty line after the line.
    QByteArray mixed = datFile(body, "\n");
    mixed.replace("==\n", "==\r"); // CR alone after each block end
    mixed.replace("Hersteller=M1\n", "Hersteller=M1\r\n");
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, QByteArray>>{
             {"CR", datFile(body, "\r")},
             {"LF", datFile(body, "\n")},
             {"CRLF", datFile(body, "\r\n")},
             {"mixed", mixed},
             {"no end at the last line", datFile(body, "\n").chopped(1)}}) {
        Parsed p;
        parse(bytes, p);
        ASSERT_TRUE(p.header) << name;
        EXPECT_FALSE(p.error) << name << p.message.toStdString();
        EXPECT_EQ(p.file.header().bearbeiter, u("Jürgen Weiß")) << name;
        EXPECT_EQ(p.file.header().auftragnr, "A-17") << name;
        // An ASSERT, because blocks[1] below would reach past the end of the vector if a block
        // were missing.
        ASSERT_EQ(p.blocks.size(), 2u) << name;
        EXPECT_EQ(p.blocks[1].id, 2) << name;
        EXPECT_EQ(p.blocks[1].values.size(), 9u) << name;
        EXPECT_EQ(p.blocks[1].first(false, u("Prüfer")), u("Jürgen Weiß")) << name;
        EXPECT_EQ(p.blocks[1].first(false, QStringLiteral("Kalnummer")), "K2") << name;
    }
}

// Nearly each line of this file is a trap. Numbers start at 0 with the line after the first
// block's marker; a measurement marker and a closing line take one too, a master-data marker and a
// plain line between blocks do not. So block 5 has its values at 0, 1, 5, 7 and 8, its "==" is 9,
// the next measurement marker 10, and E gets 11.
TEST(DecabaseFileFormat, SectionsValuesAndNumbersAsTheFileHasThem) {
    Parsed p;
    // Letter case, words after the bracket and blanks round the id do not spoil a marker. The
    // lines before the first block, "[sonstiges]" among them, are passed over.
    parse(datFile({"vorher ignoriert",
                   "[sonstiges]",
                   "[stammdaten (5)] rest",
                   "A=1",
                   "B = x 'c",
                   "'ganz Kommentar",
                   "ohne Gleich",
                   "[PMTYPEN]",
                   "== kein Ende=ja",
                   "[messDATEN (9)]",
                   "C=2=3",
                   "D=",
                   "==",
                   "zwischen",
                   "[STAMMDATEN ( 6 )]",
                   "[MESSDATEN (6)]",
                   "E=1",
                   "=== ende",
                   "[pmtypen]",
                   "[STAMMDATEN (8)]",
                   "F=nie"}),
          p);
    ASSERT_TRUE(p.header);
    ASSERT_FALSE(p.error) << p.message.toStdString();
    // Two and not three: "[pmtypen]" outside a block ends the reading, so the block with id 8
    // behind it is not given.
    ASSERT_EQ(p.blocks.size(), 2u);
    EXPECT_EQ(p.blocks[0].id, 5);
    // A block's line is that of its master-data marker. Two body lines stand before it, hence 12 +
    // 2.
    EXPECT_EQ(p.blocks[0].line, 14);
    // Cut at the apostrophe, the name by the rule for keys, the value as written; lines without '=' keep
    // their number;
    // "[PMTYPEN]" and "==" inside the master data are data; the measurement
    // marker's id is not read.
    EXPECT_EQ(pairs(p.blocks[0]), "S:0[A|1] S:1[B| x ] S:5[|= kein Ende=ja] M:7[C|2=3] M:8[D|]")
        << pairs(p.blocks[0]).toStdString();
    // "=== ende" closed this block: in the measurement data a line that begins with "==" is the
    // end. In the master data of block 5 the same beginning gave a value with an empty name.
    EXPECT_EQ(p.blocks[1].id, 6);
    EXPECT_EQ(pairs(p.blocks[1]), "M:11[E|1]");
    // A name is found by the one rule for a lab's keys.
    EXPECT_EQ(p.blocks[0].first(true, QStringLiteral("a")), "1");
    // The name asked for is cleaned like the name in the file, so the tab and the no-break space
    // fall away. The value keeps its blanks.
    EXPECT_EQ(p.blocks[0].first(true, u("\tB\u00a0")), " x ");
    // The flag picks the section, true for the master data. A stands there and not among the
    // measurements, and a name not found gives an empty text.
    EXPECT_EQ(p.blocks[0].first(false, QStringLiteral("A")), "");
}

// A line between blocks belongs to none, but one that names a watched key
// (a block cut short) keeps the next block's row from a booking, and after
// the last block that block's row; numbered in the load's order. Lines after
// "[PMTYPEN]" are no block's.
TEST(DecabaseFileFormat, AWatchedKeyOutsideTheBlocksIsNotDropped) {
    // Three watched keys in spellings that a strict name=value reading would miss: a star in
    // front, a colon for the equals sign, and capitals with no sign at all.
    const QString verdict = u("*Prüfentscheid=n.i.O."), inspector = u("Prüfer: Renée"),
                  date = u("DATUM 1.12.");
    const QStringList one{"[STAMMDATEN (1)]", "A=1", "[MESSDATEN (1)]", "==", verdict, "zwischen"};
    const QStringList two{"[STAMMDATEN (2)]", "[MESSDATEN (2)]", "=="};
    const struct {
        const char* name;
        QStringList body;
        QList<QList<int>> unread; // lines named, by block
        QList<int> datapos;       // the lines' numbers in the load, all blocks
    } cases[] = {
        {"between blocks", one + two + QStringList{"[PMTYPEN]"}, {{}, {16}}, {3}},
        {"after the last block",
         one + two + QStringList{inspector, "x", date, "[PMTYPEN]", verdict},
         {{}, {16, 21, 23}},
         {3, 6, 7}},
        {"at the file's end without its closing line", one + two + QStringList{date}, {{}, {16, 21}}, {3, 6}},
        {"after the only block",
         QStringList{"[STAMMDATEN (1)]", "[MESSDATEN (1)]", "==", verdict},
         {{15}},
         {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Parsed p;
        parse(datFile(c.body), p);
        ASSERT_TRUE(p.header);
        ASSERT_FALSE(p.error) << p.message.toStdString();
        // The outer list has one entry per block, an empty one where no line is expected, so its
        // size is also the number of blocks.
        ASSERT_EQ(p.blocks.size(), std::size_t(c.unread.size()));
        QList<int> datapos;
        for (std::size_t b = 0; b < p.blocks.size(); ++b) {
            QList<int> lines;
            for (const auto& line : p.blocks[b].unread) {
                lines << line.line;
                datapos << line.datapos;
                EXPECT_EQ(line.text, c.body.value(line.line - 12));
            }
            EXPECT_EQ(lines, c.unread[qsizetype(b)]) << b;
        }
        EXPECT_EQ(datapos, c.datapos);
        // Read again, the same.
        p.file.rewind();
        // After the rewind nextBlock goes straight to the first block, without a new readHeader.
        // Lines left over from the first pass would show as a longer `unread`.
        DecabaseBlock again;
        for (std::size_t b = 0; b < p.blocks.size(); ++b) {
            ASSERT_EQ(p.file.nextBlock(again), DecabaseFile::Next::Block);
            EXPECT_EQ(again.unread.size(), p.blocks[b].unread.size());
        }
        EXPECT_EQ(p.file.nextBlock(again), DecabaseFile::Next::End);
    }
}

// The piece count is the whole number at the front of the text: "12abc" gives 12 and "4.7" gives
// 4. Without one it is 0 and the file is still accepted.
TEST(DecabaseFileFormat, TheHeaderValuesAndThePieceCount) {
    struct Case {
        const char* pieces;
        int menge;
    } cases[] = {{"12 Stück", 12}, {"12abc", 12}, {"abc", 0}, {"", 0}, {"4.7", 4}};
    for (const Case& c : cases) {
        Parsed p;
        parse(datFile({}, "\n", u("Jürgen Weiß"), u(c.pieces)), p);
        ASSERT_TRUE(p.header);
        EXPECT_EQ(p.file.header().menge, c.menge) << c.pieces;
    }
    Parsed p;
    // A header that simply stops at the file's end is accepted, and the lines it lacks give empty
    // values and 0. "Dat" has no colon and so no value. The first line passes in small letters.
    parse(trvdb::toCp1252(u("[header]\nDat\nBearbeiter:Prüfer Ö\n\nKundeNr: k-100")), p);
    ASSERT_TRUE(p.header) << p.message.toStdString();
    const auto& h = p.file.header();
    EXPECT_EQ(h.datum, "");
    EXPECT_EQ(h.bearbeiter, u("Prüfer Ö"));
    EXPECT_EQ(h.kundennr, "k-100");
    EXPECT_EQ(h.menge, 0);
    EXPECT_EQ(h.auftragnr, "");
    EXPECT_TRUE(p.blocks.empty());
}

// `header` tells the two kinds of refusal apart: false when readHeader says no, true when the
// header passed and a block failed. The message is searched for a part, so it may hold more than
// the words given.
TEST(DecabaseFileFormat, BadFilesAreRefusedNamingTheLine) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool header;
        const char* message;
    };
    const Case cases[] = {
        {"empty", QByteArray(), false, "Dies ist keine gültige Transferdatei"},
        {"first line", QByteArray("[HEADER] 1\nx\n"), false, "Dies ist keine gültige Transferdatei\nZeile 1"},
        {"truncated header", QByteArray("[HEADER]\nDatum:1\nx\n[STAMMDATEN (1)]\nA=1\n"), false, "Zeile 4 "},
        {"no measurement marker",
         datFile({"[STAMMDATEN (1)]", "A=1", "[STAMMDATEN (2)]", "[MESSDATEN (2)]", "=="}), true,
         "Zeile 14: dem Block aus Zeile 12 fehlt die Zeile „[MESSDATEN (“"},
        {"no end line", datFile({"[STAMMDATEN (1)]", "[MESSDATEN (1)]", "A=1", "[stammdaten (2)]", "=="}),
         true, "Zeile 15: dem Block aus Zeile 12 fehlt die Zeile „==“"},
        {"second measurement marker",
         datFile({"[STAMMDATEN (1)]", "[MESSDATEN (1)]", "A=1", "[MESSDATEN (1)]", "B=2", "=="}), true,
         "Zeile 15: dem Block aus Zeile 12 fehlt die Zeile „==“"},
        {"repeated id", datFile(blocks(1, 4) + blocks(1, 4)), true,
         "Zeile 24: die Nummer 4 hatte schon der Block in Zeile 12"},
        {"id not a number", datFile({"[STAMMDATEN (1a)]", "[MESSDATEN (1)]", "=="}), true,
         "Zeile 12: die Nummer"},
        {"no closing bracket", datFile({"[STAMMDATEN (1", "[MESSDATEN (1)]", "=="}), true,
         "Zeile 12: die Nummer"},
        {"id too large", datFile({"[STAMMDATEN (3000000000)]", "[MESSDATEN (3000000000)]", "=="}), true,
         "Zeile 12: die Nummer des Blocks ist zu groß"},
        {"cut off", datFile({"[STAMMDATEN (1)]", "A=1", "[MESSDATEN (1)]", "B=2"}), true,
         "Die Datei endet in Zeile 15 mitten im Block aus Zeile 12"},
    };
    for (const Case& c : cases) {
        Parsed p;
        parse(c.bytes, p);
        EXPECT_EQ(p.header, c.header) << c.what;
        // Looked at only after a good header; with a refused one parse tries no block and `error`
        // stays false.
        if (c.header) {
            EXPECT_TRUE(p.error) << c.what;
        }
        EXPECT_TRUE(p.message.contains(u(c.message))) << c.what << ": " << p.message.toStdString();
    }
}

// A file larger than the limit is refused before it is read, naming the
// limit; one of the limit's size is read. A value no column holds names its line.
TEST(DecabaseFileFormat, TheSizeLimitAndTheColumnsWidth) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.dat"));
    // The limits are taken from this file's real size, so "one byte over" and "at the limit" stay
    // exact if datFile changes.
    const QByteArray body = datFile(blocks(1, 1));
    struct Case {
        const char* what;
        qint64 limit;
        bool read;
        const char* message;
    } cases[] = {
        {"one byte over", body.size() - 1, false, "ist größer als %1 Bytes und wird nicht eingelesen."},
        {"at the limit", body.size(), true, ""},
        {"the default", DecabaseFile::DefaultMaxBytes, true, ""},
    };
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DecabaseFile file;
        // Has to be set before load, which is where the size is judged. A refused load has its
        // message at once, without readHeader.
        file.maxBytes = c.limit;
        EXPECT_EQ(file.load(path), c.read);
        // The two halves are filled in separately and then joined, so nothing in the path can be
        // taken for the place of the number.
        if (!c.read)
            EXPECT_EQ(file.message(), u("Die Datei „%1“ ").arg(path) + u(c.message).arg(c.limit));
        else
            EXPECT_TRUE(file.readHeader()) << file.message().toStdString();
    }
    EXPECT_EQ(DecabaseFile::DefaultMaxBytes, 50LL * 1024 * 1024);
    {
        DecabaseFile file;
        // A limit of exactly 1 MB is told in MB, while the odd one above is told in bytes. The
        // file is one byte over, and its content does not matter since it is refused unread.
        file.maxBytes = 1024 * 1024;
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1024 * 1024 + 1, 'x'));
        f.close();
        EXPECT_FALSE(file.load(path));
        EXPECT_TRUE(file.message().endsWith(u("ist größer als 1 MB und wird nicht eingelesen.")))
            << file.message().toStdString();
    }

    Parsed tooLong;
    parse(datFile({"[STAMMDATEN (1)]", "A=" + QString(65536, QLatin1Char('v')), "[MESSDATEN (1)]", "=="}),
          tooLong);
    EXPECT_TRUE(tooLong.error);
    EXPECT_EQ(tooLong.message, u("Zeile 13: der Text ist länger als 65535 Zeichen."));
    Parsed fits;
    parse(datFile({"[STAMMDATEN (1)]", "A=" + QString(65535, QLatin1Char('v')), "[MESSDATEN (1)]", "=="}),
          fits);
    EXPECT_FALSE(fits.error) << fits.message.toStdString();
    ASSERT_EQ(fits.blocks.size(), 1u);
    EXPECT_EQ(fits.blocks[0].first(true, QStringLiteral("A")).size(), 65535);
}

// The load, on every back-end: the fixture file from the opener to the staged rows.
class DecabaseLoad : public ::testing::TestWithParam<BackendKind> {
  protected:
    // The preset customer number is in small letters while the built files say K-100, so a load
    // that passes here also shows that letter case does not count.
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        App.customerid = QStringLiteral("k-100");
        // "unbekannt" is entered for import type 2 only. A Decabase load looks under type 1, so
        // the fixture's third gauge has to end with befund_id 0 and not 2.
        for (const auto& [text, imptype, xlation] :
             {std::tuple{"i.O.", 1, 1}, std::tuple{"n.i.O.", 1, 3}, std::tuple{"unbekannt", 2, 2}})
            db->exec(
                "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, ?, 0, ?)",
                {u(text), imptype, xlation});
        // Another desk's staged row, which no load of ours touches.
        db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values (1, 'FREMD', 'desk-b')");
        db->exec("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey)"
                 " values (0, 1, 'Identnr', 'FREMD', 'STAMMDATEN', 'desk-b')");
    }
    void TearDown() override {
        // Closed before the database goes, so that the dialog of one test does not stay open into
        // the next.
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        db.reset();
    }
    // Opens the file and lets the jobs finish. True says that the header was accepted and a job
    // begun, not that rows were staged: a broken body gives true as well and tells its refusal
    // through the responder.
    bool load(const QString& file) {
        const bool started = vendrix::OpenDecabaseDATDrop(file);
        EXPECT_TRUE(controls::waitForAllJobs());
        return started;
    }
    // Gives each row as its cells joined by '|', with columns counted from 1. A nil cursor gives
    // the same empty list as a query without rows, so compare with a filled list where the
    // difference matters.
    QStringList rows(const QString& sql) {
        QStringList out;
        auto c = db->direct();
        for (auto cur = c->query(sql); !cur.isNil() && !cur.eof(); cur.moveNext()) {
            QStringList cells;
            for (int i = 1; i <= cur.fieldCount(); ++i)
                cells << cur.text(i);
            out << cells.join('|');
        }
        return out;
    }
    // The order by is needed here and in values(): without it each back-end may give the rows in
    // its own order, and whole lists could not be compared.
    QStringList staged() {
        return rows(
            "select data_id, pmidentnr, pmtyp_id, pruefkatalog_id, pruefkatalogtext, intervall, pruefertext,"
            " befund_id, auftrag from vendrixdaten where stationkey = 'desk-a' order by data_id");
    }
    QStringList values() {
        return rows("select datapos_id, data_id, benennung, wert, sektion from vendrixdatenpos"
                    " where stationkey = 'desk-a' order by datapos_id");
    }

    // Declared before `scope`, which is given its address: members are destroyed in reverse order,
    // so the responder outlives the pointer to it.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

TEST_P(DecabaseLoad, TheFixtureFileIsStagedWithItsCompletedColumns) {
    ASSERT_TRUE(load(fixture("three.dat")));
    // The format of the staged rows: 1 for a Decabase file, 3 after a TRVXML one. It has to agree
    // with the rows, as the check and the transfer work on them later.
    EXPECT_EQ(App.importfiletype, 1);
    EXPECT_EQ(App.fitem, fixture("three.dat"));
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_FALSE(vendrix::Status4::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
    // Type and interval from "Benennung" as a gauge type, the catalogue as an
    // external one of import type 1; a verdict without translation is 0. The
    // load's check gives a row without any interval the usual 12 months.
    EXPECT_EQ(staged(), (QStringList{u("1|DB-001|1|0|Messschieber|12|Jürgen Weiß|1|A-2026-17"),
                                     u("2|DB-002|0|5|Bügel|12|Anna|3|A-2026-17"),
                                     u("5|DB-005|2|0|Bügelmessschraube|24||0|A-2026-17")}))
        << staged().join('\n').toStdString();
    // The gaps in the numbers are lines without a value: 4, 12 and 18 are measurement markers, 9
    // and 15 closing lines. Blanks round a value are kept here, as in " Anna ", while pruefertext
    // in vendrixdaten has "Anna".
    EXPECT_EQ(values(),
              (QStringList{"0|1|Identnr|DB-001|STAMMDATEN", "1|1|Benennung|Messschieber|STAMMDATEN",
                           u("2|1|Prüfintervall|12|STAMMDATEN"), "3|1|Hersteller|M1|STAMMDATEN",
                           u("5|1|Prüfer|Jürgen Weiß|MESSDATEN"), u("6|1|Prüfentscheid|i.O.|MESSDATEN"),
                           "7|1|Datum|2026-11-30|MESSDATEN", "8|1|Bemerkung| gut |MESSDATEN",
                           "10|2|Identnr|DB-002|STAMMDATEN", u("11|2|Benennung|Bügel|STAMMDATEN"),
                           u("13|2|Prüfer| Anna |MESSDATEN"), u("14|2|Prüfentscheid|n.i.O.|MESSDATEN"),
                           "16|5|Identnr|DB-005|STAMMDATEN", u("17|5|Benennung|Bügelmessschraube|STAMMDATEN"),
                           u("19|5|Prüfentscheid|unbekannt|MESSDATEN")}))
        << values().join('\n').toStdString();
    // The staged values are found again by name with their umlauts.
    EXPECT_EQ(
        db->field("select wert from vendrixdatenpos where benennung = ? and data_id = 1", {u("Prüfer")}),
        u("Jürgen Weiß"));
    EXPECT_EQ(rows("select pmidentnr from vendrixdaten where stationkey = 'desk-b'"), QStringList{"FREMD"});
    EXPECT_EQ(db->field("select count(*) from vendrixdatenpos where stationkey = 'desk-b'"), "1");
}

TEST_P(DecabaseLoad, ASecondLoadReplacesOnlyThisDesksRows) {
    ASSERT_TRUE(load(fixture("three.dat")));
    // Both desks get an entry with the same data_id. After the next load ours is gone together
    // with the row it belonged to and the other one is still there, which shows that the deletion
    // goes by station and not by id alone.
    db->exec("insert into vendrixvorgang (data_id, pruefpos_id, stationkey) values (1, 1, 'desk-a')");
    db->exec("insert into vendrixvorgang (data_id, pruefpos_id, stationkey) values (1, 1, 'desk-b')");
    QTemporaryDir dir;
    const QString path = dir.filePath("two.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The ids 40 and 41 differ from the fixture's 1, 2 and 5, so a row left over from the first
    // load would show in the list.
    f.write(datFile(blocks(2, 40), "\n"));
    f.close();
    ASSERT_TRUE(load(path));
    EXPECT_EQ(rows("select data_id from vendrixdaten where stationkey = 'desk-a' order by data_id"),
              (QStringList{"40", "41"}));
    EXPECT_EQ(db->field("select count(*) from vendrixdatenpos where stationkey = 'desk-a'"), "18");
    EXPECT_EQ(db->field("select count(*) from vendrixvorgang where stationkey = 'desk-a'"), "0");
    EXPECT_EQ(db->field("select count(*) from vendrixvorgang where stationkey = 'desk-b'"), "1");
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-b'"), "1");
}

// Every bad file leaves the last load's rows as they were, with a message naming why.
TEST_P(DecabaseLoad, BadFilesLeaveTheStagedRowsAsTheyWere) {
    ASSERT_TRUE(load(fixture("three.dat")));
    // Kept as whole lists and not as counts, so a load that changed a single cell would be found
    // too.
    const QStringList before = staged();
    const QStringList beforeValues = values();
    QTemporaryDir dir;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool started; // the header passed and the loader refused the body
        const char* message;
    };
    const Case cases[] = {
        {"empty.dat", QByteArray(), false, "ist leer"},
        {"noheader.dat", QByteArray("HEADER\n"), false, "Dies ist keine gültige Transferdatei"},
        {"customer.dat", datFile({}).replace("K-100", "K-999"), false,
         "Die Kundennummer stimmt mit der voreingestellten nicht überein."},
        {"swallow.dat", datFile(blocks(1) + QStringList{"[STAMMDATEN (2)]", "A=1"} + blocks(1, 3)), true,
         "Zeile 26: dem Block aus Zeile 24 fehlt"},
        {"repeat.dat", datFile(blocks(2, 7) + blocks(1, 7)), true, "die Nummer 7 hatte schon"},
        {"cut.dat", datFile(blocks(1) + QStringList{"[STAMMDATEN (2)]", "A=1"}), true, "mitten im Block"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QLatin1String(c.name));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        // Cleared for each file, so that the message looked for comes from this load and not from
        // the one before.
        responder.shown.clear();
        EXPECT_EQ(load(path), c.started) << c.name;
        const QString shown = vtest::texts(responder).join('|');
        EXPECT_TRUE(shown.contains(u(c.message))) << c.name << ": " << shown.toStdString();
        EXPECT_EQ(staged(), before) << c.name;
        EXPECT_EQ(values(), beforeValues) << c.name;
        EXPECT_EQ(App.jobsRunning, 0) << c.name;
        EXPECT_FALSE(vendrix::Status1::isOpen()) << c.name;
    }
    responder.shown.clear();
    EXPECT_FALSE(load(dir.filePath("missing.dat")));
    EXPECT_TRUE(vtest::texts(responder).join('|').contains(u("ist nicht vorhanden")))
        << vtest::texts(responder).join('|').toStdString();
    // A directory does exist, so it gets past the test for a missing file and fails at the
    // reading, with other words.
    EXPECT_FALSE(load(dir.path()));
    EXPECT_TRUE(vtest::texts(responder).join('|').contains(u("kann nicht gelesen werden")));
    EXPECT_EQ(staged(), before);
}

// The header's customer number by the rule for a lab's keys, as Prokal's:
// white space of any kind after it and letter case aside.
TEST_P(DecabaseLoad, ACustomerNumberWithWhiteSpaceAfterItIsThePresetOne) {
    QTemporaryDir dir;
    int n = 0;
    // Tab, no-break space and byte-order mark. The bytes go in after datFile has encoded the text,
    // so the last two are UTF-8 sequences in a file that is otherwise CP1252.
    for (const char* spelt : {"KundeNr: K-100 \t", "KundeNr: K-100\xC2\xA0", "KundeNr: K-100\xEF\xBB\xBF"}) {
        SCOPED_TRACE(spelt);
        const QString path = dir.filePath(QStringLiteral("customer%1.dat").arg(++n));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Each round has ids of its own, 10 to 12, 20 to 22 and 30 to 32, so the rows found
        // afterwards can only come from this load.
        f.write(datFile(blocks(3, 10 * n)).replace("KundeNr: K-100", spelt));
        f.close();
        responder.shown.clear();
        EXPECT_TRUE(load(path));
        EXPECT_FALSE(vtest::texts(responder).join('|').contains(u("Kundennummer")))
            << vtest::texts(responder).join('|').toStdString();
        EXPECT_EQ(
            rows("select data_id from vendrixdaten where stationkey = 'desk-a' order by data_id"),
            (QStringList{QString::number(10 * n), QString::number(10 * n + 1), QString::number(10 * n + 2)}));
    }
}

// A load begun inside a turn of the loop of a caller that holds a group (a
// job started in another job's turn) cannot run inside that group: it waits
// for the group's end and then loads, so the holder's commit keeps only its
// own row and the load is not refused.
TEST_P(DecabaseLoad, ALoadBegunInsideATurnOfAnotherCallersGroupRunsOnceItHasEnded) {
    ASSERT_TRUE(load(fixture("three.dat")));
    const QStringList before = vtest::stagedRows(*db);
    ASSERT_FALSE(before.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.filePath("two.dat");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(datFile(blocks(2, 40), "\n", u("x"), QStringLiteral("2")));
    f.close();
    responder.shown.clear();
    // Becomes true while the other caller still holds its group: the opener accepts the file and
    // it is the job that waits. So the rows are looked at only after waitForAllJobs.
    bool started = false;
    EXPECT_TRUE(
        vtest::insideATurnOfAnotherCallersGroup([&] { started = vendrix::OpenDecabaseDATDrop(path); }));
    EXPECT_TRUE(started);
    EXPECT_TRUE(controls::waitForAllJobs());
    EXPECT_FALSE(vtest::texts(responder).join('|').contains(vtest::busyWords()))
        << vtest::texts(responder).join('|').toStdString();
    // Another desk's reads.
    EXPECT_EQ(db->field("select count(*) from merkmale where merkmal_id = 77"), "1");
    EXPECT_NE(vtest::stagedRows(*db), before);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pmidentnr = 'G-40'"), "1");
}

// The program's end asked for during a load (a TERM, the window's close):
// the load stops at its next safe point, says so in the log and in no box;
// the staged rows are the last load's or this one's, whole.
TEST_P(DecabaseLoad, TheProgramsEndStopsALoadAtItsNextSafePoint) {
    QTemporaryDir dir;
    constexpr int Blocks = 1500;
    const QString big = dir.filePath("big.dat");
    QFile f(big);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The piece count is the true one; a wrong one brings a notice, and this test wants no box
    // after a stop.
    f.write(datFile(blocks(Blocks, 100), "\n", u("x"), QString::number(Blocks)));
    f.close();
    // What may stand after the stop. Before the file is read it must be the last load's rows; once
    // the check runs the new rows are already in, so it must be this one's. For the moments
    // between, the speed of the machine decides.
    enum class Stands { Last, Either, This };
    // When the end is asked: -1 before the job's first turn, -2 once the
    // check's waiting window shows, else that many ms into the load.
    const struct {
        const char* moment;
        int at;
        Stands stands;
    } cases[] = {
        {"before the file is read", -1, Stands::Last},
        {"10 ms in", 10, Stands::Either},
        {"80 ms in", 80, Stands::Either},
        {"300 ms in", 300, Stands::Either},
        {"while the rows are checked", -2, Stands::This},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.moment);
        ASSERT_TRUE(load(fixture("three.dat")));
        const QStringList last = staged();
        const QStringList lastValues = values();
        // Log and messages are emptied after the fixture load, so a stop line or a box found later
        // belongs to the large file.
        QFile::remove(logFilePath());
        responder.shown.clear();
        QTimer ask;
        QElapsedTimer since;
        // Polled every millisecond in the turns the job leaves to the event loop. An early return
        // means that the moment has not come; after asking, the timer is stopped, so the end is
        // asked for once.
        QObject::connect(&ask, &QTimer::timeout, [&] {
            if (c.at == -2 ? !vendrix::Status4::isOpen() : since.elapsed() < c.at) return;
            vendrix::askJobsToStop();
            ask.stop();
        });
        since.start();
        ASSERT_TRUE(vendrix::OpenDecabaseDATDrop(big));
        // For -1 the request is made before the loop turns at all, so the job finds it on its
        // first turn. A timer could not be that early.
        if (c.at == -1)
            vendrix::askJobsToStop();
        else
            ask.start(1);
        EXPECT_TRUE(controls::waitForAllJobs());
        ask.stop();
        // Takes the request back, since the fixture load of the next round has to run to its end.
        vendrix::askJobsToStop(false);
        QFile told(logFilePath());
        // No log file counts as not stopped: it was removed above, and only a stop is looked for
        // in it.
        const bool stopped = told.open(QIODevice::ReadOnly) &&
                             told.readAll().contains("LoadXferdata: stopped for the program's end");
        EXPECT_TRUE(stopped || c.stands == Stands::Either) << "the load was not stopped";
        const int rowsNow =
            db->field("select count(*) from vendrixdaten where stationkey = 'desk-a'").toInt();
        const int valuesNow =
            db->field("select count(*) from vendrixdatenpos where stationkey = 'desk-a'").toInt();
        // The last load is compared cell by cell, the large one by its counts, 1500 rows and 13500
        // values. A state that is neither would be a group written in part.
        const bool lastStands = staged() == last && values() == lastValues;
        const bool thisStands = rowsNow == Blocks && valuesNow == Blocks * 9;
        if (c.stands == Stands::Last) {
            EXPECT_TRUE(lastStands) << rowsNow;
        }
        if (c.stands == Stands::This) {
            EXPECT_TRUE(thisStands) << rowsNow << " " << valuesNow;
        }
        EXPECT_TRUE(lastStands || thisStands) << rowsNow << " " << valuesNow;
        // Not stopped: the load was done before the moment came.
        if (!stopped) {
            EXPECT_TRUE(thisStands);
        } else {
            // No box of the stop's own (the list's, which this fixture has no window for, aside).
            QStringList told = vtest::texts(responder);
            told.removeAll(
                u("DEBUG Loadlistboxmessdaten: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
            EXPECT_TRUE(told.isEmpty()) << told.join('|').toStdString();
        }
        EXPECT_EQ(App.jobsRunning, 0);
        EXPECT_FALSE(vendrix::Status1::isOpen());
        EXPECT_FALSE(vendrix::Status4::isOpen());
        // Closed in each round, so that a dialog from a finished check is not still open when the
        // next load begins.
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    }
}

// The TEST_P bodies above run only through an instantiation, which gives GetParam() its back-end.
VENDRIX_ON_ALL_BACKENDS(DecabaseLoad);

// Without a back-end of its own: the rules around the load.
class DecabaseRules : public ::testing::Test {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        ASSERT_EQ(db->connect(), 0);
        App.customerid = QStringLiteral("K-100");
    }
    void TearDown() override {
        if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
        db.reset();
    }
    // Writes into the test's own directory, over an older file of the same name. The file closes
    // as f goes out of scope, so its bytes are written out when the caller gets the path.
    QString write(const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A table name cannot be bound as a parameter, so it is set into the text; the callers pass
    // fixed names. Only this desk's rows are counted.
    int count(const char* table) {
        return db
            ->field(QStringLiteral("select count(*) from %1 where stationkey = 'desk-a'")
                        .arg(QLatin1String(table)))
            .toInt();
    }

    QTemporaryDir dir;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

TEST_F(DecabaseRules, TheCustomerNumberIsTestedUnlessInExpertMode) {
    const QString other = write("other.dat", datFile(blocks(1)).replace("K-100", "K-7"));
    EXPECT_FALSE(vendrix::OpenDecabaseDATDrop(other));
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_TRUE(responder.shown[0].caution);
    EXPECT_EQ(responder.shown[0].buttons, QStringList{"OK"});
    // A refused file is still noted in fitem, although nothing of it is staged.
    EXPECT_EQ(App.fitem, other);
    EXPECT_EQ(count("vendrixdaten"), 0);
    // The same file with the same preset number now loads: expert mode leaves out the comparison.
    App.expertmode = true;
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(other));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(count("vendrixdaten"), 1);
    // Letter case and white space around it do not count, as in a Prokal file; another sign does.
    App.expertmode = false;
    App.customerid = QStringLiteral("k-7");
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(other));
    ASSERT_TRUE(controls::waitForAllJobs());
    App.customerid = QStringLiteral("k-7 ");
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(other));
    ASSERT_TRUE(controls::waitForAllJobs());
    // "k-70" begins with "k-7", so this refusal shows that the numbers are compared whole and not
    // by their beginning.
    App.customerid = QStringLiteral("k-70");
    responder.shown.clear();
    EXPECT_FALSE(vendrix::OpenDecabaseDATDrop(other));
    EXPECT_EQ(responder.shown.size(), 1u);
    // An empty path starts nothing, and it also clears the file name noted before.
    EXPECT_FALSE(vendrix::OpenDecabaseDATDrop(QString()));
    EXPECT_TRUE(App.fitem.isEmpty());
}

// A load counts as running from the open on, before the event loop has turned once: Status1 is up,
// and the drop and the menu command are both refused, which makes the two equal messages. The
// first load goes on and stages its three rows.
TEST_F(DecabaseRules, ASecondOpenWhileALoadRunsIsRefused) {
    const QString path = write("a.dat", datFile(blocks(3)));
    ASSERT_TRUE(vendrix::OpenDecabaseDATDrop(path));
    EXPECT_TRUE(vendrix::Status1::isOpen());
    EXPECT_FALSE(vendrix::OpenDecabaseDATDrop(path));
    vendrix::OpenDecabaseDAT();
    EXPECT_EQ(
        vtest::texts(responder),
        QStringList(2, u("Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist.")));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(count("vendrixdaten"), 3);
    EXPECT_EQ(App.jobsRunning, 0);
}

// 0 pieces, more blocks than pieces, and more than the 1,001 ids an old list held.
TEST_F(DecabaseRules, EdgeSizesLoadWithTheirPieceCountSaid) {
    struct Case {
        const char* pieces;
        int blocks;
    } cases[] = {{"0", 2}, {"3", 5}, {"1002", 1002}, {"10000", 10000}};
    for (const Case& c : cases) {
        responder.shown.clear();
        // Ids start at 1, so the row whose data_id equals the number of blocks is the last one. It
        // is looked up below because a loop that ends one too early would miss just that row.
        const QString path =
            write("edge.dat", datFile(blocks(c.blocks), "\n", u("x"), QLatin1String(c.pieces)));
        ASSERT_TRUE(vendrix::OpenDecabaseDATDrop(path)) << c.pieces;
        ASSERT_TRUE(controls::waitForAllJobs());
        EXPECT_EQ(count("vendrixdaten"), c.blocks) << c.pieces;
        EXPECT_EQ(count("vendrixdatenpos"), c.blocks * 9) << c.pieces;
        // Every row completed, the last one too; "i.O." as a new database translates it.
        EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where data_id = ? and stationkey = 'desk-a'",
                            {c.blocks}),
                  QStringLiteral("G-%1").arg(c.blocks))
            << c.pieces;
        EXPECT_EQ(
            db->field("select count(*) from vendrixdaten where pmtyp_id = 1 and intervall = 12 and befund_id"
                      " = 1 and auftrag = 'A-17'"),
            QString::number(c.blocks));
        // The notice comes where the two numbers differ, as for "0" with 2 blocks and "3" with 5,
        // and not for 1002 with 1002. It refuses nothing: all the blocks are staged either way.
        const QString said = u("Die Transferdatei nennt %1 Prüfmittel, eingelesen wurden %2.")
                                 .arg(QLatin1String(c.pieces))
                                 .arg(c.blocks);
        EXPECT_EQ(vtest::texts(responder).contains(said),
                  QLatin1String(c.pieces) != QString::number(c.blocks))
            << vtest::texts(responder).join('|').toStdString();
    }
}

// The translation file of the transfer format.
TEST_F(DecabaseRules, TheTranslationFileFillsItsTable) {
    // Names the file as well: DCBLoadXferPrefs is given the directory and reads decabase4.xlate in
    // it.
    App.xfername = QStringLiteral("decabase4");
    auto rows = [&] {
        QStringList out;
        auto c = db->direct();
        for (auto cur = c->query("select pruefkatalogtext, in_code, ex_code from vendrix_xlations"
                                 " order by pruefkatalogtext, in_code, ex_code");
             !cur.isNil() && !cur.eof(); cur.moveNext())
            out << cur.text(1) + '|' + cur.text(2) + '|' + cur.text(3);
        return out;
    };
    vendrix::DCBLoadXferPrefs(dir.path()); // no file: nothing, silently
    EXPECT_TRUE(responder.shown.empty());
    // The first two lines have to be "#INFO" and the format's name; the third is free. Then come
    // groups. A group's first line loses its first character, whatever it is, so "[Bügel]" gives
    // "Bügel]" and "KLehrring" gives "Lehrring". In the lines below it the first '=' parts the two
    // codes; the left one may be empty, and a line without '=' gives no row. An empty line ends
    // the group, and a further empty line is passed over.
    write("decabase4.xlate",
          trvdb::toCp1252(u("#INFO\r\nDECABASE4\r\nfrei\r\n[Bügel]\r\na= b\r\n=leer\r\nx=y=z\r\n"
                            "ohne\r\n\r\n\r\nKLehrring\r\nL1=E1\r\n\r\nZnichts\r\n\r\n")));
    vendrix::DCBLoadXferPrefs(dir.path());
    EXPECT_TRUE(responder.shown.empty());
    EXPECT_EQ(rows(), (QStringList{"Bügel]||leer", "Bügel]|a|b", "Bügel]|x|y=z", "Lehrring|L1|E1"}))
        << rows().join('\n').toStdString();
    // The same file saved as UTF-8, with and without a byte-order mark.
    for (const QByteArray& mark : {QByteArray(), QByteArray("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(mark.size());
        // Emptied before each reading, or the rows of the reading before would satisfy the
        // comparison.
        ASSERT_TRUE(trvdb::executeAlone(*db->direct(), QStringLiteral("delete from vendrix_xlations")));
        write("decabase4.xlate",
              mark + u("#INFO\r\nDECABASE4\r\nfrei\r\n[Bügel]\r\na= b\r\n=leer\r\nx=y=z\r\n"
                       "ohne\r\n\r\n\r\nKLehrring\r\nL1=E1\r\n\r\nZnichts\r\n\r\n")
                         .toUtf8());
        vendrix::DCBLoadXferPrefs(dir.path());
        EXPECT_TRUE(responder.shown.empty());
        EXPECT_EQ(rows(), (QStringList{"Bügel]||leer", "Bügel]|a|b", "Bügel]|x|y=z", "Lehrring|L1|E1"}))
            << rows().join('\n').toStdString();
    }
    // Its keys and codes by the one rule for a lab's keys: white space of any
    // kind around them, decomposed letters and a stray byte of the other code.
    ASSERT_TRUE(trvdb::executeAlone(*db->direct(), QStringLiteral("delete from vendrix_xlations")));
    // The byte 0x96 is put in after the encoding, because alone it is not valid UTF-8 and toUtf8
    // could not produce it. It sits in the free third line: the keys around it must still be read
    // as UTF-8. The line of blank and tab has to end its group like an empty one.
    write(
        "decabase4.xlate",
        u("\u00a0#info\t\r\n decabase4\u00a0\r\nfrei ~96~\r\n\t[Bu\u0308gel] \r\n\ta\t= b\u00a0\r\n=leer\r\n"
          "x=y=z\r\nohne\r\n \t\r\n\r\nKLehrring\r\nL1=E1\r\n\r\nZnichts\r\n\r\n")
            .toUtf8()
            .replace("~96~", "\x96"));
    vendrix::DCBLoadXferPrefs(dir.path());
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
    EXPECT_EQ(rows(), (QStringList{"Bügel]||leer", "Bügel]|a|b", "Bügel]|x|y=z", "Lehrring|L1|E1"}))
        << rows().join('\n').toStdString();
    // With the first two lines swapped the file is refused with one message, and the four rows of
    // the last good reading stay.
    write("decabase4.xlate", "decabase4\n#info\n[K\na=b\n");
    vendrix::DCBLoadXferPrefs(dir.path());
    EXPECT_EQ(vtest::texts(responder), QStringList{u("Fehler in der úbersetzungsdatei decabase4.xlate")});
    EXPECT_EQ(rows().size(), 4);
}

// The user's road: Ablage > Transferdatei öffnen > "Decabase4 DAT" in the window.
// The tip a user sees when the mouse rests on the widget.
QString hoverTip(QWidget* w) {
    // The event is sent and handled before the text is read, so a widget that words its tip only
    // when the tip is asked for has done so by then.
    const QPoint at(5, 5);
    QHelpEvent e(QEvent::ToolTip, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &e);
    return w->toolTip();
}

// Puts the main window on top of the rules' fixture. SetUp does not call DecabaseRules::SetUp,
// whose connect() is not wanted here: the database only has to exist before Fenster1::get(), and
// the first test asserts through w->connected that the window is connected.
class DecabaseWindow : public DecabaseRules {
  protected:
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        w = vendrix::Fenster1::get();
        // The window's start goes on in turns of the event loop. The customer number and the empty
        // message list are set after them, so nothing from the start is left in either.
        flush();
        App.customerid = QStringLiteral("K-100");
        responder.shown.clear();
    }
    // The order counts: the window closes while its database is still there, then the dialog and
    // the database go, then the pending events are worked off. The preferences file is removed
    // last, so that one written on closing goes too.
    void TearDown() override {
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        DecabaseRules::TearDown();
        flush();
        QFile::remove(vendrix::preferencesFilePath());
    }
    // Several turns, because an event handled in one of them may post another that a single
    // processEvents would leave behind.
    static void flush() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    // The header fields as the window shows them, in one list, so that a test can keep them before
    // a refused load and compare afterwards.
    QStringList header() const {
        return {w->EditDatum->text(), w->EditBearbeiter->text(), w->EditKundeNr->text(),
                w->EditStueckzahl->text(), w->EditAuftragNr->text()};
    }
    // The path is queued before the trigger, which asks for the file at once. aboutToShow is
    // emitted by hand because no menu is popped up here, and the entry is then expected to be
    // enabled. The ASSERT leaves only this helper, so a test goes on after it fails. The job is
    // merely begun: callers wait for it themselves.
    void openFromMenu(const QString& path) {
        responder.queueAnswer(path);
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE(w->menu->OpenDecabaseDAT->isEnabled());
        w->menu->OpenDecabaseDAT->trigger();
    }

    // Not owned: the window comes from Fenster1::get() and goes with close() in TearDown.
    vendrix::Fenster1* w = nullptr;
};

TEST_F(DecabaseWindow, OpeningFromTheMenuShowsTheHeaderAndReadsTheFile) {
    ASSERT_EQ(w->connected, 1);
    int highest = 0;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int v) { highest = std::max(highest, v); });
    // Before any file is read, "Übertragen" says what it waits for.
    ASSERT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(hoverTip(w->PushButtonTransfer),
              u("Überträgt die Prüfdaten\nErst verfügbar, wenn eine Transferdatei eingelesen ist (Ablage > "
                "„Transferdatei öffnen“)."));
    openFromMenu(fixture("three.dat"));
    // Read before the job has had a turn: header, piece count and waiting window are there as soon
    // as the open returns.
    EXPECT_EQ(header(), (QStringList{"2026-12-01", u("Jürgen Weiß"), "K-100", "3", "A-2026-17"}));
    EXPECT_EQ(w->menge, 3);
    EXPECT_TRUE(vendrix::Status1::isOpen());
    ctltest::saveShot(vendrix::Status1::get()->grab(), QStringLiteral("decabase-status1.png"));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_EQ(highest, 100);
    EXPECT_EQ(w->StaticText18->text(), "Die Daten wurde eingelesen.");
    EXPECT_TRUE(w->eingelesen);
    // `auftrag` keeps the header line as it stands in the file, label and both blanks included,
    // while the edit field shows the value alone.
    EXPECT_EQ(w->auftrag, "Auftrag:  A-2026-17");
    EXPECT_EQ(count("vendrixdaten"), 3);
    EXPECT_FALSE(w->EditField1->isEnabled());
    EXPECT_FALSE(w->PushButton2->isEnabled());
    // The list and the toolbar's certificate item agree.
    EXPECT_EQ(w->Toolbar11->TBOpenKS->isEnabled(), w->ListBox1->listCount() > 0);
    // "Übertragen" waits for "Prüfen", and its tip says so where the mouse finds it.
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(
        hoverTip(w->PushButtonTransfer),
        u("Überträgt die Prüfdaten\nErst verfügbar, wenn „Prüfen“ die eingelesenen Daten geprüft hat."));
    // Qt shows a tip in a top-level widget of its own, of class QTipLabel, so a picture of the
    // window would not contain it.
    for (QWidget* tip : QApplication::topLevelWidgets())
        if (tip->inherits("QTipLabel") && tip->isVisible())
            ctltest::saveShot(tip->grab(), QStringLiteral("uebertragen-tooltip.png"));
    // The correction popups offer the master data, a blank entry first.
    for (controls::PopupMenu* p : {w->popupMenuKST, w->popupmenupruefkatalog, w->popupMenuArtikelart}) {
        ASSERT_GT(p->listCount(), 1) << p->objectName().toStdString();
        EXPECT_EQ(p->list(0), "");
    }
    flush();
    ctltest::saveShot(w->grab(), QStringLiteral("decabase-loaded.png"));
    if (vendrix::DialogStatus::isOpen())
        ctltest::saveShot(vendrix::DialogStatus::get()->grab(), QStringLiteral("decabase-dialogstatus.png"));
}

// "Prüfen" frees "Übertragen": its tip is the plain one again.
TEST_F(DecabaseWindow, AfterPruefenTheTransferTipIsThePlainOne) {
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    // Asserted first, because a click on a disabled button does nothing; the wait would end at
    // once and the failure would only show further down.
    ASSERT_TRUE(w->PushButtonPruefen->isEnabled());
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    EXPECT_EQ(hoverTip(w->PushButtonTransfer), u("Überträgt die Prüfdaten"));
}

// A load of 500 gauges: the bar moves only while the waiting window says the
// file is read, through the reading and the staging alike, and is full when
// the window goes.
TEST_F(DecabaseWindow, TheBarFollowsTheWholeLoadAndIsFullWhenItsWindowCloses) {
    const QString path = write("many.dat", datFile(blocks(500), "\r\n", u("Jürgen Weiß"), "500"));
    // Each change is kept with whether Status1 was open at that moment. QProgressBar sends
    // valueChanged for a new value only, so setting the same percentage twice adds one sample.
    std::vector<std::pair<int, bool>> samples;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged,
                     [&](int v) { samples.emplace_back(v, vendrix::Status1::isOpen()); });
    openFromMenu(path);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(count("vendrixdaten"), 500);
    // Distinct values between 50 and 100, the part of the bar that moves while rows go in. 49 are
    // possible and 45 are asked for below, so a bar that jumps from 50 to 100 fails.
    std::set<int> staging;
    int last = 0;
    for (const auto& [value, open] : samples) {
        EXPECT_GE(value, last);
        EXPECT_TRUE(open) << value;
        if (value > 50 && value < 100) staging.insert(value);
        last = value;
    }
    EXPECT_EQ(last, 100);
    EXPECT_GE(samples.size(), 99u);
    // The rows going in move the bar too: it is not full before they are in.
    EXPECT_GE(staging.size(), 45u);
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_EQ(w->ProgressBar1->value(), 100);
}

// The check after the load ends early: no report under the notice, no
// transfer, and "Prüfen", which the notice names, is there to press.
TEST_F(DecabaseWindow, AnUnfinishedCheckAfterTheLoadShowsNoReportAndOffersPruefen) {
    // Without this table the check after the load cannot finish, though the file itself can be
    // read. The transfer button is then switched on by hand, so that finding it off at the end
    // shows it was turned off on the way.
    db->exec("drop table artikelart");
    w->PushButtonTransfer->setEnabled(true);
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    flush();
    const QString told = vtest::texts(responder).join('|');
    EXPECT_TRUE(told.contains(u("Die Prüfung der eingelesenen Daten ist nicht vollständig")))
        << told.toStdString();
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
}

TEST_F(DecabaseWindow, ARefusedBodyPutsTheHeaderBackAndAWrongCustomerChangesNothing) {
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    // Both refusals below are measured against this header. The bad file names another clerk, so a
    // header left over from it would be noticed.
    const QStringList shown = header();
    w->EditField1->setText("P-1");
    responder.shown.clear();
    openFromMenu(
        write("bad.dat", datFile(blocks(1) + QStringList{"[STAMMDATEN (9)]", "A=1"}, "\n", u("Eva"))));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(header(), shown);
    EXPECT_EQ(w->menge, 3);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_EQ(w->EditField1->text(), "P-1");
    EXPECT_EQ(count("vendrixdaten"), 3);
    ASSERT_FALSE(responder.shown.empty());
    EXPECT_TRUE(
        responder.shown.back().text.contains(u("Die Datei endet in Zeile 25 mitten im Block aus Zeile 24")))
        << responder.shown.back().text.toStdString();
    ctltest::saveShot(w->grab(), QStringLiteral("decabase-refused.png"));

    responder.shown.clear();
    openFromMenu(write("other.dat", datFile(blocks(1)).replace("K-100", "K-5")));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(header(), shown);
    EXPECT_EQ(count("vendrixdaten"), 3);
    EXPECT_EQ(vtest::texts(responder).last(),
              u("Die Kundennummer stimmt mit der voreingestellten nicht überein."));

    // A drop on the window takes the same road.
    EXPECT_TRUE(w->openDroppedFile(write("drop.dat", datFile(blocks(2, 70), "\r"))));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(w->EditBearbeiter->text(), u("Jürgen Weiß"));
    // The field shows the count the file names, datFile's default of 3, although two blocks were
    // staged.
    EXPECT_EQ(w->EditStueckzahl->text(), "3");
    EXPECT_EQ(count("vendrixdaten"), 2);
}

// A failure inside the job (here: no connection for the back-end kind) ends
// it with its message, Status1 closed and the header of the last load back.
TEST_F(DecabaseWindow, AFailureInsideTheLoadClosesItsWindowAndPutsTheHeaderBack) {
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    const QStringList shown = header();
    responder.shown.clear();
    // Kept so that the right kind is back as soon as the jobs are done, before the rows are
    // counted and the window is closed.
    const int kind = App.netdb;
    App.netdb = 4;
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(write("next.dat", datFile(blocks(2, 50), "\n", u("Eva")))));
    // The new header is on show from the open on. The old one found at the end was therefore put
    // back and not merely left alone.
    EXPECT_EQ(w->EditBearbeiter->text(), "Eva");
    ASSERT_TRUE(controls::waitForAllJobs());
    App.netdb = kind;
    // The popups and the look-ups by name report the missing connection each
    // in its own words before the loader does.
    EXPECT_EQ(
        vtest::texts(responder),
        (QStringList{"DEBUG LoadKSTPopup: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!",
                     "DEBUG LoadkatalogPopup: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!",
                     "DEBUG LoadPMTypPopup: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!",
                     u("Der Prüfmitteltyp „Messschieber“ konnte nicht nachgeschlagen werden: es "
                       "besteht keine Verbindung zur Datenbank."),
                     u("Der externe Prüfkatalog „Messschieber“ konnte nicht nachgeschlagen werden: es "
                       "besteht keine Verbindung zur Datenbank."),
                     u("Das Prüfintervall des Prüfmitteltyps „Messschieber“ konnte nicht nachgeschlagen "
                       "werden: es besteht keine Verbindung zur Datenbank."),
                     "DEBUG LoadXferdata: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"}));
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_EQ(header(), shown);
    EXPECT_EQ(count("vendrixdaten"), 3);
}

// A statement the back-end refuses halfway through the new rows: the group
// goes back whole, the last load's rows and header stay, and the user is told.
TEST_F(DecabaseWindow, ARefusedStagingKeepsTheLastLoad) {
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    const QStringList shown = header();
    // raise(abort) refuses just the one insert that carries this value. The inserts before it went
    // through, so finding none of them shows that the whole group was taken back.
    db->exec("create trigger refuse_boom before insert on vendrixdatenpos when new.wert = 'BOOM'"
             " begin select raise(abort, 'refused'); end");
    responder.shown.clear();
    QStringList body = blocks(300, 100);
    // The third line from the end is the last block's "Datum", so the refused value stands near
    // the end of the 2700 of this file.
    body[body.size() - 3] = QStringLiteral("Datum=BOOM");
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(write("boom.dat", datFile(body, "\n", u("Eva"), "300"))));
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(header(), shown);
    EXPECT_EQ(db->field("select group_concat(data_id) from vendrixdaten where stationkey = 'desk-a'"),
              "1,2,5");
    // The fixture file's own number of values; the three ids above are its gauges.
    EXPECT_EQ(count("vendrixdatenpos"), 15);
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_EQ(vtest::texts(responder),
              QStringList{u("Die Transferdatei wurde nicht eingelesen; die zuvor eingelesenen Daten bleiben "
                            "unverändert.\nEine Regel der Datenbank (Trigger oder Prüfbedingung) hat die "
                            "Änderung abgelehnt.")});
}

// A TRVXML file of the fixture's gauge PM-001 with one measured step.
QByteArray trvxmlOfOneGauge() {
    // Has to stay in step with the test below: INSPSTEP equals the benennung1 entered there in
    // pruefpos_extern, and DATE is the day looked for in vorgang. VALUE exceeds TARGET by 200,
    // between LT and HT.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><HEAD><VERSION>1000</VERSION>"
               "<ORDERNO>A-77</ORDERNO><CUSTOMERNO>K-5</CUSTOMERNO><DATE>2024-03-05</DATE></HEAD><BODY><GAGE>"
               "<GAGEDATA><GAGEID>1</GAGEID><IDENTNO>PM-001</IDENTNO><GAGETYPE>4</GAGETYPE>"
               "<INSPCATALOG>Kat T</INSPCATALOG><CERTIFICATEID>NA</CERTIFICATEID><INSPECTOR>NA</INSPECTOR>"
               "<RESULT>2</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA><PART><PARTNO>1</PARTNO>"
               "<INSPECTION><INSPSTEP>Extern Schritt</INSPSTEP><MARK>NA</MARK><TARGET>150000</TARGET>"
               "<HT>1000</HT><LT>-1000</LT><VALUE>150200</VALUE><UNIT>1</UNIT><REMARK>NA</REMARK></"
               "INSPECTION>"
               "</PART></INSPDATA></GAGE></BODY></ROOT>")
        .toUtf8();
}

// A TRVXML load, checked; then a Decabase file whose staging the database
// refuses: the rows, their format, the header and the popups stay as the
// TRVXML load left them, so a further "Prüfen" keeps its staged results and
// "Übertragen" books them.
TEST_F(DecabaseWindow, ARefusedStagingKeepsTheFormatOfTheRowsItKept) {
    // Makes the file's step known: position 7 carries its name and is set into external catalogue
    // 3, which the gauge is then given.
    db->exec(
        "insert into pruefpos_extern (pruefpos_id, benennung1, imptype_id) values (7, 'Extern Schritt', 1)");
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, imptype_id) values "
             "(3, 7, 1, 1)");
    db->exec("update artikel set status_id = 5, pruefkatalog_id = 3, intern = 0 where artikel_id = 1");
    App.waehrungsymbol = "EUR";
    ASSERT_TRUE(w->openDroppedFile(write("good.trvxml", trvxmlOfOneGauge())));
    ASSERT_TRUE(controls::waitForAllJobs());
    // Checked before the second file comes, so the state that has to survive the refusal includes
    // the results of the check and an enabled transfer button.
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(App.importfiletype, 3);
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    const QStringList shown = header();
    const QStringList staged = vtest::stagedRows(*db);
    // This and the next one are lambdas because the list and the popup are read twice, before and
    // after the refused load.
    const auto listed = [this] {
        QStringList out;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            out << w->ListBox1->cell(r, 0) + "|" + w->ListBox1->cell(r, 4);
        return out;
    };
    const auto catalogues = [this] {
        QStringList out;
        for (int r = 0; r < w->popupmenupruefkatalog->listCount(); ++r)
            out << w->popupmenupruefkatalog->list(r);
        return out;
    };
    const QStringList rowsShown = listed();
    const QStringList popupShown = catalogues();
    ASSERT_EQ(rowsShown.size(), 1);

    db->exec("create trigger refuse_boom before insert on vendrixdatenpos when new.wert = 'BOOM'"
             " begin select raise(abort, 'refused'); end");
    QStringList body = blocks(3, 100);
    body[body.size() - 3] = QStringLiteral("Datum=BOOM");
    responder.shown.clear();
    EXPECT_TRUE(w->openDroppedFile(write("decabase-good.dat", datFile(body, "\n", u("Eva"), "3"))));
    ASSERT_TRUE(controls::waitForAllJobs());
    // An ASSERT: if this file had not been refused, everything below would speak of other rows.
    ASSERT_TRUE(
        vtest::texts(responder).join('|').contains(u("Die Transferdatei wurde nicht eingelesen; die "
                                                     "zuvor eingelesenen Daten bleiben unverändert.")))
        << vtest::texts(responder).join('|').toStdString();
    // A Decabase load sets 1, as the fixture's test shows. With that value left over the kept
    // rows, the next check and the transfer would take them for Decabase rows.
    EXPECT_EQ(App.importfiletype, 3);
    EXPECT_EQ(header(), shown);
    EXPECT_EQ(listed(), rowsShown);
    EXPECT_EQ(catalogues(), popupShown);
    EXPECT_EQ(vtest::stagedRows(*db), staged);

    // A further check keeps what the TRVXML file staged.
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
    QTest::mouseClick(w->PushButtonPruefen, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    EXPECT_EQ(vtest::stagedRows(*db), staged);
    // The transfer books the kept rows as the TRVXML rows they are.
    ASSERT_TRUE(w->PushButtonTransfer->isEnabled());
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonTransfer, Qt::LeftButton);
    ASSERT_TRUE(controls::waitForAllJobs());
    // One gauge is booked, and with the TRVXML file's day, not with the 2026-12-01 in the header
    // of the refused file.
    EXPECT_EQ(App.countpmx1, 1) << vtest::notTransferred().join('|').toStdString();
    EXPECT_EQ(db->field("select vorgangdatum from vorgang where artikel_id = 1 and vorgangart_id = 8"),
              "2024-03-05");
    // Both pointers are gathered before the first close. get() is asked only for a dialog that is
    // open; a null stands for the other and is skipped.
    for (QWidget* open : std::initializer_list<QWidget*>{
             vendrix::DialogNotTransferred::isOpen() ? vendrix::DialogNotTransferred::get() : nullptr,
             vendrix::DialogStatusTransfer::isOpen() ? vendrix::DialogStatusTransfer::get() : nullptr})
        if (open) open->close();
}

// The window turns while a large file's rows go in; whatever runs meanwhile
// on the program's connection finds the last load or the new one whole,
// never a group half written (nor can it end the group early).
TEST_F(DecabaseWindow, WhatRunsWhileTheRowsGoInSeesNoHalfWrittenGroup) {
    openFromMenu(fixture("three.dat"));
    ASSERT_TRUE(controls::waitForAllJobs());
    const int before = count("vendrixdatenpos");
    constexpr int Blocks = 1500;
    std::set<int> seen;
    QTimer probe;
    // Asks through App.db, the program's own connection. Another connection would not see
    // uncommitted rows, so it could not catch a group written in part. Turns without a connection
    // or without an answer are left out.
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!App.db) return;
        const trvdb::Cursor c =
            App.db->query(QStringLiteral("select count(*) from vendrixdatenpos where stationkey = 'desk-a'"));
        if (!c.isNil()) seen.insert(c.integer(1));
    });
    probe.start(1);
    EXPECT_TRUE(vendrix::OpenDecabaseDATDrop(
        write("large.dat", datFile(blocks(Blocks, 100), "\n", u("Eva"), QString::number(Blocks)))));
    ASSERT_TRUE(controls::waitForAllJobs());
    probe.stop();
    const int after = count("vendrixdatenpos");
    EXPECT_EQ(after, Blocks * 9);
    for (int n : seen)
        EXPECT_TRUE(n == before || n == after) << n;
    // Keeps the test from passing with an empty or early `seen`: the probe must have run at least
    // once with the 13500 new values in.
    EXPECT_TRUE(seen.count(after)) << "the window did not turn after the rows went in";
}

} // namespace

namespace {

// Closing the program while a large file is read: the load stops at its
// next safe point, then the program's loop ends with the copy and the lock
// gone and the connection closed; the staged rows are none or all of the file's.
TEST_F(DecabaseWindow, BeendenDuringALoadStopsItAndEndsTheProgram) {
    ASSERT_EQ(w->connected, 1);
    // The copy and the lock are shown to be there first; otherwise their absence at the end would
    // prove nothing.
    ASSERT_TRUE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    ASSERT_TRUE(DatabaseLock::holds(0));
    QFile::remove(logFilePath());
    openFromMenu(write("big.dat", datFile(blocks(3000), "\n", u("x"), "3000")));
    ASSERT_TRUE(vendrix::Status1::isOpen());
    QString waitText;
    // Context of the single shot below: if the test is left early, this object goes and the lambda
    // with its references to locals is not called any more.
    QObject thisTest;
    QTimer::singleShot(0, &thisTest, [&] {
        w->menu->FileQuit->trigger();
        // Still open, and saying why.
        waitText = w->StaticText18->text();
    });
    // If the load did not stop, runEventLoop would not return. After two minutes the guard ends
    // the loop and marks it, so the test fails instead of hanging.
    bool stuck = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::quit();
    });
    guard.start(120000);
    vendrix::Fenster1::runEventLoop();
    // A quit the ended program left pending would end every later test's
    // modal window at once: one turn of the application's own loop takes it away.
    vtest::takePendingQuit();
    // Stands after takePendingQuit because a failed ASSERT leaves the test, and the pending quit
    // would then reach the next one.
    ASSERT_FALSE(stuck) << "the event loop did not end";
    EXPECT_TRUE(waitText.startsWith(u("Das Programm wird beendet, sobald die laufende Arbeit fertig ist")))
        << waitText.toStdString();
    EXPECT_FALSE(vendrix::Fenster1::isOpen() && vendrix::Fenster1::get()->isVisible());
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_FALSE(vendrix::Status1::isOpen());
    const int rows = count("vendrixdaten");
    // The database held no earlier load, so 0 means a stop before the rows were kept and 3000 a
    // stop after it. The values have to agree, 0 or 27000.
    EXPECT_TRUE(rows == 0 || rows == 3000) << rows;
    EXPECT_EQ(count("vendrixdatenpos"), rows * 9);
    QFile told(logFilePath());
    ASSERT_TRUE(told.open(QIODevice::ReadOnly));
    EXPECT_TRUE(told.readAll().contains("LoadXferdata: stopped for the program's end"));
    EXPECT_FALSE(QFile::exists(vtest::prefsFile(paths::BackupFileName)));
    EXPECT_FALSE(DatabaseLock::holds(0));
    // The connection may be gone or merely closed; both count as ended.
    const trvdb::Connection* c = App.connectionFor(App.netdb);
    EXPECT_TRUE(c == nullptr || !c->isOpen());
}

} // namespace
