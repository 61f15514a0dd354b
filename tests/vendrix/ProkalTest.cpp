/*
 * Checks how a lab's transfer file is read, refused and staged in the database, from short texts
 * in memory up to whole loads through the main window. The reader tests put a body behind a fixed
 * ten-line header and compare the outcome as flat strings, so that a wrong section, value or
 * position fails one comparison. The load tests need the database and the preferences in place
 * before the window opens. A load runs as a job, so its rows and fields are looked at only after
 * the wait for jobs has returned. Dialog boxes go to a recording responder, which also supplies
 * the file chooser's answer.
 */
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/Progress.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "controls/Toolbar1.h"
#include "core/Core.h"
#include "core/Schema.h"
#include "db/Encoding.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/prokal/PmvFile.h"
#include "vendrix/prokal/PmvStaging.h"
#include "vendrix/prokal/Prokal.h"
#include "vendrix/results/StagedResults.h"
#include "vendrix/status/StatusWindows.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <set>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
using vendrix::PmvFile;
using vendrix::PmvReader;

namespace {

// The source directory is compiled in, so the sample files are found whatever directory the test
// is started from.
QString dataFile(const char* name) {
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR))
        .filePath(QStringLiteral("data/prokal/") + QLatin1String(name));
}

// A file's text as the lab writes it: Windows-1252, lines joined by `eol`.
QByteArray pmv(const QString& text, const char* eol = "\r\n") {
    // The tests write their texts with "\n" only. Encoding comes first and the line ends are
    // exchanged in the finished bytes; with "\n" as `eol` the bytes stay as they are.
    QByteArray out = trvdb::toCp1252(text);
    out.replace("\n", eol);
    return out;
}

const QString Head = QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nVersion=3.1\nDatum=2026-11-30\n"
                                    "Bearbeiter=Frau Weiß\nFirma=Labor\nKundeNr=K-4711\nArt=Export\n"
                                    "Anzahl=2\n[ENDE]\n");

// Every staged row of a read file as "data_id sektion benennung=wert@datapos".
QStringList rowsOf(const PmvFile& f) {
    // The three texts go in through one arg() call, so a percent marker inside one of them is not
    // filled by the next. Comparing whole lists also checks the order of the rows and that there
    // are no extra ones.
    QStringList out;
    for (const auto& g : f.gauges)
        for (const auto& r : g.rows)
            out << QStringLiteral("%1 %2 %3=%4@%5")
                       .arg(g.dataId)
                       .arg(r.sektion, r.benennung, r.wert)
                       .arg(r.dataposId);
    return out;
}

// ---- the reader, on small files ----

TEST(ProkalReader, LineEndsOfEveryKindGiveTheSameRows) {
    // The expected positions show the gap a block's end leaves: Benennung takes 0, the blank line
    // after it takes 1, and PM_Ident gets 2. A "\r\n" counted as two line ends would add a blank
    // line and break this.
    const QString body =
        Head + QStringLiteral("\n[PM_Stamm(7)]\nBenennung=Weißer Ring\n\n[Kal_Daten(7)]\nPM_Ident=R-7\n");
    const QStringList expected = {"7 PMSTAMM Benennung=Weißer Ring@0", "7 KALDATEN1 PM_Ident=R-7@2"};
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        const PmvFile f = PmvReader::read(pmv(body, eol));
        ASSERT_TRUE(f.ok) << f.message.toStdString();
        EXPECT_EQ(rowsOf(f), expected) << QByteArray(eol).toHex().toStdString();
        EXPECT_EQ(f.header.bearbeiter, QString::fromUtf8("Frau Weiß"));
    }
    // Mixed within one file.
    QByteArray mixed = pmv(body, "\n");
    // One lone "\r", one "\r\n" and the rest "\n". "Ring\r\r\n" has to count as two line ends,
    // "\r" and then "\r\n", so that the blank line between the blocks survives and PM_Ident stays
    // at position 2.
    mixed.replace("Anzahl=2\n", "Anzahl=2\r");
    mixed.replace("[PM_Stamm(7)]\n", "[PM_Stamm(7)]\r\n");
    mixed.replace("Ring\n\n", "Ring\r\r\n");
    const PmvFile f = PmvReader::read(mixed);
    ASSERT_TRUE(f.ok) << f.message.toStdString();
    EXPECT_EQ(rowsOf(f), expected);
    EXPECT_EQ(f.header.menge, 2);
}

struct BlockCase {
    const char* name;
    const char* body; // after the header
    QStringList rows;
};

// Pins what opens a block, what ends it and which position each value gets. Positions run on
// through the whole file and do not start again at a new gauge.
TEST(ProkalReader, BlockRules) {
    // Inside a block every line takes a position, even a blank or one without "=", and the line
    // that ends the block takes one more. In "measured values numbered per gauge" the empty first
    // block uses 0, I=1 gets 1, its end 2, K=0 gets 3, its end 4, I=2 gets 5, its end 6, the
    // second gauge's empty block 7, and I=3 gets 8. Blocks before the first gauge use up positions
    // without leaving rows, so y=2 gets 2, while stray lines outside a known block use none, so
    // q=1 gets 0.
    const BlockCase cases[] = {
        {"third calibration table",
         "[PM_Stamm(101)]\n\n[Kal_Daten2(101,1,3)]\nT=20\n",
         {"101 KALDATEN2_3 T=20@1"}},
        {"every calibration table",
         "[PM_Stamm(5)]\n\n[Kal_Daten2(5,1,10)]\na=1\n\n[Kal_Daten2(5,1,13)]\nb=2\n",
         {"5 KALDATEN2_10 a=1@1", "5 KALDATEN2_13 b=2@3"}},
        // A header is found by the rule for a lab's keys: white space around it aside.
        {"white space around a header",
         " [PM_Stamm(101)]\t\n\n\t[Kal_Daten2(101,1,3)] \nT=20\n",
         {"101 KALDATEN2_3 T=20@1"}},
        {"another gauge's table opens nothing", "[PM_Stamm(101)]\n\n[Kal_Daten2(102,1,3)]\nT=20\n", {}},
        {"letter case ignored",
         "[pm_stamm(3)]\nA=1\n\n[KAL_DATEN(3)]\nB=2\n\n[kal_daten2(3,1,1)]\nC=3\n",
         {"3 PMSTAMM A=1@0", "3 KALDATEN1 B=2@2", "3 KALDATEN2_1 C=3@4"}},
        {"split at the first =",
         "[PM_Stamm(1)]\na=b=c\n=v\nn=\n x = y \n",
         {"1 PMSTAMM a=b=c@0", "1 PMSTAMM =v@1", "1 PMSTAMM n=@2", "1 PMSTAMM x= y @3"}},
        {"a line without = leaves no row", "[PM_Stamm(1)]\nohne Zeichen\na=1\n", {"1 PMSTAMM a=1@1"}},
        {"blanks do not end a block",
         "[PM_Stamm(1)]\na=1\n   \nb=2\n",
         {"1 PMSTAMM a=1@0", "1 PMSTAMM b=2@2"}},
        {"an apostrophe line ends a block", "[PM_Stamm(1)]\na=1\n'Kommentar\nb=2\n", {"1 PMSTAMM a=1@0"}},
        {"a comment is cut off", "[PM_Stamm(1)]\na=1 'mm\n", {"1 PMSTAMM a=1 @0"}},
        {"the end of the file ends a block", "[PM_Stamm(1)]\na=1", {"1 PMSTAMM a=1@0"}},
        {"gaps after every block",
         "[PM_Stamm(1)]\na=1\nb=2\nc=3\n\n[Kal_Daten(1)]\nd=4\ne=5\nf=6\n",
         {"1 PMSTAMM a=1@0", "1 PMSTAMM b=2@1", "1 PMSTAMM c=3@2", "1 KALDATEN1 d=4@4", "1 KALDATEN1 e=5@5",
          "1 KALDATEN1 f=6@6"}},
        {"measured values numbered per gauge",
         "[PM_Stamm(1)]\n\n[Messwert(1,1)]\nI=1\n\n[Kal_Daten(1)]\nK=0\n\n[Messwert(1,2)]\nI=2\n\n"
         "[PM_Stamm(2)]\n\n[Messwert(2,1)]\nI=3\n",
         {"1 MESSWERT_1 I=1@1", "1 KALDATEN1 K=0@3", "1 MESSWERT_2 I=2@5", "2 MESSWERT_1 I=3@8"}},
        {"blocks before the first gauge leave no row",
         "[Kal_Daten(9)]\nx=1\n\n[PM_Stamm(9)]\ny=2\n",
         {"9 PMSTAMM y=2@2"}},
        {"stray lines between blocks",
         "Irgendwas\n[Unbekannt]\nz=9\n\n[PM_Stamm(4)]\nq=1\n",
         {"4 PMSTAMM q=1@0"}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PmvFile f = PmvReader::read(pmv(Head + QString::fromUtf8(c.body)));
        ASSERT_TRUE(f.ok) << f.message.toStdString();
        EXPECT_EQ(rowsOf(f), c.rows);
    }
    // The file's first two lines by the same rule.
    QString spaced = Head;
    // Letter case and surrounding white space are changed in both opening lines at once; the
    // reader must still accept the file and count its lines as before.
    spaced.replace(QStringLiteral("[PMV-Exportdatei]\n[HEADER]\n"),
                   QStringLiteral("[pmv-exportdatei] \n\t[Header]\n"));
    const PmvFile f = PmvReader::read(pmv(spaced + QStringLiteral("[PM_Stamm(1)]\na=1\n")));
    ASSERT_TRUE(f.ok) << f.message.toStdString();
    EXPECT_EQ(rowsOf(f), QStringList{"1 PMSTAMM a=1@0"});
}

// Every line a read file keeps from a booking, as "data_id line:text@datapos".
QStringList unreadOf(const PmvFile& f) {
    // A gauge without such lines adds nothing, so an empty list says that every watched line was
    // read.
    QStringList out;
    for (const auto& g : f.gauges)
        for (const auto& u : g.unread)
            out << QStringLiteral("%1 %2:%3@%4").arg(g.dataId).arg(u.line).arg(u.text).arg(u.dataposId);
    return out;
}

// A case has to list all the kept lines, because the comparison is on the whole list; a line kept
// by mistake fails it just as a missing one does.
struct UnreadCase {
    const char* name;
    const char* body;   // after the header
    QStringList unread; // "data_id line:text@datapos", the line counted in the file from 1
};

// A line naming an ident, an order, a verdict, an inspector or a date that
// the reader does not read as one is kept with the gauge, under the number
// of its line in the file; lines it reads are not.
TEST(ProkalReader, LinesNotReadAreKeptWithTheirLine) {
    const UnreadCase cases[] = {
        {"no '='",
         "[PM_Stamm(1)]\n\n[Kal_Daten(1)]\nPM_Ident=A\nPruefer Weiß 'Labor\n",
         {"1 15:Pruefer Weiß 'Labor@2"}},
        {"a sign after the key", "[PM_Stamm(1)]\nx=1\nPM_Ident :=A\n", {"1 13:PM_Ident :=A@1"}},
        {"a second value of the key in its section, in another block",
         "[PM_Stamm(1)]\n\n[Kal_Daten(1)]\nKomm_Nr=A-1\n\n[Kal_Daten(1)]\nkomm_nr = a-1\nKomm_Nr=A-2\n",
         {"1 18:Komm_Nr=A-2@4"}},
        {"the key only in another section, whichever comes first",
         "[PM_Stamm(1)]\nPruefer=X\n\n[Kal_Daten(1)]\nPruefdatum=1\n\n[PM_Stamm_M(1)]\nPruefstatus=i.O.\n\n"
         "[Kal_Daten(1)]\nPruefer=Y\n\n[PM_Stamm(2)]\nPruefer=Z\n\n[Kal_Daten(2)]\nPruefstatus=i.O."
         "\nPruefdatum 1\n",
         {"2 24:Pruefer=Z@8", "2 27:Pruefstatus=i.O.@10", "2 28:Pruefdatum 1@11"}},
        {"a key line after the end of its block",
         "[PM_Stamm(1)]\n\n[Kal_Daten(1)]\nPM_Ident=A\n\nPruefentscheid=n.i.O.\nohne Zeichen\n",
         {"1 16:Pruefentscheid=n.i.O.@3"}},
        // No gauge of their own: they keep the first one from a booking.
        {"watched lines before the first gauge",
         "[Kal_Daten(1)]\nPruefer Weiß\nx=1\n\nPruefer=X\n\n[PM_Stamm(1)]\na=1\n",
         {"1 12:Pruefer Weiß@0", "1 15:Pruefer=X@3"}},
        {"a digit or a word beside the key",
         "[PM_Stamm(1)]\n\n[Kal_Daten(1)]\nPruefer_Kuerzel "
         "RW\nPruefer_Kuerzel=RW\nPruefdatum2=1\nPruefer-Name=X\n"
         "Pruefer=X\nPruefer= X \n",
         {"1 16:Pruefdatum2=1@3", "1 17:Pruefer-Name=X@4"}},
        // A compound joined by '_' is another key; the key running on in
        // more letters is a form the format does not name.
        {"keys that only begin alike",
         "[PM_Stamm(1)]\n\n[Kal_Daten(1)]\nPruefer_Kuerzel "
         "RW\nPruefer_Kuerzel=RW\nPruefdatumalt=1\nPM_Ident_Alt=X\n"
         "Pruefer=X\nPruefer= X \n",
         {"1 16:Pruefdatumalt=1@3"}},
    };
    for (const UnreadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PmvFile f = PmvReader::read(pmv(Head + QString::fromUtf8(c.body)));
        ASSERT_TRUE(f.ok) << f.message.toStdString();
        EXPECT_EQ(unreadOf(f), c.unread);
    }
    // A header line that names a watched key is not passed over either.
    {
        // The changed line is the fifth of the file and belongs to no gauge, so it is kept with
        // the first one, at position 0 because no block has been opened yet.
        QString head = Head;
        head.replace(QStringLiteral("Bearbeiter=Frau Weiß"), QStringLiteral("Pruefer=Frau Weiß"));
        const PmvFile f = PmvReader::read(pmv(head + QStringLiteral("[PM_Stamm(1)]\na=1\n")));
        ASSERT_TRUE(f.ok) << f.message.toStdString();
        EXPECT_EQ(unreadOf(f), QStringList{QString::fromUtf8("1 5:Pruefer=Frau Weiß@0")});
    }
    // The same lines under every line end, behind a byte-order mark, and
    // when the file is read again to be staged.
    const QString body = Head + QStringLiteral("[PM_Stamm(3)]\n\n[Kal_Daten(3)]\nPruefer: Weiß\n");
    const QStringList expected{QString::fromUtf8("3 14:Pruefer: Weiß@1")};
    for (const char* eol : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(QByteArray(eol).toHex().toStdString());
        // The mark makes the reader take the bytes as UTF-8 instead of Windows-1252. Read the
        // wrong way, the "ß" would come out as other characters and the text would differ; a mark
        // left in the text would spoil the first line.
        const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + body.toUtf8().replace("\n", eol);
        for (const QByteArray& bytes : {pmv(body, eol), utf8}) {
            EXPECT_EQ(unreadOf(PmvReader::read(bytes)), expected);
            QStringList again;
            // The second reading hands the gauges to a callback one by one instead of returning
            // them in a list. Its kept lines must match those of read(), or the staging would work
            // with other lines than the first check saw.
            EXPECT_TRUE(PmvReader::forEachGauge(bytes, [&](const vendrix::PmvGauge& g) {
                for (const auto& u : g.unread)
                    again << QStringLiteral("%1 %2:%3@%4")
                                 .arg(g.dataId)
                                 .arg(u.line)
                                 .arg(u.text)
                                 .arg(u.dataposId);
                return true;
            }));
            EXPECT_EQ(again, expected);
        }
    }
}

// `line` is the number the reader reports in its result and `says` a part of the message shown to
// the user; both are checked, since they could drift apart.
struct RefusalCase {
    const char* name;
    QByteArray file;
    int line;
    const char* says;
};

// A refusal is all or nothing: the message starts with the same first sentence, the line is named,
// and no gauge is left over from the good lines before the bad one.
TEST(ProkalReader, BadFilesAreRefusedNamingTheLine) {
    auto body = [](const char* b) { return pmv(Head + QString::fromUtf8(b)); };
    const RefusalCase cases[] = {
        {"empty", QByteArray(), 1, "Die Datei ist leer."},
        {"first line", pmv(QStringLiteral("[PMV-Export]\n[HEADER]\n")), 1, "Zeile 1"},
        {"no second line", pmv(QStringLiteral("[PMV-Exportdatei]")), 2, "Zeile 2"},
        {"second line", pmv(QStringLiteral("[PMV-Exportdatei]\n[KOPF]\n")), 2, "Zeile 2"},
        {"a header line missing",
         pmv(QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=1\nBearbeiter=x\nF=1\nKundeNr=K-4711\n"
                            "Anzahl=1\n[ENDE]\n[PM_Stamm(1)]\na=1\n")),
         10, "Zeile 10: Dem Kopf der Datei fehlt eine Zeile"},
        {"repeated gauge", body("[PM_Stamm(1)]\na=1\n\n[PM_Stamm(2)]\n\n[PM_Stamm(1)]\nb=2\n"), 16,
         "Zeile 16: Die Prüfmittelnummer 1 steht schon in Zeile 11."},
        {"gauge number with letters", body("[PM_Stamm(1a)]\na=1\n"), 11, "„1a“ ist keine ganze Zahl"},
        {"gauge number without bracket", body("[PM_Stamm(12\na=1\n"), 11, "fehlt die schließende Klammer"},
        {"empty gauge number", body("[PM_Stamm()]\n"), 11, "„“ ist keine ganze Zahl"},
        {"gauge number too large", body("[PM_Stamm(3000000000)]\na=1\n"), 11,
         "„3000000000“ ist zu groß (höchstens 9 Ziffern)"},
        {"a block inside a block", body("[PM_Stamm(1)]\na=1\n[Kal_Daten(1)]\nb=2\n"), 13,
         "Zeile 13: Der Block „[Kal_Daten(1)]“ beginnt, bevor der Block aus Zeile 11"},
        // A header is one with white space around it too: its lines never go into the block before.
        {"a block inside a block, a tab in front", body("[PM_Stamm(1)]\na=1\n\t[kal_daten(1)] \nb=2\n"), 13,
         "beginnt, bevor der Block aus Zeile 11"},
        {"a header line missing, a block with a blank in front",
         pmv(QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=1\nBearbeiter=x\nF=1\nKundeNr=K-4711\n"
                            "Anzahl=1\n[ENDE]\n [PM_Stamm(1)]\na=1\n")),
         10, "Zeile 10: Dem Kopf der Datei fehlt eine Zeile"},
    };
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PmvFile f = PmvReader::read(c.file);
        EXPECT_FALSE(f.ok);
        EXPECT_EQ(f.line, c.line);
        EXPECT_TRUE(f.message.startsWith("Dies ist keine gültige Transferdatei\n"))
            << f.message.toStdString();
        EXPECT_TRUE(f.message.contains(QString::fromUtf8(c.says))) << f.message.toStdString();
        EXPECT_TRUE(f.gauges.empty());
    }
    // The language is a global that later tests read too, so it is set back to 0 below. The check
    // between is an EXPECT, which goes on after a failure; an ASSERT would leave the function with
    // English still on.
    App.sprachversion = 1;
    const PmvFile english = PmvReader::read(body("[PM_Stamm(x)]\n"));
    EXPECT_EQ(english.message,
              "This is not a valid transfer file\nLine 11: the gauge number \"x\" is not a whole number.");
    App.sprachversion = 0;
}

// A file larger than the limit is refused before it is read, naming the
// limit; one of the limit's size is read.
TEST(ProkalReader, TheSizeLimit) {
    QTemporaryDir dir;
    // The directory object removes the file when the test ends, so it has to outlive every load
    // below.
    const QString path = dir.filePath(QStringLiteral("big.pmv"));
    const QByteArray body = pmv(Head + QStringLiteral("[PM_Stamm(1)]\na=1\n"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(body);
    f.close();
    QByteArray bytes;
    QString why;
    // The limit is passed in, one byte below the file's size and then exactly that size, which
    // tests the boundary without writing a file of 50 MB.
    EXPECT_FALSE(PmvReader::load(path, &bytes, &why, body.size() - 1));
    EXPECT_EQ(why, QStringLiteral("Die Transferdatei %1 ist größer als %2 Bytes und wird nicht eingelesen.")
                       .arg(path)
                       .arg(body.size() - 1));
    // A refused file leaves no bytes behind, so a caller cannot go on with part of it.
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_TRUE(PmvReader::load(path, &bytes, &why, body.size()));
    EXPECT_EQ(bytes, body);
    EXPECT_EQ(PmvReader::DefaultMaxBytes, 50LL * 1024 * 1024);
    EXPECT_TRUE(PmvReader::load(path, &bytes, &why));
    EXPECT_EQ(rowsOf(PmvReader::read(bytes)), QStringList{QStringLiteral("1 PMSTAMM a=1@0")});
}

// A value as long as a text column holds is read; one character more is
// refused, naming its line.
TEST(ProkalReader, TheColumnsWidth) {
    // Both sides of the boundary: 65535 characters fit and 65536 do not. The length is counted for
    // the value alone, without "Notiz=".
    for (const int length : {schema::TextColumnChars, schema::TextColumnChars + 1}) {
        SCOPED_TRACE(length);
        const PmvFile f = PmvReader::read(pmv(Head + QStringLiteral("[PM_Stamm(1)]\nBenennung=x\nNotiz=") +
                                              QString(length, QLatin1Char('v')) + QStringLiteral("\n")));
        if (length <= schema::TextColumnChars) {
            ASSERT_TRUE(f.ok) << f.message.toStdString();
            ASSERT_EQ(f.gauges.size(), 1u);
            // The long value is the second row; Benennung before it shows that the rows around it
            // are kept too.
            ASSERT_EQ(f.gauges[0].rows.size(), 2u);
            EXPECT_EQ(f.gauges[0].rows[1].wert.size(), length);
        } else {
            EXPECT_FALSE(f.ok);
            EXPECT_EQ(f.line, 13);
            EXPECT_EQ(f.message, QString::fromUtf8("Dies ist keine gültige Transferdatei\nZeile 13: Der Text "
                                                   "ist länger als 65535 Zeichen."));
        }
    }
}

TEST(ProkalReader, HeaderValuesByPosition) {
    // The texts are compared after the reader has cut off the key, so an empty string stands for a
    // missing line, a line without "=" and a value left blank alike.
    struct Case {
        QString text;
        const char *datum, *bearbeiter, *kunde;
        int menge;
    };
    const Case cases[] = {
        {Head, "2026-11-30", "Frau Weiß", "K-4711", 2},
        {QStringLiteral("[pmv-exportdatei]\n[header]\n"), "", "", "", 0},
        {QStringLiteral("[PMV-Exportdatei]\n[HEADER]\n\nDatum=\nkurz\n\nKundeNr\n\nAnzahl=15 Stück\n"), "",
         "", "", 15},
        {QStringLiteral("[PMV-Exportdatei]\n[HEADER]\n\n\n\n\n\n\nAnzahl=viele\n"), "", "", "", 0},
        {QStringLiteral("[PMV-Exportdatei]\n[HEADER]\n\n\n\n\n\n\nAnzahl=1002.7\n"), "", "", "", 1002},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const PmvFile f = PmvReader::readHeader(pmv(c.text));
        ASSERT_TRUE(f.ok) << f.message.toStdString();
        EXPECT_EQ(f.header.datum, QString::fromUtf8(c.datum));
        EXPECT_EQ(f.header.bearbeiter, QString::fromUtf8(c.bearbeiter));
        EXPECT_EQ(f.header.kundenr, QString::fromUtf8(c.kunde));
        EXPECT_EQ(f.header.menge, c.menge);
    }
}

// Long values make smaller inserts, so that no statement outgrows a server's packet.
TEST(ProkalStaging, LongValuesSplitTheInserts) {
    // 40 values of 60,000 characters make 2.4 million in all. At less than 1.1 million to a
    // statement, 18 rows (1.08 million) still fit and 19 do not, so at least three inserts are
    // needed.
    QString text = Head + QStringLiteral("\n[PM_Stamm(1)]\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Notiz%1=%2\n").arg(i).arg(QString(60000, QLatin1Char('x')));
    const PmvFile f = PmvReader::read(pmv(text));
    ASSERT_TRUE(f.ok) << f.message.toStdString();
    int rows = 0;
    std::size_t statements = 0;
    for (const auto& s : vendrix::pmvStagingStatements(f, {})) {
        // The list also holds statements of other kinds, which carry no values of this table and
        // would upset the counts.
        if (!s.sql.startsWith("insert into vendrixdatenpos")) continue;
        ++statements;
        qsizetype chars = 0;
        for (const QVariant& v : s.params)
            chars += v.toString().size();
        EXPECT_LT(chars, 1100000);
        // The insert has one bracket for its column list and one for each row, so the brackets
        // less one are the rows, each with six parameters. This ties the SQL text to the list
        // bound to it; a split that cut one without the other would fail.
        EXPECT_EQ(s.params.size(), 6 * (s.sql.count('(') - 1));
        rows += static_cast<int>(s.params.size() / 6);
    }
    // Splitting must neither lose nor repeat a row at the seams.
    EXPECT_EQ(rows, 40);
    EXPECT_GE(statements, 3u);
}

// ---- the load, from the window's menu and drops, on every back-end ----

// The boxes shown, file choosers left out.
std::vector<controls::DialogRequest> boxes(const controls::RecordingResponder& r) {
    // Choosing a file also goes through the responder and is recorded there. Without this filter
    // an ordinary load from the menu would count as having shown a box.
    std::vector<controls::DialogRequest> out;
    for (const auto& req : r.shown)
        if (req.kind != controls::DialogKind::OpenFile) out.push_back(req);
    return out;
}
QStringList boxTexts(const controls::RecordingResponder& r) {
    QStringList out;
    for (const auto& req : boxes(r))
        out << req.text;
    return out;
}

using vtest::flush;

// The directory is a new one for each call, so equal names do not collide. The file is closed when
// `f` goes out of scope, so its bytes are written out before a caller can open it.
QString writeTemp(const QString& name, const QByteArray& bytes) {
    const QString path = QDir(testenv::freshDir(QStringLiteral("pmv"))).filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
    return path;
}

// A file of n gauges of `lines` values each, announcing `announced`.
QByteArray generated(int n, int lines, int announced) {
    QString text =
        QStringLiteral("[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=2026-12-01\nBearbeiter=Labor\nF=1\n"
                       "KundeNr=K-4711\nA=1\nAnzahl=%1\n[ENDE]\n")
            .arg(announced);
    for (int g = 1; g <= n; ++g) {
        text +=
            QStringLiteral("\n[PM_Stamm(%1)]\nBenennung=Lehre\n\n[Kal_Daten(%1)]\nPM_Ident=G-%1\n").arg(g);
        // Benennung and PM_Ident are the first two values, so counting starts at 2: with lines = 4
        // this adds Wert2 and Wert3, which makes four rows for each gauge. Below 2 there would
        // still be two rows.
        for (int l = 2; l < lines; ++l)
            text += QStringLiteral("Wert%1=%2\n").arg(l).arg(g);
    }
    return pmv(text, "\n");
}

// Each test gets its own database on the back-end given by the parameter, and a newly opened main
// window. The members are shared by the helpers; `db` and `w` are valid only after SetUp.
class ProkalLoad : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        // Files left by an earlier run would decide which database and customer the window starts
        // with, so they go before anything is opened.
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        db = std::make_unique<vtest::Database>(GetParam());
        // The preferences of this back-end, as the window's start reads them:
        // the connection from Tarvelo's file, the customer number from our own.
        const int kind = static_cast<int>(GetParam());
        // The number is written in lower case on purpose, while the files say "K-4711": a load
        // that goes through also shows that the comparison ignores letter case.
        ASSERT_TRUE(vtest::writeBothPreferences(kind, QStringLiteral("k-4711"),
                                                QStringLiteral("<EXPERTMODE>0</EXPERTMODE>")));
        // The verdict words are looked up for import type 2: "i.O." gives 1 and "außer Toleranz"
        // gives 3. The last row belongs to type 1, so its 4 must never turn up in a load of these
        // files.
        db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
                 "('i.O.', 2, 0, 1), (?, 2, 0, 3), ('unbekannt', 1, 0, 4)",
                 {QString::fromUtf8("außer Toleranz")});
        // Another desk's staged row, which no load of ours may touch.
        db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values (101, 'B-1', 'desk-b')");
        // Gauge 101 and position 0 also occur in the sample file. Only the station key keeps the
        // two desks' rows apart, so a delete or update without it would show up here.
        db->exec("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey) "
                 "values (0, 101, 'PM_Ident', 'B-1', 'KALDATEN1', 'desk-b')");
        // Opening the window reads the preferences and connects, so the database, its rows and
        // both files have to be there by now.
        w = Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << boxTexts(responder).join('|').toStdString();
        ASSERT_EQ(App.netdb, kind);
        // Boxes from the start are dropped, so that a test counts only those of its own steps.
        responder.shown.clear();
    }
    void TearDown() override {
        // A job still running uses the window and the database, so the order is: wait for jobs,
        // close the windows, then let the database go.
        controls::waitForAllJobs();
        if (Fenster1::isOpen()) Fenster1::get()->close();
        vtest::closeReportWindows();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }

    // The menu's road: "Prokal PMV", the file chosen, the load run to its end.
    void openFromMenu(const QString& path) {
        // The menu sets its items' state when it is about to open, so the signal is sent by hand.
        // Without it the item could still be disabled, and triggering a disabled action does
        // nothing.
        emit w->menu->UntitledMenu5->aboutToShow();
        ASSERT_TRUE(w->menu->OpenProkalPMV->isEnabled());
        // The answer must be queued before the trigger, because the file chooser asks for it while
        // the trigger runs. An empty path stands for a cancelled choice.
        responder.queueAnswer(path);
        w->menu->OpenProkalPMV->trigger();
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
    }
    // Counts the rows of this desk only; the row of "desk-b" from SetUp is never included.
    int own(const char* table) {
        return db->field(QStringLiteral("select count(*) from %1 where stationkey = 'desk-a'").arg(table))
            .toInt();
    }
    // Joins the five fields of the window into one text, so that a test can keep it before a load
    // and see with one comparison that a refused file changed none of them.
    QString header() {
        return QStringList{w->EditDatum->text(), w->EditBearbeiter->text(), w->EditKundeNr->text(),
                           w->EditStueckzahl->text(), w->EditAuftragNr->text()}
            .join('|');
    }

    // The responder comes before the scope that points to it and is therefore destroyed after it;
    // the other order would leave the scope with a dangling pointer.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    Fenster1* w = nullptr;
};

// Follows one good file through everything it touches: the window's fields, the global state, the
// gauge rows, the values with their positions, and the lookups that read them back.
TEST_P(ProkalLoad, TheMenuLoadsTheFileIntoOwnStagedRows) {
    openFromMenu(dataFile("three.pmv"));
    EXPECT_TRUE(boxTexts(responder).isEmpty()) << boxTexts(responder).join('|').toStdString();
    EXPECT_EQ(App.fitem, dataFile("three.pmv"));
    EXPECT_EQ(header(), QString::fromUtf8("2026-11-30|Frau Weiß|K-4711|3|RAZ"));
    EXPECT_EQ(w->menge, 3);
    // 33 is 100 / 3 in whole numbers. Three such steps come to 99, yet the bar has to end at 100.
    EXPECT_EQ(w->menge1, 33);
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_EQ(App.importfiletype, 2);
    EXPECT_TRUE(w->eingelesen);
    EXPECT_TRUE(w->ListBox1->isEnabled());
    EXPECT_EQ(w->StaticText18->text(), "Die Daten wurde eingelesen.");
    // The toolbar's "Kalibrierschein" follows the rows, as its menu item is there.
    EXPECT_TRUE(w->Toolbar11->TBOpenKS->isEnabled());
    EXPECT_FALSE(vendrix::Status1::isOpen());
    EXPECT_FALSE(vendrix::Status4::isOpen());
    EXPECT_EQ(App.jobsRunning, 0);

    // One gauge row per "[PM_Stamm(" id, identified from the file's values.
    struct Gauge {
        int id;
        const char *ident, *auftrag;
        int befund;
    };
    // The verdict is stored as the number SetUp's table gives for the word, 1 or 3, and as 0 where
    // no word of import type 2 fits.
    for (const Gauge& g : {Gauge{101, "MS-0001", "A-2026-17", 1}, Gauge{102, "LD-0102", "A-2026-18", 3},
                           Gauge{205, "LR-0205", "A-2026-19", 0}}) {
        SCOPED_TRACE(g.id);
        EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where data_id = ? and stationkey = 'desk-a'",
                            {g.id}),
                  g.ident);
        EXPECT_EQ(
            db->field("select auftrag from vendrixdaten where data_id = ? and stationkey = 'desk-a'", {g.id}),
            g.auftrag);
        EXPECT_EQ(db->field("select befund_id from vendrixdaten where data_id = ? and stationkey = 'desk-a'",
                            {g.id}),
                  QString::number(g.befund));
    }
    EXPECT_EQ(own("vendrixdaten"), 3);
    EXPECT_EQ(own("vendrixdatenpos"), 34);
    // One row in each table is what SetUp put there, so the load has neither replaced nor added to
    // the other desk's rows.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-b'"), "1");
    EXPECT_EQ(db->field("select count(*) from vendrixdatenpos where stationkey = 'desk-b'"), "1");

    // Sections, datapos_id with a gap after every block, text as the file has it.
    auto pos = [&](int datapos) {
        auto c = db->direct();
        auto cur = c->query("select data_id, sektion, benennung, wert from vendrixdatenpos "
                            "where datapos_id = ? and stationkey = 'desk-a'",
                            {datapos});
        return cur.isNil() || cur.eof()
                   ? QString("<none>")
                   : QStringList{cur.text(1), cur.text(2), cur.text(3), cur.text(4)}.join('|');
    };
    EXPECT_EQ(pos(0), QString::fromUtf8("101|PMSTAMM|Benennung|Bügelmessschraube"));
    // The blank at the end of the serial number is part of the value and must survive the load.
    EXPECT_EQ(pos(2), "101|PMSTAMM|Seriennummer|SN-101 ");
    EXPECT_EQ(pos(3), "<none>");
    EXPECT_EQ(pos(12), QString::fromUtf8("101|KALDATEN1|Pruefer|Weiß"));
    EXPECT_EQ(pos(15), "101|KALDATEN2_3|Formel|a=b");
    EXPECT_EQ(pos(24), "101|MESSWERT_2|Ist|24.998");
    EXPECT_EQ(pos(37), "102|MESSWERT_1|Ist|7.5");
    EXPECT_EQ(pos(39), "205|PMSTAMM|Benennung|Lehrring");
    EXPECT_EQ(pos(45), "205|KALDATEN1|Komm_Nr|A-2026-19");

    // A reference to a measuring point finds its section through "Nummer".
    EXPECT_EQ(vendrix::ReadValuesinSections(101, "Ist", "P1"), "10.002");
    EXPECT_EQ(vendrix::ReadValuesinSections(101, "MU", "P2"), "0.004");
    EXPECT_EQ(vendrix::ReadValuesinSections(102, "Ist", "P1"), "7.5");
    EXPECT_EQ(vendrix::ReadValuesinSections(101, "Hersteller", "PMSTAMM"), QString::fromUtf8("Feinmess Süd"));

    // The back-end's number goes into the file name, so that the pictures of one run do not
    // overwrite those of another.
    for (int page : {0, 2}) {
        w->TabPanel1->setValue(page);
        flush();
        ctltest::saveShot(
            w->grab(),
            QStringLiteral("prokal-loaded-%1-page%2.png").arg(static_cast<int>(GetParam())).arg(page));
    }
}

// The check after the load ends early: the notice says so, no report shows,
// "Übertragen" stays off and "Prüfen" is there to press.
TEST_P(ProkalLoad, AnUnfinishedCheckAfterTheLoadSaysSoAndOffersPruefen) {
    // The check needs this table, so dropping it makes the check fail after the rows have already
    // been staged.
    db->exec("drop table artikelart");
    // The button is switched on first; otherwise finding it off at the end would not show that the
    // load had turned it off.
    w->PushButtonTransfer->setEnabled(true);
    openFromMenu(dataFile("three.pmv"));
    const QString told = boxTexts(responder).join('|');
    EXPECT_TRUE(told.contains(QString::fromUtf8("Die Prüfung der eingelesenen Daten ist nicht vollständig")))
        << told.toStdString();
    EXPECT_FALSE(vendrix::DialogStatus::isOpen());
    EXPECT_FALSE(w->PushButtonTransfer->isEnabled());
    EXPECT_TRUE(w->PushButtonPruefen->isEnabled());
}

// The bar starts with the load, not at the last load's value, moves only
// while the waiting window is up and is full when it goes; a refused file
// puts the last value back.
TEST_P(ProkalLoad, TheBarStartsWithTheLoadAndIsFullWhenItsWindowCloses) {
    // Set before the slot is connected, so this change is not among the samples. The bar signals
    // only real changes, and starting from 100 makes the return to 0 visible.
    w->ProgressBar1->setValue(100); // as after an earlier load
    std::vector<std::pair<int, bool>> samples;
    const auto seen = QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged,
                                       [&](int v) { samples.emplace_back(v, vendrix::Status1::isOpen()); });
    openFromMenu(dataFile("three.pmv"));
    ASSERT_FALSE(samples.empty());
    // The first change must be the reset to 0, with the waiting window already open.
    EXPECT_EQ(samples.front(), std::make_pair(0, true));
    int last = 0;
    for (const auto& [value, open] : samples) {
        // Values may only rise within a load, and each change has to come while the window is up,
        // the last one to 100 included.
        EXPECT_GE(value, last);
        EXPECT_TRUE(open) << value;
        last = value;
    }
    EXPECT_EQ(last, 100);
    // The refused load below moves the bar back to its old value, and the slot must not go on
    // collecting that in `samples`.
    QObject::disconnect(seen);
    // A header the opener takes, a body the load refuses.
    const QString head = QStringLiteral(
        "[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=2027-01-01\nBearbeiter=Andere\nF=1\nKundeNr=K-4711\nA=1\n"
        "Anzahl=1\n[ENDE]\n");
    responder.shown.clear();
    openFromMenu(writeTemp("bad.pmv", pmv(head + "\n[PM_Stamm(1)]\na=1\n\n[PM_Stamm(1)]\n")));
    ASSERT_FALSE(boxTexts(responder).isEmpty());
    EXPECT_EQ(w->ProgressBar1->value(), 100);
}

// A good load comes first, so that there is something to lose: each bad file is then measured
// against its header, list and rows.
TEST_P(ProkalLoad, BadFilesChangeNothing) {
    openFromMenu(dataFile("three.pmv"));
    responder.shown.clear();
    const QString before = header();
    const int listed = w->ListBox1->listCount();
    const QString head = QStringLiteral(
        "[PMV-Exportdatei]\n[HEADER]\nV=1\nDatum=2027-01-01\nBearbeiter=Andere\nF=1\nKundeNr=K-4711\nA=1\n"
        "Anzahl=1\n[ENDE]\n");
    struct Case {
        const char* name;
        QString path;
        const char* says;
    };
    const Case cases[] = {
        {"missing", QStringLiteral("/nonexistent/none.pmv"), "Die Transferdatei kann nicht gelesen werden: "},
        {"empty", writeTemp("empty.pmv", {}), "Dies ist keine gültige Transferdatei\nDie Datei ist leer."},
        {"first line", writeTemp("l1.pmv", pmv("[PMV]\n[HEADER]\n")),
         "Dies ist keine gültige Transferdatei\nZeile 1"},
        {"second line", writeTemp("l2.pmv", pmv("[PMV-Exportdatei]\nHEADER\n")), "Zeile 2"},
        {"header line missing",
         writeTemp("h.pmv", pmv(head.section('\n', 0, 7) + "\n[ENDE]\n[PM_Stamm(1)]\n")),
         "Zeile 10: Dem Kopf der Datei fehlt eine Zeile"},
        {"other customer", writeTemp("k.pmv", pmv(QString(head).replace("K-4711", "K-9"))),
         "Die Kundennummer stimmt mit der voreingestellten nicht überein."},
        {"repeated id", writeTemp("r.pmv", pmv(head + "\n[PM_Stamm(1)]\na=1\n\n[PM_Stamm(1)]\n")),
         "Zeile 15"},
        {"id no number", writeTemp("n.pmv", pmv(head + "\n[PM_Stamm(eins)]\na=1\n")), "Zeile 12"},
        {"block in a block", writeTemp("b.pmv", pmv(head + "\n[PM_Stamm(1)]\na=1\n[Messwert(1,1)]\n")),
         "Zeile 14"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        responder.shown.clear();
        // The window's drop road first, then the menu's.
        w->openDroppedFile(c.path);
        ASSERT_TRUE(controls::waitForAllJobs());
        openFromMenu(c.path);
        const QStringList shown = boxTexts(responder);
        // One box from each road; a road that stayed silent or told the user twice would change
        // the count.
        ASSERT_EQ(shown.size(), 2) << shown.join('|').toStdString();
        EXPECT_TRUE(shown[0].startsWith(QString::fromUtf8(c.says)) ||
                    shown[0].contains(QString::fromUtf8(c.says)))
            << shown[0].toStdString();
        EXPECT_EQ(header(), before);
        EXPECT_EQ(w->ListBox1->listCount(), listed);
        EXPECT_EQ(own("vendrixdaten"), 3);
        EXPECT_EQ(own("vendrixdatenpos"), 34);
        // The other desk holds the same gauge number with "B-1", so this also shows that the
        // desk's own row still has the value of the first load.
        EXPECT_EQ(
            db->field("select pmidentnr from vendrixdaten where data_id = 101 and stationkey = 'desk-a'"),
            "MS-0001");
        EXPECT_EQ(App.jobsRunning, 0);
        EXPECT_FALSE(vendrix::Status1::isOpen());
    }
}

// A cancelled choice changes nothing; a refused row keeps the earlier load whole.
TEST_P(ProkalLoad, ACancelledChoiceAndARefusedRowKeepTheEarlierLoad) {
    openFromMenu(dataFile("three.pmv"));
    const QString before = header();
    openFromMenu(QString());
    // Cancelling clears the chosen file name, but the fields and rows of the earlier load stay.
    EXPECT_TRUE(App.fitem.isEmpty());
    EXPECT_TRUE(boxTexts(responder).isEmpty());
    // A trigger makes the database itself refuse one value in the middle of the load. SQLite and
    // the servers need different statements to raise the error.
    if (GetParam() == BackendKind::SqliteFile)
        db->exec("create trigger refuse_boom before insert on vendrixdatenpos when new.wert = 'BOOM' "
                 "begin select raise(abort, 'refused'); end");
    else
        db->exec("create trigger refuse_boom before insert on vendrixdatenpos for each row "
                 "if new.wert = 'BOOM' then signal sqlstate '45000' set message_text = 'refused'; end if");
    // "Wert3=299" occurs once, in the last but one gauge. With four rows to a gauge, 1,195 rows of
    // the file come before it, so keeping the earlier load means undoing work already done and not
    // just refusing to begin.
    openFromMenu(writeTemp("boom.pmv", generated(300, 4, 300).replace("Wert3=299", "Wert3=BOOM")));
    EXPECT_EQ(boxes(responder).size(), 1u) << boxTexts(responder).join('|').toStdString();
    EXPECT_EQ(own("vendrixdaten"), 3);
    EXPECT_EQ(own("vendrixdatenpos"), 34);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-b'"), "1");
    EXPECT_EQ(header(), before);
    EXPECT_EQ(App.jobsRunning, 0);
    EXPECT_FALSE(vendrix::Status1::isOpen());
}

// The customer number by the rule for a lab's keys: white space around it
// and letter case aside.
TEST_P(ProkalLoad, ACustomerNumberWithWhiteSpaceAroundIsThePresetOne) {
    QFile in(dataFile("three.pmv"));
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    QByteArray bytes = in.readAll();
    // Makes sure that the replacement below finds its text; otherwise the unchanged file would
    // load and the test would prove nothing.
    ASSERT_TRUE(bytes.contains("KundeNr=K-4711\r\n"));
    bytes.replace("KundeNr=K-4711\r\n", "KundeNr=K-4711 \t\r\n");
    const QString path = QDir(testenv::freshDir(QStringLiteral("prokal-customer"))).filePath("blank.pmv");
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    openFromMenu(path);
    EXPECT_TRUE(boxTexts(responder).isEmpty()) << boxTexts(responder).join('|').toStdString();
    EXPECT_EQ(own("vendrixdaten"), 3);
}

// Both conditions count: expert mode lets another customer's file in under one product name and
// not under the other.
TEST_P(ProkalLoad, ExpertModeInTarveloLoadsAnotherCustomersFile) {
    const QString other = writeTemp("other.pmv", generated(2, 3, 2).replace("K-4711", "K-0815"));
    App.expertmode = true;
    App.programmname = QStringLiteral("Tarvelo");
    openFromMenu(other);
    EXPECT_TRUE(boxTexts(responder).isEmpty()) << boxTexts(responder).join('|').toStdString();
    EXPECT_EQ(own("vendrixdaten"), 2);
    EXPECT_EQ(w->EditKundeNr->text(), "K-0815");
    // Expert mode under another product name: the customer dialog, nothing loaded.
    openFromMenu(dataFile("three.pmv"));
    // Only the product name changes here; expert mode stays on. The three rows of the file loaded
    // just before must survive the refusal.
    App.programmname = QStringLiteral("Tarvelo Lite");
    openFromMenu(other);
    const auto shown = boxes(responder);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].caution);
    EXPECT_EQ(shown[0].buttons, QStringList{"OK"});
    EXPECT_EQ(own("vendrixdaten"), 3);
    EXPECT_EQ(w->EditKundeNr->text(), "K-4711");
}

// Goes through real drag and drop events instead of calling the load, and covers what an announced
// count of 0 does to the progress steps.
TEST_P(ProkalLoad, ADroppedFileIsTheFileLoadedAndEdgeSizesLoad) {
    // 1,002 gauges while line 9 announces none: no division by zero, every gauge identified.
    const QString big = writeTemp("big.pmv", generated(1002, 4, 0));
    // Another path is put in first, so that the check further down shows the dropped file took its
    // place.
    App.fitem = dataFile("three.pmv");
    // A certificate chosen for an earlier load.
    w->EditField2->setText("alt.pdf");
    w->KSFilename = "alt.pdf";
    w->ksfilenameandpath = "/tmp/alt.pdf";
    QList<int> values;
    QObject::connect(w->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { values << v; });
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(big)});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &drop);
    // The events do not own the data, so it is deleted here. The load has not run yet at this
    // point and must have taken the path from it already.
    delete data;
    // A second open while the load waits to run is refused.
    responder.queueAnswer(dataFile("three.pmv"));
    emit w->menu->UntitledMenu5->aboutToShow();
    // No wait comes between the drop and this trigger, so the first load is still pending; only
    // then is the second one turned away.
    w->menu->OpenProkalPMV->trigger();
    ASSERT_EQ(boxTexts(responder).size(), 1);
    EXPECT_EQ(boxTexts(responder)[0],
              "Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist.");
    ASSERT_TRUE(controls::waitForAllJobs(120000));
    EXPECT_EQ(App.fitem, big);
    EXPECT_EQ(own("vendrixdaten"), 1002);
    EXPECT_EQ(own("vendrixdatenpos"), 1002 * 4);
    EXPECT_EQ(db->field("select pmidentnr from vendrixdaten where data_id = 1002 and stationkey = 'desk-a'"),
              "G-1002");
    EXPECT_EQ(w->EditStueckzahl->text(), "0");
    EXPECT_EQ(w->menge1, 0);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_LE(*std::max_element(values.begin(), values.end()), 100);
    EXPECT_GT(values.size(), 5) << "the bar moves while the gauges are staged";
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    // A certificate belongs to the load it was chosen for, so a new load clears the field and both
    // stored names together.
    EXPECT_TRUE(w->KSFilename.isEmpty() && w->ksfilenameandpath.isEmpty());
}

// The window turns while the rows go in, and whatever it runs meanwhile sees
// the earlier load or the whole new one, never a group half written.
TEST_P(ProkalLoad, WhatRunsWhileTheRowsGoInSeesNoHalfWrittenGroup) {
    if (GetParam() == trvdb::BackendKind::Odbc)
        GTEST_SKIP() << "an ODBC group is written on the window's thread";
    openFromMenu(dataFile("three.pmv"));
    const int before = own("vendrixdatenpos");
    // Large enough to keep the writing going for many turns of the event loop: 1,500 gauges with
    // four values make 6,000 rows, against 34 before.
    constexpr int Gauges = 1500;
    std::set<int> seen;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // The timer asks over the connection the program itself uses, as code of the window would
        // in the same turn. A missing connection or a failed query is passed over and proves
        // nothing either way.
        trvdb::Connection* c = core().connectionFor(App.netdb);
        if (!c) return;
        const trvdb::Cursor cur =
            c->query(QStringLiteral("select count(*) from vendrixdatenpos where stationkey = 'desk-a'"));
        if (!cur.isNil()) seen.insert(cur.integer(1));
    });
    probe.start(1);
    ASSERT_TRUE(vendrix::OpenProkalPMVDrop(writeTemp("probe.pmv", generated(Gauges, 4, Gauges))));
    ASSERT_TRUE(controls::waitForAllJobs(120000));
    probe.stop();
    const int after = own("vendrixdatenpos");
    EXPECT_EQ(after, Gauges * 4);
    // A count between the two would mean that old rows were already deleted or new ones only
    // partly written when other code could look.
    for (int n : seen)
        EXPECT_TRUE(n == before || n == after) << n;
    // Without this the loop above would also pass if the timer had never fired.
    EXPECT_TRUE(seen.count(after)) << "the window did not turn after the rows went in";
}

// A load begun inside a turn of the loop of a caller that holds a group (a
// job started in another job's turn) cannot wait for that group: it is
// refused and told, and nothing of it is written, so the holder's commit
// keeps only its own row and the earlier load stands whole.
TEST_P(ProkalLoad, ALoadInsideATurnOfAnotherCallersGroupWritesNothing) {
    openFromMenu(dataFile("three.pmv"));
    const QStringList before = vtest::stagedRows(*db);
    ASSERT_FALSE(before.isEmpty());
    const QByteArray bytes = generated(5, 4, 5);
    // The outline gives the gauges first and the bytes go along with it, as the staging reads the
    // file a second time. Five gauges show that the file is good, so the refusal comes from the
    // busy connection alone.
    const PmvFile outline = PmvReader::readOutline(bytes);
    ASSERT_EQ(outline.gauges.size(), 5u);
    responder.shown.clear();
    // Starts as true, so that the false checked below can only come from the call.
    bool staged = true;
    EXPECT_TRUE(
        vtest::insideATurnOfAnotherCallersGroup([&] { staged = vendrix::stagePmvFile(outline, bytes, {}); }));
    EXPECT_FALSE(staged);
    EXPECT_TRUE(boxTexts(responder).join('|').contains(vtest::busyWords()))
        << boxTexts(responder).join('|').toStdString();
    // Another desk's reads.
    EXPECT_EQ(db->field("select count(*) from merkmale where merkmal_id = 77"), "1");
    // Compares the staged rows themselves and not their number, so a changed value or an exchanged
    // row would show too.
    EXPECT_EQ(vtest::stagedRows(*db), before);
    // G-5 is the last gauge of the refused file; the search covers all desks, in case a row was
    // written under another key.
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where pmidentnr = 'G-5'"), "0");
}

// The parameterised tests above run only through this line, which supplies the back-end that SetUp
// asks for.
VENDRIX_ON_ALL_BACKENDS(ProkalLoad);

// The largest file the lab sends, on the single-user file.
TEST(ProkalLoadLarge, TenThousandGauges) {
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    vtest::Database db(BackendKind::SqliteFile);
    ASSERT_EQ(db.connect(), 0);
    // No window is opened that would read the preferences, so the customer number is set by hand;
    // without it the file's number would have nothing to match.
    App.customerid = QStringLiteral("K-4711");
    // 10,000 gauges of 15 values each: two fixed ones and Wert2 to Wert14, which makes the 150,000
    // rows counted below.
    const QString file = writeTemp("large.pmv", generated(10000, 15, 10000));
    ASSERT_TRUE(vendrix::OpenProkalPMVDrop(file));
    ASSERT_TRUE(controls::waitForAllJobs(300000));
    // Without a main window the list has nowhere to go, and says so.
    QStringList boxes = boxTexts(responder);
    // Only this exact text is taken out, so any other box still fails the test.
    boxes.removeAll(
        QStringLiteral("DEBUG Loadlistboxmessdaten: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join('|').toStdString();
    // Counted without a station key, since this database holds no other desk's rows.
    EXPECT_EQ(db.field("select count(*) from vendrixdaten"), "10000");
    EXPECT_EQ(db.field("select count(*) from vendrixdatenpos"), "150000");
    EXPECT_EQ(db.field("select pmidentnr from vendrixdaten where data_id = 10000"), "G-10000");
    EXPECT_EQ(App.importfiletype, 2);
    // The check's report is the user's to close; a later test finds none open.
    if (vendrix::DialogStatus::isOpen()) vendrix::DialogStatus::get()->close();
}

} // namespace
