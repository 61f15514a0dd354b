// Every key line of a Decabase file in every spelling a lab's system may
// write it: the rows staged are those of the file as the lab meant it, or the
// row waits, red at "Prüfen", naming the line. Never a gauge booked with its
// verdict, inspector or ident lost.
#include "vendrix/LabSpellingSupport.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "db/Encoding.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/decabase/Decabase.h"
#include "vendrix/decabase/DecabaseFile.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/transfer/TransferJob.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <functional>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QByteArray utf8(const char* s) {
    return QByteArray(s);
}

// The fixture's lines as UTF-8 bytes, without their ends.
QList<QByteArray> fixtureLines() {
    QFile f(vtest::decabaseFixture("umlauts-utf8.dat"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray& l : lines)
        if (l.endsWith('\r')) l.chop(1);
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The fixture's first block, "[STAMMDATEN (1)]" to "==", as a template.
QList<QByteArray> blockTemplate() {
    const QList<QByteArray> lines = fixtureLines();
    const qsizetype from = lines.indexOf("[STAMMDATEN (1)]");
    const qsizetype to = lines.indexOf("==", from);
    EXPECT_GE(from, 11);
    EXPECT_GT(to, from);
    return lines.mid(from, to - from + 1);
}

// Block `id` of the template with ident `ident`.
QList<QByteArray> blockOf(int id, const QByteArray& ident) {
    QList<QByteArray> b = blockTemplate();
    for (QByteArray& l : b) {
        if (l.startsWith("[STAMMDATEN (") || l.startsWith("[MESSDATEN ("))
            l = l.left(l.indexOf('(') + 1) + QByteArray::number(id) + ")]";
        else if (l.startsWith("Identnr="))
            l = "Identnr=" + ident;
    }
    return b;
}

// The fixture's header with its piece count, the blocks, "[PMTYPEN]".
QByteArray fileOf(const QList<QList<QByteArray>>& blocks, QByteArray closing = "[PMTYPEN]",
                  const std::function<void(QList<QByteArray>&)>& header = {}) {
    QList<QByteArray> h = fixtureLines().mid(0, 11);
    h[5] = h[5].left(13) + QByteArray::number(blocks.size());
    if (header) header(h);
    QList<QByteArray> all = h;
    for (const auto& b : blocks)
        all += b;
    all << closing;
    return all.join("\r\n") + "\r\n";
}

// The line's number in a file of fileOf: the header's 11 lines, then the blocks.
int lineNumber(const QList<QList<QByteArray>>& blocks, int block, int line) {
    int n = 11;
    for (int i = 0; i < block; ++i)
        n += int(blocks[i].size());
    return n + line + 1;
}

// The ways a lab's system may write one key.
enum class Spelling { LetterCase, BlanksAndTabs, HardSpaces, Decomposed, StrayByte, FormatMark };
const char* const kSpellingNames[] = {"letter case", "blanks and tabs", "U+00A0",
                                      "NFD",         "stray byte",      "U+2060"};
constexpr int kSpellings = int(std::size(kSpellingNames));

QByteArray respelt(const QByteArray& line, Spelling s) {
    const QString text = QString::fromUtf8(line);
    const bool marker = line.startsWith('[') || line.startsWith("==");
    const qsizetype eq = marker ? text.size() : text.indexOf(QLatin1Char('='));
    const QString key = text.left(eq), rest = text.mid(eq);
    switch (s) {
    case Spelling::LetterCase:
        return ((marker ? key.toLower() : key.toUpper()) + rest).toUtf8();
    case Spelling::BlanksAndTabs:
        return (QStringLiteral(" \t") + key + QStringLiteral("\t ") + rest).toUtf8();
    case Spelling::HardSpaces:
        return (QChar(0xA0) + key + QChar(0xA0) + rest).toUtf8();
    case Spelling::Decomposed:
        return (key.normalized(QString::NormalizationForm_D) + rest).toUtf8();
    case Spelling::StrayByte:
        // In a comment, or after the marker's bracket: nothing the reader keeps.
        if (marker) return line + " \x96";
        return line + (line.contains('\'') ? "\x96" : "'\x96");
    case Spelling::FormatMark:
        return (QChar(0xFEFF) + key + QChar(0x2060) + rest).toUtf8();
    }
    return line;
}

// The shared fixture, with the verdicts "geprüft" and "n.i.O.".
class DecabaseSpelling : public vtest::LabSpellingTest {
  protected:
    DecabaseSpelling() : LabSpellingTest(1, "Sichtprüfung@MESSDATEN", "spelling") {}
    void addRows() override {
        db->exec(
            "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, 1, 94, 1),"
            " ('n.i.O.', 1, 94, 3)",
            {u("geprüft")});
    }
    // The menu's road: "Decabase4 DAT", the file chosen, the load and its check to their end.
    void open(const QByteArray& bytes, const char* name) {
        openBy(w->menu->OpenDecabaseDAT, write(QLatin1String(name), bytes));
    }
};

QString unreadCause(int line, const char* text) {
    return vtest::unreadLineWords(line, u(text));
}

// A block per key line of the fixture's block (its markers and end line
// included), that line respelt; the file's first and last line respelt too:
// each spelling stages the rows of the file as it was, in one load. Then the
// gauges of the last are booked with the lab's verdict and inspector.
TEST_P(DecabaseSpelling, EveryKeyLineInEverySpellingStagesTheSameRows) {
    const QList<QByteArray> keyLines = blockTemplate();
    ASSERT_GE(keyLines.size(), 13);
    QList<QList<QByteArray>> plain;
    for (int i = 0; i < keyLines.size(); ++i)
        plain << blockOf(i + 1, "SP-" + QByteArray::number(i + 1));
    open(fileOf(plain), "plain.dat");
    ASSERT_EQ(boxes(), QStringList());
    const QStringList unchanged = vtest::stagedRows(*db);
    ASSERT_EQ(w->ListBox1->listCount(), keyLines.size());
    ASSERT_EQ(field("select count(*) from vendrixdaten where stationkey = 'desk-a' and befund_id = 1"),
              QString::number(keyLines.size()));
    const auto folded = [](QStringList rows) {
        for (QString& r : rows)
            r = r.toCaseFolded();
        return rows;
    };

    for (int s = 0; s < kSpellings; ++s) {
        const Spelling spelling = Spelling(s);
        SCOPED_TRACE(kSpellingNames[s]);
        QList<QList<QByteArray>> blocks = plain;
        for (int i = 0; i < keyLines.size(); ++i)
            blocks[i][i] = respelt(blocks[i][i], spelling);
        const bool lastLine = spelling != Spelling::StrayByte; // "[PMTYPEN] x" is no closing line
        const QByteArray bytes =
            fileOf(blocks, lastLine ? respelt("[PMTYPEN]", spelling) : QByteArray("[PMTYPEN]"),
                   [&](QList<QByteArray>& h) {
                       if (spelling == Spelling::StrayByte)
                           h[7] += " \x96";
                       else
                           h[0] = respelt(h[0], spelling);
                   });
        // The staging of the last load stands until this one replaces it.
        db->exec("update vendrixdaten set pruefertext = 'left over' where stationkey = 'desk-a'");
        open(bytes, "respelt.dat");
        EXPECT_EQ(boxes(), QStringList());
        if (spelling == Spelling::LetterCase)
            EXPECT_EQ(folded(vtest::stagedRows(*db)), folded(unchanged));
        else
            EXPECT_EQ(vtest::stagedRows(*db), unchanged);
    }
    // A byte-order mark on line 1.
    open("\xEF\xBB\xBF" + fileOf(plain), "marked.dat");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(vtest::stagedRows(*db), unchanged);

    // Every key line respelt at once, each of the block in another spelling.
    QList<QList<QByteArray>> mixed = plain;
    for (int i = 0; i < keyLines.size(); ++i)
        for (int l = 0; l < keyLines.size(); ++l)
            mixed[i][l] = respelt(mixed[i][l], Spelling((i + l) % kSpellings));
    open("\xEF\xBB\xBF" + fileOf(mixed), "mixed.dat");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(folded(vtest::stagedRows(*db)), folded(unchanged));
    checkAndBookAll();
    for (int i = 0; i < keyLines.size(); ++i)
        EXPECT_EQ(booked(QStringLiteral("SP-%1").arg(i + 1)), u("1|Renée Weiß")) << i + 1;
    EXPECT_EQ(field("select count(*) from artikel"), QString::number(keyLines.size()));
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// The ways a lab's system may write a watched key that can only be that key:
// a sign before or around it, a sign inside it, ue and ss for ü and ß, capitals.
const struct {
    const char* name;
    std::function<QString(const QString&)> key;
} kWatchedSpellings[] = {
    {"a dash before", [](const QString& k) { return u("\u2013") + k; }},
    {"a star before", [](const QString& k) { return u("*") + k; }},
    {"quotes around", [](const QString& k) { return u("\"") + k + u("\""); }},
    {"brackets around", [](const QString& k) { return u("(") + k + u(")"); }},
    {"a bullet before", [](const QString& k) { return u("\u2022 ") + k; }},
    {"a hash before", [](const QString& k) { return u("# ") + k; }},
    {"a sign after", [](const QString& k) { return k + u(":"); }},
    {"a sign inside", [](const QString& k) { return k.left(4) + u("-") + k.mid(4); }},
    {"transliterated", [](QString k) { return k.replace(u("ü"), u("ue")).replace(u("ß"), u("ss")); }},
    {"transliterated capitals",
     [](QString k) { return k.replace(u("ü"), u("ue")).replace(u("ß"), u("ss")).toUpper(); }},
};

// Every watched key (ident, inspector, verdict, date, certificate number) in each of those
// spellings, in a file wholly in Windows-1252 (the dash its byte 0x96): each
// is read as the key, the rows staged are the plain file's, and the gauges
// are booked with the lab's verdict and inspector and the file's order number.
TEST_P(DecabaseSpelling, AWatchedKeyInEverySpellingIsReadAsTheKey) {
    const char* const watched[] = {"Identnr", "Prüfer", "Prüfentscheid", "Datum", "Kalnummer"};
    QList<QList<QByteArray>> plain, respelt;
    QStringList idents;
    for (int k = 0; k < int(std::size(watched)); ++k)
        for (int s = 0; s < int(std::size(kWatchedSpellings)); ++s) {
            const int id = 1 + k * 100 + s;
            const QByteArray ident = "WS-" + QByteArray::number(id);
            idents << QString::fromLatin1(ident);
            QList<QByteArray> b = blockOf(id, ident);
            // The failed verdict, so that a verdict not read books another.
            for (QByteArray& l : b)
                if (l.startsWith("Prüfentscheid=")) l = "Prüfentscheid=n.i.O.";
            plain << b;
            const QByteArray key = QByteArray(watched[k]) + '=';
            for (QByteArray& l : b)
                if (l.startsWith(key))
                    l = kWatchedSpellings[s].key(u(watched[k])).toUtf8() + l.mid(key.size() - 1);
            respelt << b;
        }
    open(trvdb::toCp1252(QString::fromUtf8(fileOf(plain))), "plain.dat");
    ASSERT_EQ(boxes(), QStringList());
    const QStringList unchanged = vtest::stagedRows(*db);
    const QByteArray bytes = trvdb::toCp1252(QString::fromUtf8(fileOf(respelt)));
    ASSERT_TRUE(bytes.contains("\x96Identnr=") && bytes.contains("\x95 Pr\xFC"));
    open(bytes, "respelt.dat");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(vtest::stagedRows(*db), unchanged);
    // One block more whose verdict's word stands among others: which key
    // it is, is not certain. Only that row is refused, naming its line.
    QList<QByteArray> uncertain = blockOf(999, "WS-999");
    const qsizetype at = std::find_if(uncertain.begin(), uncertain.end(),
                                      [](const QByteArray& l) { return l.startsWith("Prüfentscheid="); }) -
                         uncertain.begin();
    ASSERT_LT(at, uncertain.size());
    uncertain[at] = utf8("\u2013Prüfentscheid (Labor)=geprüft");
    respelt << uncertain;
    open(trvdb::toCp1252(QString::fromUtf8(fileOf(respelt))), "uncertain.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QString cause = unreadCause(lineNumber(respelt, int(respelt.size()) - 1, int(at)),
                                      "\u2013Prüfentscheid (Labor)=geprüft");
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), QList<int>{999});
    EXPECT_TRUE(red.value(999).contains(cause)) << red.value(999).toStdString();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(booked(QStringLiteral("WS-999")), "<none>");
    for (const QString& ident : idents) {
        SCOPED_TRACE(ident.toStdString());
        EXPECT_EQ(booked(ident), u("3|Renée Weiß"));
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {ident});
        EXPECT_EQ(field("select auftrag_id from vendrix where artikel_id = ?", {g}), "A-2026-17");
    }
    EXPECT_EQ(field("select count(*) from artikel"), QString::number(idents.size()));
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// A line that holds a verdict, an inspector, an ident or a date but is not
// read as one keeps its row from a booking: red at "Prüfen", naming the line,
// refused at "Übertragen" in the same words. Lines the rule reads, and a row
// whose lab wrote no verdict at all, are booked as before.
TEST_P(DecabaseSpelling, ALineNotReadKeepsItsRowFromABooking) {
    const struct {
        const char* name;
        const char* replace; // the line of the template beginning so, or "" to add
        QList<QByteArray> with;
        int at;             // the written line's index among `with` that is named, -1: none
        const char* booked; // verdict and inspector booked, "<none>" when refused
    } cases[] = {
        {"no '='", "Prüfentscheid=", {utf8("Prüfentscheid: geprüft")}, 0, "<none>"},

        {"a second verdict",
         "Prüfentscheid=",
         {utf8("Prüfentscheid=geprüft"), utf8("Prüfentscheid=n.i.O.")},
         1,
         "<none>"},
        {"an inspector without '='", "Prüfer=", {utf8("Prüfer Renée Weiß")}, 0, "<none>"},
        {"an ident without '='", "Identnr=", {utf8("Identnr: RD-5")}, 0, "<none>"},
        {"a date without '='", "Datum=", {utf8("Datum 30.11.2026")}, 0, "<none>"},
        {"an ident in the measurement data",
         "Prüfentscheid=",
         {utf8("Prüfentscheid=geprüft"), utf8("Identnr=RD-X")},
         1,
         "<none>"},
        {"the same verdict twice",
         "Prüfentscheid=",
         {utf8("Prüfentscheid=geprüft"), utf8("prüfentscheid = GEPRÜFT")},
         -1,
         "1|Renée Weiß"},
        // The key's word among other words or digits: which key it is, is not certain.
        {"a word in brackets beside the verdict",
         "Prüfentscheid=",
         {utf8("Prüfentscheid (Labor)=geprüft")},
         0,
         "<none>"},
        {"a digit beside the verdict", "Prüfentscheid=", {utf8("Prüfentscheid 1=geprüft")}, 0, "<none>"},
        // An invisible character in the line: shown where it stands, never a line that looks right.
        {"a soft hyphen after the digit",
         "Prüfentscheid=",
         {utf8("Prüfentscheid 1\u00AD=geprüft")},
         0,
         "<none>"},
        {"a digit beside the inspector", "Prüfer=", {utf8("Prüfer 2=Renée Weiß")}, 0, "<none>"},
        {"a digit on the transliterated inspector", "Prüfer=", {utf8("PRUEFER2=Renée Weiß")}, 0, "<none>"},
        {"a word beside the ident", "Identnr=", {utf8("Identnr alt=RD-X")}, 0, "<none>"},
        // An umlaut written as its vowel alone: the key most likely, yet not certain.
        {"the verdict's umlaut as its vowel alone",
         "Prüfentscheid=",
         {utf8("Prufentscheid=geprüft")},
         0,
         "<none>"},
        {"the inspector's umlaut as its vowel alone", "Prüfer=", {utf8("Prufer=Renée Weiß")}, 0, "<none>"},
        // The key in a form the format does not name: never a row without its inspector.
        {"the inspector's feminine form", "Prüfer=", {utf8("PrüferIn=Renée Weiß")}, 0, "<none>"},
        {"the inspector's feminine form in small letters",
         "Prüfer=",
         {utf8("Prüferin=Renée Weiß")},
         0,
         "<none>"},
        {"the inspector's key running on", "Prüfer=", {utf8("Prüferkürzel=RW")}, 0, "<none>"},
        {"the certificate number's key running on", "Kalnummer=", {utf8("Kalnummern=KS-1")}, 0, "<none>"},
        {"a second certificate number",
         "Kalnummer=",
         {utf8("Kalnummer=KS-1"), utf8("*Kalnummer=KS-2")},
         1,
         "<none>"},
        {"a date among other words",
         "Datum=",
         {utf8("Datum=30.11.2026"), utf8("Datum der Kalibrierung=1.12.2026")},
         1,
         "<none>"},
        // Read by the rule, or no such line at all: booked.
        {"a sign after the key", "Prüfentscheid=", {utf8("Prüfentscheid:=geprüft")}, -1, "1|Renée Weiß"},
        {"other keys that hold a key's word",
         "Datum=",
         {utf8("Datum=30.11.2026"), utf8("Kalibrierdatum=1.12.2026"), utf8("Zweitprüfer=RW")},
         -1,
         "1|Renée Weiß"},
        {"no verdict line", "Prüfentscheid=", {}, -1, "0|Renée Weiß"},
    };
    QList<QList<QByteArray>> blocks;
    std::vector<int> named;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QList<QByteArray> b = blockOf(i + 1, "RD-" + QByteArray::number(i + 1));
        const qsizetype at =
            std::find_if(b.begin(), b.end(),
                         [&](const QByteArray& l) { return l.startsWith(cases[i].replace); }) -
            b.begin();
        ASSERT_LT(at, b.size()) << cases[i].name;
        b.remove(at);
        for (qsizetype k = 0; k < cases[i].with.size(); ++k)
            b.insert(at + k, cases[i].with[k]);
        named.push_back(cases[i].at < 0 ? -1 : int(at) + cases[i].at);
        blocks << b;
    }
    open(fileOf(blocks), "unread.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (named[i] < 0) {
            EXPECT_FALSE(red.contains(i + 1)) << red.value(i + 1).toStdString();
            continue;
        }
        const QString cause = unreadCause(lineNumber(blocks, i, named[i]), blocks[i][named[i]].constData());
        EXPECT_TRUE(red.value(i + 1).contains(cause)) << red.value(i + 1).toStdString();
    }
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const QString ident = QStringLiteral("RD-%1").arg(i + 1);
        EXPECT_EQ(booked(ident), u(cases[i].booked));
        if (named[i] < 0) continue;
        const QString cause = unreadCause(lineNumber(blocks, i, named[i]), blocks[i][named[i]].constData());
        EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
    }
    EXPECT_EQ(refused.size(), 20) << refused.join('\n').toStdString();
}

// The window as a new user has it: "Nicht vorhandene Prüfmittel neu anlegen" off.
class DecabaseKnownOnly : public DecabaseSpelling {
  protected:
    DecabaseKnownOnly() {
        preferences = "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>0</ADDNEWPM><EXPERTOPTION1>0</EXPERTOPTION1>";
    }
};

// A stored gauge whose ident line was not read is told by that line, never
// as a gauge the database does not hold.
TEST_P(DecabaseKnownOnly, AStoredGaugeWhoseIdentLineWasNotReadIsToldAsUnread) {
    addStoredGauge(501, u("RD-1"));
    addStoredGauge(502, u("RD-2"));
    QList<QList<QByteArray>> blocks{blockOf(1, "RD-1"), blockOf(2, "RD-2")};
    const qsizetype at = blocks[0].indexOf("Identnr=RD-1");
    ASSERT_GE(at, 0);
    blocks[0][at] = "Identnr: RD-1";
    open(fileOf(blocks), "ident.dat");
    EXPECT_EQ(boxes(), QStringList());
    const QString words =
        u("Die Zeile mit der Identnummer dieses Prüfmittels konnte nicht gelesen werden; ohne "
          "Identnummer wird es nicht gebucht. ") +
        unreadCause(lineNumber(blocks, 0, int(at)), "Identnr: RD-1");
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    EXPECT_EQ(redRows(), (QMap<int, QString>{{1, words}}));
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), QStringList{u(": ") + words});
    vtest::closeResultWindows();
    EXPECT_EQ(booked(u("RD-1")), "<none>");
    EXPECT_EQ(booked(u("RD-2")), u("1|Renée Weiß"));
}

VENDRIX_ON_ALL_BACKENDS(DecabaseKnownOnly);

// What a block's file does not say is never booked as if it had: a step's
// result missing, empty, a placeholder or no result at all is red naming the
// step, a check dated after today red in the check windows' words, both
// refused at "Übertragen" in the same words; the step's key in a spelling of
// the one rule is the step, and a placeholder for the inspector books none.
// In a file wholly in Windows-1252 (the dashes its bytes 0x96 and 0x97).
TEST_P(DecabaseSpelling, WhatTheFileDoesNotSayIsNeverBooked) {
    const QString noResult = u("Wert fehlt im Prüfschritt „Sichtprüfung“ (Die Datei gibt kein Ergebnis)");
    const QString future = u("Datum darf nicht in der Zukunft liegen.");
    const struct {
        const char* replace; // the template's line beginning so
        QList<QByteArray> with;
        QString red;        // the words the row is red with, or empty: booked
        const char* booked; // verdict, inspector ("-" none) and the step's mark
    } cases[] = {
        {"Sichtprüfung=", {}, noResult, ""},
        {"Sichtprüfung=", {utf8("Sichtprüfung=NA")}, noResult, ""},
        {"Sichtprüfung=", {utf8("Sichtprüfung=")}, noResult, ""},
        {"Sichtprüfung=", {utf8("Sichtprüfung=\u2013")}, noResult, ""},
        {"Sichtprüfung=",
         {utf8("Sichtprüfung=1")},
         u("Wert fehlt im Prüfschritt „Sichtprüfung“ (Ergebnis „1“ ist weder „Wahr“ noch „Falsch“)"),
         ""},
        {"Sichtprüfung=", {utf8("*Sichtprüfung=Wahr")}, {}, "1|Renée Weiß|X"},
        {"Sichtprüfung=", {utf8("Sichtpruefung=Wahr")}, {}, "1|Renée Weiß|X"},
        {"Sichtprüfung=", {utf8("Sichtprüfung=Falsch")}, {}, "1|Renée Weiß|-"},
        {"Datum=", {utf8("Datum=14.03.2099")}, future, ""},
        {"Prüfer=", {utf8("Prüfer=\u2013")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=\u2014")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=k.A.")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=n.a.")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=??")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=/")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=k.A")}, {}, "1|-|X"},
        {"Prüfer=", {utf8("Prüfer=N.A")}, {}, "1|-|X"},
    };
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QList<QByteArray> b = blockOf(i + 1, "NS-" + QByteArray::number(i + 1));
        const qsizetype at =
            std::find_if(b.begin(), b.end(),
                         [&](const QByteArray& l) { return l.startsWith(cases[i].replace); }) -
            b.begin();
        ASSERT_LT(at, b.size()) << cases[i].replace;
        b.remove(at);
        for (qsizetype k = 0; k < cases[i].with.size(); ++k)
            b.insert(at + k, cases[i].with[k]);
        blocks << b;
    }
    const QByteArray bytes = trvdb::toCp1252(QString::fromUtf8(fileOf(blocks)));
    ASSERT_TRUE(bytes.contains("Pr\xFC"
                               "fer=\x96") &&
                bytes.contains("Pr\xFC"
                               "fer=\x97"));
    open(bytes, "unsaid.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    int redCount = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.with.isEmpty() ? std::string("no line") : c.with.first().toStdString());
        const QString ident = QStringLiteral("NS-%1").arg(i + 1);
        if (!c.red.isEmpty()) {
            ++redCount;
            EXPECT_TRUE(red.value(i + 1).contains(c.red)) << red.value(i + 1).toStdString();
            EXPECT_EQ(refused.filter(ident + u(": ")).filter(c.red).size(), 1)
                << refused.join('\n').toStdString();
            EXPECT_EQ(bookedWithMark(ident), "<none>");
            continue;
        }
        EXPECT_FALSE(red.contains(i + 1)) << red.value(i + 1).toStdString();
        EXPECT_EQ(bookedWithMark(ident), u(c.booked));
    }
    EXPECT_EQ(refused.size(), redCount) << refused.join('\n').toStdString();
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// A line outside every block that names a watched key (a block cut short)
// keeps the block after it from a booking, and after the last block that
// block: red at "Prüfen" naming the line, whether "[PMTYPEN]" closes the file
// or the file ends with the line. The other blocks are booked.
TEST_P(DecabaseSpelling, AWatchedLineOutsideTheBlocksKeepsItsNeighbourFromABooking) {
    const struct {
        const char* name;
        QByteArray closing;
        QList<QByteArray> between, after; // after blocks 1 and 3; the first of each is named
        bool afterClosing;                // the closing line itself is the named one
    } cases[] = {
        {"a verdict after the last block", "[PMTYPEN]", {}, {utf8("*Prüfentscheid=n.i.O.")}, false},
        {"an inspector and an ident around the last block",
         "[PMTYPEN]",
         {utf8("Prüfer: Jürgen Weiß"), utf8("zwischen")},
         {utf8("Identnr alt=RD-X"), utf8("ohne Schlüssel")},
         false},
        {"a date in the file's last line", "DATUM = 30.11.2026", {}, {}, true},
    };
    for (int k = 0; k < int(std::size(cases)); ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.name);
        const auto ident = [&](int i) { return QStringLiteral("OB-%1-%2").arg(k).arg(i); };
        QList<QList<QByteArray>> blocks;
        for (int i = 1; i <= 3; ++i)
            blocks << blockOf(10 * k + i, ident(i).toLatin1());
        const int firstBetween = int(blocks[0].size()), firstAfter = int(blocks[2].size());
        blocks[0] += c.between;
        blocks[2] += c.after;
        open(fileOf(blocks, c.closing), "outside.dat");
        ASSERT_EQ(boxes(), QStringList());
        press(w->PushButtonPruefen);
        vtest::closeResultWindows();
        const QMap<int, QString> red = redRows();
        QList<int> expected;
        if (!c.between.isEmpty()) expected << 10 * k + 2;
        expected << 10 * k + 3;
        EXPECT_EQ(red.keys(), expected);
        const QString afterCause =
            unreadCause(lineNumber(blocks, 2, firstAfter),
                        c.afterClosing ? c.closing.constData() : c.after[0].constData());
        EXPECT_TRUE(red.value(10 * k + 3).contains(afterCause)) << red.value(10 * k + 3).toStdString();
        if (!c.between.isEmpty()) {
            const QString cause = unreadCause(lineNumber(blocks, 0, firstBetween), c.between[0].constData());
            EXPECT_TRUE(red.value(10 * k + 2).contains(cause)) << red.value(10 * k + 2).toStdString();
        }
        press(w->PushButtonTransfer);
        const QStringList refused = vtest::notTransferred();
        vtest::closeResultWindows();
        EXPECT_EQ(refused.size(), expected.size()) << refused.join('\n').toStdString();
        EXPECT_EQ(refused.filter(afterCause).size(), 1) << refused.join('\n').toStdString();
        EXPECT_EQ(booked(ident(1)), u("1|Renée Weiß"));
        EXPECT_EQ(booked(ident(2)), c.between.isEmpty() ? u("1|Renée Weiß") : u("<none>"));
        EXPECT_EQ(booked(ident(3)), "<none>");
    }
}

// Three blocks KN-00061..63 in UTF-8, each failed by the lab; one Windows-1252
// dash on the verdict line of the first and on the inspector line of the
// second. The first is refused naming its verdict, never booked as released;
// the second keeps its inspector.
TEST_P(DecabaseSpelling, AStrayByteOnTheVerdictOrInspectorLineLosesNeither) {
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < 3; ++i) {
        QList<QByteArray> b = blockOf(61 + i, "KN-000" + QByteArray::number(61 + i));
        for (QByteArray& l : b) {
            if (l.startsWith("Prüfentscheid="))
                l = i == 0 ? utf8("Prüfentscheid=n.i.O. \x96 nachgemessen") : utf8("Prüfentscheid=n.i.O.");
            if (l.startsWith("Prüfer=") && i == 1) l = utf8("Prüfer=Jürgen Weiß \x96 Labor");
        }
        blocks << b;
    }
    open(fileOf(blocks), "stray.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QString untranslated = u("Der Prüfentscheid „n.i.O. – nachgemessen“ hat keine Übersetzung.");
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), QList<int>{61});
    EXPECT_TRUE(red.value(61).contains(untranslated)) << red.value(61).toStdString();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused, QStringList{u("KN-00061: ") + untranslated});
    EXPECT_EQ(booked(QStringLiteral("KN-00061")), "<none>");
    EXPECT_EQ(booked(QStringLiteral("KN-00062")), u("3|Jürgen Weiß – Labor"));
    EXPECT_EQ(booked(QStringLiteral("KN-00063")), u("3|Renée Weiß"));
}

// A verdict's key with a tab, a non-breaking space or a decomposed umlaut
// before its '=': the verdict is found, on every back-end alike.
TEST_P(DecabaseSpelling, AVerdictKeyWithATabAHardSpaceOrDecomposedLettersIsFound) {
    const QByteArray keys[] = {"Pr\xC3\xBC"
                               "fentscheid\t",
                               "Pr\xC3\xBC"
                               "fentscheid\xC2\xA0",
                               "Pru\xCC\x88"
                               "fentscheid"};
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < 3; ++i) {
        QList<QByteArray> b = blockOf(71 + i, "KN-000" + QByteArray::number(71 + i));
        for (QByteArray& l : b)
            if (l.startsWith("Prüfentscheid=")) l = keys[i] + "=n.i.O.";
        blocks << b;
    }
    open(fileOf(blocks), "keys.dat");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(field("select count(*) from vendrixdaten where stationkey = 'desk-a' and befund_id = 3"), "3");
    EXPECT_EQ(field("select count(*) from vendrixdatenpos where stationkey = 'desk-a' and benennung = ?",
                    {u("Prüfentscheid")}),
              "3");
    checkAndBookAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(booked(QStringLiteral("KN-000%1").arg(71 + i)), u("3|Renée Weiß")) << i;
}

// An ident and an inspector with white space of another kind around them,
// or decomposed letters, are staged as the names they are.
TEST_P(DecabaseSpelling, AnIdentAndAnInspectorAreStagedAsTheNamesTheyAre) {
    const QByteArray idents[] = {"KN-00054\t", "KN-00055\xC2\xA0", " KN-00056"};
    const QByteArray inspectors[] = {"Ren\xC3\xA9"
                                     "e Wei\xC3\x9F\xC2\xA0",
                                     "Rene\xCC\x81"
                                     "e Wei\xC3\x9F",
                                     "\tRen\xC3\xA9"
                                     "e Wei\xC3\x9F"};
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < 3; ++i) {
        QList<QByteArray> b = blockOf(54 + i, idents[i]);
        for (QByteArray& l : b) {
            if (l.startsWith("Prüfer=")) l = "Prüfer=" + inspectors[i];
            // The gauge type is a name as well.
            if (l.startsWith("Benennung=")) l += i == 0 ? "\t" : i == 1 ? "\xC2\xA0" : "";
        }
        blocks << b;
    }
    open(fileOf(blocks), "names.dat");
    EXPECT_EQ(boxes(), QStringList());
    QStringList staged;
    auto c = db->direct();
    for (auto cur = c->query("select pmidentnr, pruefertext, pruefkatalogtext from vendrixdaten"
                             " where stationkey = 'desk-a' order by data_id");
         !cur.isNil() && !cur.eof(); cur.moveNext())
        staged << cur.text(1) + QLatin1Char('|') + cur.text(2) + QLatin1Char('|') + cur.text(3);
    EXPECT_EQ(staged, (QStringList{u("KN-00054|Renée Weiß|Bügelmessschraube"),
                                   u("KN-00055|Renée Weiß|Bügelmessschraube"),
                                   u("KN-00056|Renée Weiß|Bügelmessschraube")}));
}

// An ident that differs from its gauge's stored one only in a run of white
// space (two blanks, a run of tabs, or the stored one has the run) books onto
// that gauge; one that fits two stored gauges so is refused naming both, and
// two rows of the file that differ so name one gauge twice. On every back-end.
TEST_P(DecabaseSpelling, AnIdentWithARunOfBlanksIsTheGaugeWithOneBlank) {
    const struct {
        const char* name;
        QByteArray written;
        std::vector<const char*> stored;
        const char* booked; // onto the first stored gauge
    } cases[] = {
        {"two blanks", "KN  00201", {"KN 00201"}, "1|Renée Weiß"},
        {"a run of tabs", "KN 		00202", {"KN 00202"}, "1|Renée Weiß"},
        {"stored with two blanks", "KN 00203", {"KN  00203"}, "1|Renée Weiß"},
        {"two stored gauges fit", "KN 00204", {"KN 00204", "KN  00204"}, "<none>"},
        {"three blanks, two stored gauges fit", "KN   00206", {"KN  00206", "KN 00206"}, "<none>"},
        {"the same gauge twice in the file", "KN  00205", {}, nullptr},
        {"the same gauge twice in the file, once with one blank", "KN 00205", {}, nullptr},
    };
    int id = 601;
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        for (const char* s : cases[i].stored)
            addStoredGauge(id++, u(s));
        blocks << blockOf(201 + i, cases[i].written);
    }
    open(fileOf(blocks), "blanks.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), (QList<int>{204, 205, 206, 207}))
        << QStringList(red.values()).join('\n').toStdString();
    for (int row : {204, 205}) {
        const int i = row - 201;
        SCOPED_TRACE(cases[i].name);
        EXPECT_TRUE(red.value(row).contains(
            u("Die Identnummer „%1“ der Datei passt zu mehreren Prüfmitteln").arg(u(cases[i].written))))
            << red.value(row).toStdString();
        for (const char* s : cases[i].stored)
            EXPECT_TRUE(red.value(row).contains(u("„%1“").arg(u(s)))) << red.value(row).toStdString();
    }
    // The file's first spelling names the gauge of both rows.
    const QString twice = u("Die Identnummer „KN  00205“ steht mehrfach in der Datei");
    EXPECT_TRUE(red.value(206).contains(twice)) << red.value(206).toStdString();
    EXPECT_TRUE(red.value(207).contains(twice)) << red.value(207).toStdString();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 4) << refused.join('\n').toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::size_t k = 0; k < c.stored.size(); ++k)
            EXPECT_EQ(booked(u(c.stored[k])), k == 0 ? u(c.booked) : QStringLiteral("<none>"));
    }
    // No gauge made of a row: the stored ones alone.
    EXPECT_EQ(field("select count(*) from artikel"), QString::number(id - 601));
}

// The header's values stand at fixed characters: a decomposed letter before
// them does not shift them, and they are shown composed.
TEST(DecabaseHeaderSpelling, ADecomposedLetterInTheHeaderShiftsNoValue) {
    QList<QByteArray> h = fixtureLines().mid(0, 11);
    h[2] = "Bearbeiter:Ju\xCC\x88rgen Wei\xC3\x9F";
    h[5] = "Stu\xCC\x88"
           "ckzahl:   2";
    vendrix::DecabaseFile f;
    f.setBytes(h.join("\r\n") + "\r\n");
    ASSERT_TRUE(f.readHeader()) << f.message().toStdString();
    EXPECT_EQ(f.header().bearbeiter, u("Jürgen Weiß"));
    EXPECT_EQ(f.header().menge, 2);
}

// A file wholly in Windows-1252 whose "ß" stands before a sign of that code
// ("„Groß“", "Maß°", "Weiß" and a hard space): those two bytes would also be
// one UTF-8 character, yet the whole file is read in its own code. Its
// inspector is the one of every other block, on every back-end alike.
TEST_P(DecabaseSpelling, AWindows1252FileWithSharpSBeforeASignStaysInItsCode) {
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < 3; ++i) {
        QList<QByteArray> b = blockOf(81 + i, "KN-000" + QByteArray::number(81 + i));
        for (QByteArray& l : b) {
            if (i == 0 && l.startsWith("Hersteller=")) l = utf8("Hersteller=Meßtechnik „Groß“");
            if (i == 1 && l.startsWith("Prüfer=")) l = utf8("Prüfer=Renée Weiß\xC2\xA0");
            if (i == 2 && l.startsWith("Hersteller=")) l = utf8("Hersteller=Maß°Technik");
        }
        blocks << b;
    }
    open(trvdb::toCp1252(QString::fromUtf8(fileOf(blocks))), "cp1252.dat");
    EXPECT_EQ(boxes(), QStringList());
    QStringList staged;
    auto c = db->direct();
    for (auto cur = c->query("select d.pruefertext, p.wert from vendrixdaten d, vendrixdatenpos p"
                             " where d.stationkey = 'desk-a' and p.stationkey = 'desk-a' and"
                             " p.data_id = d.data_id and p.benennung = 'Hersteller' order by d.data_id");
         !cur.isNil() && !cur.eof(); cur.moveNext())
        staged << cur.text(1) + QLatin1Char('|') + cur.text(2);
    EXPECT_EQ(staged, (QStringList{u("Renée Weiß|Meßtechnik „Groß“"), u("Renée Weiß|Meßtechnik Grün GmbH"),
                                   u("Renée Weiß|Maß°Technik")}));
    checkAndBookAll();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(booked(QStringLiteral("KN-000%1").arg(81 + i)), u("1|Renée Weiß")) << i;
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// A file wholly in Windows-1252 whose capital stands before a sign ("JOSÉ“",
// also a UTF-8 pair) keeps its letters; an inspector written with two blanks
// inside is the one written with one. The same on every back-end.
TEST_P(DecabaseSpelling, ACapitalBeforeASignAndTwoBlanksLeaveTheInspectorAsWritten) {
    const char* inspectors[] = {"JOSÉ“ Labor", "Renée Weiß", "Renée  Weiß", "Renée \t Weiß"};
    QList<QList<QByteArray>> blocks;
    for (int i = 0; i < 4; ++i) {
        QList<QByteArray> b = blockOf(91 + i, "KN-000" + QByteArray::number(91 + i));
        for (QByteArray& l : b)
            if (l.startsWith("Prüfer=")) l = utf8("Prüfer=") + inspectors[i];
        blocks << b;
    }
    open(trvdb::toCp1252(QString::fromUtf8(fileOf(blocks))), "capital.dat");
    EXPECT_EQ(boxes(), QStringList());
    QStringList staged;
    auto c = db->direct();
    for (auto cur =
             c->query("select pruefertext from vendrixdaten where stationkey = 'desk-a' order by data_id");
         !cur.isNil() && !cur.eof(); cur.moveNext())
        staged << cur.text(1);
    EXPECT_EQ(staged, (QStringList{u("JOSÉ“ Labor"), u("Renée Weiß"), u("Renée  Weiß"), u("Renée   Weiß")}));
    checkAndBookAll();
    EXPECT_EQ(booked(QStringLiteral("KN-00091")), u("1|JOSÉ“ Labor"));
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(booked(QStringLiteral("KN-000%1").arg(91 + i)), u("1|Renée Weiß")) << i;
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "2");
}

// A character no back-end's code holds (U+200B inside a value, U+0253 in a
// name) keeps only its row from a booking, red at "Prüfen" naming the line and
// the character, on every back-end alike; format characters around a name go
// with its white space. The rest of the file is staged and booked.
TEST_P(DecabaseSpelling, ACharacterNoDatabaseStoresKeepsOnlyItsRowFromABooking) {
    const struct {
        const char* key;
        const char* line;
        const char* character;       // named, or nullptr: booked
        const char* shown = nullptr; // the line as the cause shows it
    } cases[] = {
        {"Hersteller=", "Hersteller=Meß\u200Btechnik",
         "ein unsichtbares Zeichen (breitenloses Leerzeichen, U+200B)", "Hersteller=Meß[U+200B]technik"},
        {"Prüfer=", "Prüfer=Renée Weiß ɓ", "das Zeichen „ɓ“ (U+0253)", "Prüfer=Renée Weiß [U+0253]"},
        {"Prüfer=", "Prüfer=Renée Weiß", nullptr},
        {"Prüfer=", "Prüfer=\u2060Renée  Weiß\u200B\u00AD", nullptr},
        {"Benennung=", "Benennung=Bügelmessschraube\u2060", nullptr},
    };
    QList<QList<QByteArray>> blocks;
    std::vector<int> at;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        QList<QByteArray> b = blockOf(101 + i, "KN-00" + QByteArray::number(101 + i));
        const qsizetype k = std::find_if(b.begin(), b.end(),
                                         [&](const QByteArray& l) { return l.startsWith(cases[i].key); }) -
                            b.begin();
        ASSERT_LT(k, b.size()) << cases[i].line;
        b[k] = utf8(cases[i].line);
        at.push_back(int(k));
        blocks << b;
    }
    open(fileOf(blocks), "unstorable.dat");
    EXPECT_EQ(boxes(), QStringList());
    EXPECT_EQ(field("select count(*) from vendrixdaten where stationkey = 'desk-a'"), "5");
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), (QList<int>{101, 102}));
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 2) << refused.join('\n').toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].line);
        const QString ident = QStringLiteral("KN-00%1").arg(101 + i);
        if (!cases[i].character) {
            EXPECT_EQ(booked(ident), u("1|Renée Weiß"));
            continue;
        }
        const QString cause =
            u("Zeile %1 der Datei enthält %2, das die Datenbank nicht speichern kann: „%3“.")
                .arg(lineNumber(blocks, i, at[i]))
                .arg(u(cases[i].character), u(cases[i].shown));
        EXPECT_TRUE(red.value(101 + i).contains(cause)) << red.value(101 + i).toStdString();
        EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
        EXPECT_EQ(booked(ident), "<none>");
    }
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// The header's order number (line 7) is every row's: one holding a character
// no back-end stores refuses the file before anything of it is written,
// naming the line and the character, alike on every back-end; the last load
// stands. Format characters around it go with its white space.
TEST_P(DecabaseSpelling, AnOrderNumberNoDatabaseStoresRefusesTheFile) {
    const QList<QList<QByteArray>> blocks{blockOf(1, "ON-1"), blockOf(2, "ON-2")};
    open(fileOf(blocks), "plain.dat");
    ASSERT_EQ(boxes(), QStringList());
    const QStringList before = vtest::stagedRows(*db);
    const struct {
        const char* order;
        const char* character; // named, or nullptr: staged
    } cases[] = {
        {"A-\u200B2026-17", "ein unsichtbares Zeichen (breitenloses Leerzeichen, U+200B)"},
        {"A-2026-17 \u0253", "das Zeichen „ɓ“ (U+0253)"},
        {"\u2060A-2026-17\u2060", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.order);
        db->exec("update vendrixdaten set auftrag = 'left over' where stationkey = 'desk-a'");
        const QStringList left = vtest::stagedRows(*db);
        open(fileOf(blocks, "[PMTYPEN]", [&](QList<QByteArray>& h) { h[6] = "Auftrag:  " + utf8(c.order); }),
             "order.dat");
        if (!c.character) {
            EXPECT_EQ(boxes(), QStringList());
            EXPECT_EQ(vtest::stagedRows(*db), before);
            continue;
        }
        EXPECT_EQ(boxes(),
                  QStringList{u("Die Transferdatei wurde nicht eingelesen.\nDie Auftragsnummer in Zeile 7 "
                                "der Datei, die für jede ihrer Zeilen gilt, enthält %1, das "
                                "die Datenbank nicht speichern kann.")
                                  .arg(u(c.character))});
        EXPECT_EQ(vtest::stagedRows(*db), left);
    }
}

// A minus sign for the inspector in a UTF-8 file is a placeholder, not a
// character the database cannot store: the block is booked without one.
TEST_P(DecabaseSpelling, AMinusSignForTheInspectorBooksNone) {
    QList<QByteArray> b = blockOf(1, "IM-1");
    const qsizetype at =
        std::find_if(b.begin(), b.end(), [](const QByteArray& l) { return l.startsWith(utf8("Prüfer=")); }) -
        b.begin();
    ASSERT_LT(at, b.size());
    b[at] = utf8("Prüfer=\u2212");
    open(fileOf({b}), "minus.dat");
    EXPECT_EQ(boxes(), QStringList());
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    EXPECT_EQ(redRows().keys(), QList<int>{});
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    vtest::closeResultWindows();
    EXPECT_EQ(bookedWithMark(u("IM-1")), u("1|-|X"));
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "0");
}

// A placeholder for the header's order number is no order number: the
// window's field shows none and the booking holds none, as for a header
// without one. In a file in Windows-1252 (the en dash its byte 0x96).
TEST_P(DecabaseSpelling, APlaceholderForTheOrderNumberBooksNone) {
    const char* const orders[] = {"k.A.", "\u2013", "??", "/", "n.a.", ""};
    for (int i = 0; i < int(std::size(orders)); ++i) {
        SCOPED_TRACE(orders[i]);
        const QString ident = QStringLiteral("OP-%1").arg(i + 1);
        const QList<QList<QByteArray>> blocks{blockOf(i + 1, ident.toUtf8())};
        open(trvdb::toCp1252(QString::fromUtf8(fileOf(
                 blocks, "[PMTYPEN]", [&](QList<QByteArray>& h) { h[6] = "Auftrag:  " + utf8(orders[i]); }))),
             "order.dat");
        EXPECT_EQ(boxes(), QStringList());
        EXPECT_EQ(w->EditAuftragNr->text(), QString());
        press(w->PushButtonPruefen);
        vtest::closeResultWindows();
        EXPECT_EQ(redRows().keys(), QList<int>{});
        press(w->PushButtonTransfer);
        EXPECT_EQ(vtest::notTransferred(), QStringList());
        vtest::closeResultWindows();
        EXPECT_EQ(bookedWithMark(ident), u("1|Renée Weiß|X"));
        EXPECT_EQ(field("select v.auftrag_id from vendrix v, artikel a where v.artikel_id = a.artikel_id"
                        " and a.ident_nr = ?",
                        {ident}),
                  QString());
    }
}

// The header's customer and order numbers stand behind labels no reader
// tests: a label that runs into its value (the value would begin inside the
// label or lose its own first signs) or names the other number refuses the
// file before anything of it is staged, naming the line; the last load
// stands. A label of another length that ends where the value begins is read.
TEST_P(DecabaseSpelling, AHeaderNumberBehindALabelOfAnotherFormIsNeverBookedCut) {
    const QList<QList<QByteArray>> blocks{blockOf(1, "HN-1"), blockOf(2, "HN-2")};
    const struct {
        int index;         // the header line's index
        const char* line;  // as the lab wrote it
        const char* order; // the order number staged, or nullptr: refused
    } cases[] = {
        {6, "Auftrag:  A-2026-17", "A-2026-17"},
        {6, "AuftragNr:A-2026-17", "A-2026-17"},
        {6, "Auftragsnummer: A-2026-17", nullptr},
        {6, "AuftragsNr:A-2026-17", nullptr},
        {6, "Auftrag: A-2026-17", nullptr},
        {6, "KundeNr:  K-100", nullptr},
        {4, "KundeNr: K-100", "A-2026-17"},
        {4, "Kundennummer: K-100", nullptr},
        {4, "Auftrag: K-100", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        db->exec("update vendrixdaten set auftrag = 'left over' where stationkey = 'desk-a'");
        const QStringList left = vtest::stagedRows(*db);
        open(fileOf(blocks, "[PMTYPEN]", [&](QList<QByteArray>& h) { h[c.index] = c.line; }), "header.dat");
        if (c.order) {
            EXPECT_EQ(boxes(), QStringList());
            EXPECT_EQ(field("select distinct auftrag from vendrixdaten where stationkey = 'desk-a'"),
                      u(c.order));
            continue;
        }
        EXPECT_EQ(boxes(), QStringList{u("Dies ist keine gültige Transferdatei\nZeile %1 der Datei ist nicht "
                                         "eindeutig zu lesen: „%2“.")
                                           .arg(c.index + 1)
                                           .arg(u(c.line))});
        EXPECT_EQ(vtest::stagedRows(*db), left);
    }
}

VENDRIX_ON_ALL_BACKENDS(DecabaseSpelling);

} // namespace
