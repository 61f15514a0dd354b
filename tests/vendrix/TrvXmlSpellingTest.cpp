// A TRVXML file whose names and idents another system wrote in its own way:
// blanks, tabs or hard spaces around them, decomposed letters, another letter
// case where a name is looked up, a byte-order mark. Each spelling stages and
// books what the file as written stages and books; a leaf that holds a
// verdict, an inspector, an ident or a date is read or the file is refused
// naming its line, never dropped.
#include "vendrix/LabSpellingSupport.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/transfer/TransferJob.h"
#include "vendrix/trvxml/format/TrvXmlFormat.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;
namespace tx = vendrix::trvxml;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString fixturePath() {
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR))
        .filePath(QStringLiteral("data/trvxml/umlauts-utf8.xml"));
}

QByteArray fixture() {
    QFile f(fixturePath());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// The leaves whose texts are the lab's names, idents, codes and dates.
const char* const NameLeaves = "IDENTNO|GAGETYPE|INSPCATALOG|CERTIFICATEID|INSPECTOR|RESULT|INSPSTEP|MARK|"
                               "TARGET|HT|LT|VALUE|UNIT|ORDERNO|CUSTOMERNO|DATE|VERSION";
// Those the database finds by name or ident, whatever their letter case.
const char* const LookedUpLeaves = "IDENTNO|INSPCATALOG|INSPECTOR|INSPSTEP";

// The file with every leaf of `names` written again by `spell`.
QByteArray respelt(const QByteArray& bytes, const char* names, QString (*spell)(const QString&)) {
    QString text = QString::fromUtf8(bytes);
    const QRegularExpression leaf(QStringLiteral("<(%1)>([^<]*)</\\1>").arg(QLatin1String(names)));
    QString out;
    qsizetype at = 0;
    for (auto it = leaf.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(at, m.capturedStart(2) - at) + spell(m.captured(2));
        at = m.capturedEnd(2);
    }
    return (out + text.mid(at)).toUtf8();
}

struct Spelling {
    const char* name;
    const char* leaves;
    QString (*spell)(const QString&);
    bool foldsCase;    // the texts the file stages differ in letter case only
    bool mark = false; // a byte-order mark before line 1
};

const Spelling kSpellings[] = {
    {"blanks around", NameLeaves,
     [](const QString& t) { return QStringLiteral(" ") + t + QStringLiteral("  "); }, false},
    {"tabs around", NameLeaves,
     [](const QString& t) { return QStringLiteral("\t") + t + QStringLiteral("\t"); }, false},
    {"hard spaces around", NameLeaves,
     [](const QString& t) { return QStringLiteral("\u00a0") + t + QStringLiteral(" \u00a0"); }, false},
    {"invisible marks around", NameLeaves,
     [](const QString& t) { return QStringLiteral("\ufeff") + t + QStringLiteral("\u200b"); }, false},
    {"format characters around", NameLeaves,
     [](const QString& t) { return QStringLiteral("\u2060") + t + QStringLiteral("\u00ad\u2060"); }, false},
    {"decomposed letters", "IDENTNO|INSPCATALOG|INSPECTOR|INSPSTEP|REMARK|REMARKS|MARK|ORDERNO|CUSTOMERNO",
     [](const QString& t) { return t.normalized(QString::NormalizationForm_D); }, false},
    {"all of these at once", NameLeaves,
     [](const QString& t) {
         return QStringLiteral("\u00a0\t") + t.normalized(QString::NormalizationForm_D) +
                QStringLiteral(" \t");
     },
     false},
    {"lower case", LookedUpLeaves, [](const QString& t) { return t.toLower(); }, true},
    {"a byte-order mark", "", [](const QString& t) { return t; }, false, true},
};

QByteArray spelt(const Spelling& s) {
    QByteArray bytes = respelt(fixture(), s.leaves, s.spell);
    if (s.mark) bytes.prepend("\xEF\xBB\xBF");
    return bytes;
}

// What the reader makes of a file: every field it hands on, one line each.
QStringList readFields(const QByteArray& bytes) {
    const tx::ReadResult r = tx::readText(bytes, tx::Mode::Import);
    if (!r.ok) return {QStringLiteral("refused: ") + r.error.de};
    const tx::Header& h = r.doc.header;
    QStringList out{h.version + u'|' + h.orderNo + u'|' + h.customerNo + u'|' + h.date};
    for (const tx::Gauge& g : r.doc.gauges) {
        out << QStringList{g.identNo,       g.gageTypeText, QString::number(g.gageType), g.catalog,
                           g.certificateId, g.inspector,    QString::number(g.result)}
                   .join(u'|');
        for (const tx::Part& p : g.parts)
            for (const tx::Step& s : p.steps)
                out << QStringList{s.inspstep,
                                   s.mark,
                                   QString::number(s.target),
                                   QString::number(s.ht),
                                   QString::number(s.lt),
                                   QString::number(s.value),
                                   QString::number(s.unit),
                                   s.remark}
                           .join(u'|');
    }
    return out;
}

// ---------------------------------------------------------------- the reader

// Every spelling reads as the file as written; only letter case, where the
// database looks the name up, stays as the lab wrote it.
TEST(TrvXmlSpelling, EverySpellingReadsAsTheFileAsWritten) {
    const QStringList asWritten = readFields(fixture());
    ASSERT_FALSE(asWritten.first().startsWith(QLatin1String("refused"))) << asWritten.first().toStdString();
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.name);
        const QByteArray bytes = spelt(s);
        ASSERT_NE(bytes, fixture());
        const QStringList read = readFields(bytes);
        if (s.foldsCase) {
            ASSERT_EQ(read.size(), asWritten.size()) << read.join('\n').toStdString();
            for (qsizetype i = 0; i < read.size(); ++i)
                EXPECT_EQ(read[i].toCaseFolded(), asWritten[i].toCaseFolded());
        } else {
            EXPECT_EQ(read, asWritten);
        }
    }
}

// A leaf that holds a verdict, an inspector, an ident or a date, written so
// that it could be missed, is read, or the file is refused naming the line.
TEST(TrvXmlSpelling, NoVerdictInspectorIdentOrDateIsDroppedUnsaid) {
    const QByteArray file = fixture();
    const auto with = [&](const char* from, const char* to) {
        QByteArray b = file;
        const qsizetype at = b.indexOf(from);
        EXPECT_GE(at, 0) << from;
        return b.replace(at, qstrlen(from), to);
    };
    const struct {
        const char* name;
        QByteArray bytes;
        const char* refusal; // empty: read, with `result` and `inspector` of gauge 1
        int result = 0;
        const char* inspector = "";
    } cases[] = {
        {"a verdict twice, alike", with("<RESULT>1</RESULT>", "<RESULT>1</RESULT><RESULT> 1 </RESULT>"), "",
         1, "Renée Weiß"},
        {"a verdict twice, not alike", with("<RESULT>1</RESULT>", "<RESULT>1</RESULT>\n<RESULT>3</RESULT>"),
         "Prüfmittel 1 (Identnummer „TX-0001“): „RESULT“ steht zweimal da, mit verschiedenen Werten "
         "(Zeile 18 und 19)"},
        {"an inspector twice, not alike",
         with("<INSPECTOR>Renée Weiß</INSPECTOR>",
              "<INSPECTOR>Renée Weiß</INSPECTOR>\n<INSPECTOR>Anna</INSPECTOR>"),
         "„INSPECTOR“ steht zweimal da, mit verschiedenen Werten (Zeile 17 und 18)"},
        {"an ident twice, not alike",
         with("<IDENTNO>TX-0001</IDENTNO>", "<IDENTNO>TX-0001</IDENTNO><IDENTNO>TX-9</IDENTNO>"),
         "„IDENTNO“ steht zweimal da, mit verschiedenen Werten (Zeile 13 und 13)"},
        {"a date twice, not alike",
         with("<DATE>2026-11-30</DATE>", "<DATE>2026-11-30</DATE>\n<DATE>2026-12-01</DATE>"),
         "„DATE“ steht zweimal da, mit verschiedenen Werten (Zeile 7 und 8)"},
        {"a verdict in another letter case", with("<RESULT>1</RESULT>", "<Result>3</Result>"),
         "„Result“ (Zeile 18) ist kein Element des Formats; es heißt „RESULT“"},
        {"an inspector in another letter case",
         with("<INSPECTOR>Renée Weiß</INSPECTOR>", "<inspector>Renée Weiß</inspector>"),
         "„inspector“ (Zeile 17) ist kein Element des Formats; es heißt „INSPECTOR“"},
        {"a date in another letter case", with("<DATE>2026-11-30</DATE>", "<Date>2026-11-30</Date>"),
         "„Date“ (Zeile 7) ist kein Element des Formats; es heißt „DATE“"},
        {"a verdict of white space only", with("<RESULT>1</RESULT>", "<RESULT> \t </RESULT>"),
         "„RESULT“ ist keine ganze Zahl"},
        {"an ident of a byte-order mark only",
         with("<IDENTNO>TX-0001</IDENTNO>", "<IDENTNO>\xEF\xBB\xBF</IDENTNO>"),
         "Prüfmittel 1: „IDENTNO“ fehlt"},
        {"an inspector of white space only",
         with("<INSPECTOR>Renée Weiß</INSPECTOR>", "<INSPECTOR>\t</INSPECTOR>"), "", 1, ""},
        // No verdict at all: the format's own road, no verdict to book.
        {"no verdict", with("<RESULT>1</RESULT>", ""), "", 0, "Renée Weiß"},
        // A leaf that spells a watched one otherwise, or runs on from it:
        // never passed over with what it holds.
        {"a certificate number with a sign inside",
         with("<CERTIFICATEID>NA</CERTIFICATEID>", "<CERTIFICATE_ID>KS-1</CERTIFICATE_ID>"),
         "„CERTIFICATE_ID“ (Zeile 16) ist kein Element des Formats und wird nicht als „CERTIFICATEID“ "
         "gelesen"},
        {"a certificate number running on",
         with("<CERTIFICATEID>NA</CERTIFICATEID>", "<CERTIFICATEIDNO>KS-1</CERTIFICATEIDNO>"),
         "„CERTIFICATEIDNO“ (Zeile 16) ist kein Element des Formats und wird nicht als „CERTIFICATEID“ "
         "gelesen"},
        {"an inspector running on",
         with("<INSPECTOR>Renée Weiß</INSPECTOR>", "<INSPECTORNAME>Anna</INSPECTORNAME>"),
         "„INSPECTORNAME“ (Zeile 17) ist kein Element des Formats und wird nicht als „INSPECTOR“ gelesen"},
        {"a second order number with a sign inside",
         with("<ORDERNO>A-2026-17</ORDERNO>", "<ORDERNO>A-2026-17</ORDERNO><ORDER-NO>A-9</ORDER-NO>"),
         "„ORDER-NO“ (Zeile 5) ist kein Element des Formats und wird nicht als „ORDERNO“ gelesen"},
        {"a second customer number running on",
         with("<CUSTOMERNO>K-100</CUSTOMERNO>",
              "<CUSTOMERNO>K-100</CUSTOMERNO><CUSTOMERNOS>K-9</CUSTOMERNOS>"),
         "„CUSTOMERNOS“ (Zeile 6) ist kein Element des Formats und wird nicht als „CUSTOMERNO“ gelesen"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const tx::ReadResult r = tx::readText(c.bytes, tx::Mode::Import);
        if (*c.refusal) {
            EXPECT_FALSE(r.ok);
            EXPECT_TRUE(r.error.de.contains(u(c.refusal))) << r.error.de.toStdString();
        } else {
            ASSERT_TRUE(r.ok) << r.error.de.toStdString();
            EXPECT_EQ(r.doc.gauges.at(0).result, c.result);
            EXPECT_EQ(r.doc.gauges.at(0).inspector, u(c.inspector));
        }
    }
}

// ---------------------------------------------------------------- the window

// The shared fixture, the step's value found in the step itself.
class TrvXmlSpellings : public vtest::LabSpellingTest {
  protected:
    TrvXmlSpellings() : LabSpellingTest(3, "", "trvxml-spellings") {}
    // The menu's road: the file written, chosen, loaded and checked.
    void open(const QByteArray& bytes) {
        openBy(w->menu->OpenTRVXML, write(QStringLiteral("auftrag.xml"), bytes));
        EXPECT_EQ(boxes(), QStringList());
    }
    // A button pressed, its result windows closed.
    void pressAndClose(controls::PushButton* button) {
        press(button);
        vtest::closeResultWindows();
    }
    // Prüfen, then Übertragen: every row booked.
    void checkAndBook() {
        pressAndClose(w->PushButtonPruefen);
        pressAndClose(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
        EXPECT_EQ(vtest::notTransferred(), QStringList());
    }
    // What the last booking of each gauge holds, as another desk reads it.
    QStringList booked() const {
        QStringList out;
        for (const char* ident : {"TX-0001", "TX-0002"}) {
            const QString g =
                field("select artikel_id from artikel where ident_nr = ?", {QLatin1String(ident)});
            const QString n =
                field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
            out << QStringList{ident,
                               field("select befund_id from vorgang where vorgang_id = ?", {n}),
                               field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = "
                                     "p.pruefer_id and v.vorgang_id = ?",
                                     {n}),
                               field("select pruefpos_id from vorgangpos where vorgang_id = ?", {n}),
                               field("select mark from vorgangpos where vorgang_id = ?", {n}),
                               field("select auftrag_id from vendrix where vorgang_id = ?", {n})}
                       .join(u'|');
        }
        return out;
    }
    QString count(const char* sql) const { return field(QString::fromUtf8(sql)); }
    // The gauges are sent to the lab again.
    void sentOut() { db->exec("update artikel set status_id = 5"); }
};

QStringList folded(QStringList rows) {
    for (QString& r : rows)
        r = r.toCaseFolded();
    rows.sort();
    return rows;
}

// Each spelling stages the rows the file as written stages, "Prüfen" finds
// nothing to refuse, and "Übertragen" books the same gauge with the same
// verdict, inspector and step: no look-alike gauge or inspector is made.
TEST_P(TrvXmlSpellings, EachSpellingStagesAndBooksWhatTheFileAsWrittenDoes) {
    open(fixture());
    checkAndBook();
    const QStringList first = booked();
    EXPECT_EQ(first, (QStringList{u("TX-0001|1|Renée Weiß|7|X|A-2026-17"),
                                  u("TX-0002|2|Renée Weiß|7|X|A-2026-17")}));
    // The file as written, once its gauges are known and out at the lab again.
    sentOut();
    open(fixture());
    const QStringList asWritten = vtest::stagedRows(*db);
    ASSERT_EQ(asWritten.filter(QStringLiteral("vendrixdaten|")).size(), 2)
        << asWritten.join('\n').toStdString();
    const QString gauges = count("select count(*) from artikel"),
                  inspectors = count("select count(*) from pruefer");
    int bookings = 1;
    for (const Spelling& s : kSpellings) {
        SCOPED_TRACE(s.name);
        open(spelt(s));
        if (s.foldsCase)
            EXPECT_EQ(folded(vtest::stagedRows(*db)), folded(asWritten));
        else
            EXPECT_EQ(vtest::stagedRows(*db), asWritten);
        checkAndBook();
        ++bookings;
        EXPECT_EQ(booked(), first);
        EXPECT_EQ(count("select count(*) from artikel"), gauges);
        EXPECT_EQ(count("select count(*) from pruefer"), inspectors);
        EXPECT_EQ(
            field("select count(*) from vorgang where vorgangart_id = 8 and artikel_id = (select artikel_id "
                  "from artikel where ident_nr = 'TX-0001')"),
            QString::number(bookings));
        sentOut();
    }
}

// What the file does not say is never booked as if it had: a placeholder
// for the inspector or the order number books none, a value leaf's
// placeholder is no value (the step booked by its mark, the file not
// refused), a mark's placeholder is no mark (red naming the step; a plain "-"
// is the format's failed mark), and a check dated after today is red in the
// check windows' words; a red row is refused in its words.
TEST_P(TrvXmlSpellings, WhatTheFileDoesNotSayIsNeverBooked) {
    const QByteArray inspector = "<INSPECTOR>Ren\xC3\xA9"
                                 "e Wei\xC3\x9F</INSPECTOR>";
    const QString future = u("Datum darf nicht in der Zukunft liegen.");
    const QString noMark = u("Wert fehlt im Prüfschritt „Sichtprüfung“");
    const QByteArray order = "A-2026-17";
    const QByteArray enDash = "\xE2\x80\x93";
    const struct {
        const char* name;
        QList<QByteArray> inspectors; // the two gauges'
        QByteArray value;             // the two steps' VALUE and TARGET
        QByteArray date;
        QStringList booked; // each gauge's verdict, inspector ("-" none) and mark; "<none>"
        QString red = {};   // the words both rows are red with, or empty
        QByteArray mark = "X";
        QByteArray orderNo = "A-2026-17";
        QString bookedOrder = u("A-2026-17"); // the window's field and vendrix.auftrag_id
        QByteArray unit = "NA";
    } cases[] = {
        {"dashes", {enDash, "-"}, "NA", "2026-11-30", {u("1|-|X"), u("2|-|X")}},
        {"k.A. and n.a.", {"k.A.", "n. a."}, "NA", "2026-11-30", {u("1|-|X"), u("2|-|X")}},
        {"question marks and a slash", {"??", "/"}, "NA", "2026-11-30", {u("1|-|X"), u("2|-|X")}},
        {"k.A and N.A, the last dot left off", {"k.A", "N.A"}, "NA", "2026-11-30", {u("1|-|X"), u("2|-|X")}},
        {"a minus sign and two",
         {"\xE2\x88\x92", "\xE2\x88\x92\xE2\x88\x92"},
         "NA",
         "2026-11-30",
         {u("1|-|X"), u("2|-|X")}},
        {"a dash for each value",
         {inspector, inspector},
         "-",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")}},
        {"an en dash for each value",
         {inspector, inspector},
         enDash,
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")}},
        {"a dash for the unit",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         order,
         u("A-2026-17"),
         "-"},
        {"k.A. for the unit",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         order,
         u("A-2026-17"),
         "k.A."},
        {"a date after today",
         {inspector, inspector},
         "NA",
         "2099-03-14",
         {u("<none>"), u("<none>")},
         future},
        {"the format's failed mark",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|-"), u("2|Renée Weiß|-")},
         {},
         "-"},
        {"k.A. for the mark",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("<none>"), u("<none>")},
         noMark,
         "k.A."},
        {"an en dash for the mark",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("<none>"), u("<none>")},
         noMark,
         enDash},
        {"question marks for the mark",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("<none>"), u("<none>")},
         noMark,
         "??"},
        {"n/a for the mark",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("<none>"), u("<none>")},
         noMark,
         "n/a"},
        {"k.A. for the order number",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         "k.A.",
         u("")},
        {"an en dash for the order number",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         enDash,
         u("")},
        {"question marks for the order number",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         "??",
         u("")},
        {"a slash for the order number",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         "/",
         u("")},
        {"n.a. for the order number",
         {inspector, inspector},
         "NA",
         "2026-11-30",
         {u("1|Renée Weiß|X"), u("2|Renée Weiß|X")},
         {},
         "X",
         "n.a.",
         u("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = fixture();
        ASSERT_EQ(bytes.count(inspector), 2);
        const auto leaf = [&](const QByteArray& named) {
            return named.startsWith('<') ? named : "<INSPECTOR>" + named + "</INSPECTOR>";
        };
        bytes.replace(bytes.lastIndexOf(inspector), inspector.size(), leaf(c.inspectors[1]));
        bytes.replace(bytes.indexOf(inspector), inspector.size(), leaf(c.inspectors[0]));
        bytes.replace("<VALUE>NA</VALUE>", "<VALUE>" + c.value + "</VALUE>");
        bytes.replace("<TARGET>NA</TARGET>", "<TARGET>" + c.value + "</TARGET>");
        bytes.replace("<DATE>2026-11-30</DATE>", "<DATE>" + c.date + "</DATE>");
        bytes.replace("<MARK>X</MARK>", "<MARK>" + c.mark + "</MARK>");
        bytes.replace("<UNIT>NA</UNIT>", "<UNIT>" + c.unit + "</UNIT>");
        bytes.replace("<ORDERNO>" + order + "</ORDERNO>", "<ORDERNO>" + c.orderNo + "</ORDERNO>");
        open(bytes);
        EXPECT_EQ(w->EditAuftragNr->text(), c.bookedOrder);
        pressAndClose(w->PushButtonPruefen);
        const QMap<int, QString> red = redRows();
        press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
        const QStringList refused = vtest::notTransferred();
        vtest::closeResultWindows();
        if (!c.red.isEmpty()) {
            EXPECT_EQ(red.keys(), (QList<int>{1, 2}));
            for (int row : {1, 2})
                EXPECT_TRUE(red.value(row).contains(c.red)) << red.value(row).toStdString();
            EXPECT_EQ(refused.filter(c.red).size(), 2) << refused.join('\n').toStdString();
        } else {
            EXPECT_EQ(red.keys(), QList<int>{});
            EXPECT_EQ(refused, QStringList());
        }
        EXPECT_EQ((QStringList{bookedWithMark(u("TX-0001")), bookedWithMark(u("TX-0002"))}), c.booked);
        EXPECT_EQ(count("select count(*) from pruefer where pruefer_id > 0"),
                  c.booked.first().contains(u("Renée")) ? "1" : "0");
        if (c.red.isEmpty()) {
            for (const char* ident : {"TX-0001", "TX-0002"})
                EXPECT_EQ(field("select v.auftrag_id from vendrix v, artikel a where v.artikel_id = "
                                "a.artikel_id and a.ident_nr = ?",
                                {QLatin1String(ident)}),
                          c.bookedOrder)
                    << ident;
        }
        // The next case books the gauges anew.
        db->exec("delete from vorgangpos");
        db->exec("delete from vorgang where vorgangart_id = 8");
        db->exec("delete from vendrix");
        db->exec("delete from pruefer where pruefer_id > 0");
        sentOut();
    }
}

// A character no back-end's code holds (U+200B inside a remark) keeps only its
// gauge from a booking, red at "Prüfen" naming the line and the character, on
// every back-end alike; an inspector with two blanks inside is the one with one.
TEST_P(TrvXmlSpellings, ACharacterNoDatabaseStoresKeepsOnlyItsRowFromABooking) {
    open(fixture());
    checkAndBook();
    sentOut();
    const QString inspectors = count("select count(*) from pruefer");
    QByteArray bytes = fixture();
    const QByteArray remark = "<REMARK>Oberfl\xC3\xA4"
                              "che gepr\xC3\xBC"
                              "ft</REMARK>";
    ASSERT_EQ(bytes.count(remark), 2);
    bytes.replace(bytes.indexOf(remark), remark.size(),
                  "<REMARK>Oberfl\xC3\xA4"
                  "che\xE2\x80\x8B gepr\xC3\xBC"
                  "ft</REMARK>");
    const QByteArray inspector = "<INSPECTOR>Ren\xC3\xA9"
                                 "e Wei\xC3\x9F</INSPECTOR>";
    bytes.replace(bytes.lastIndexOf(inspector), inspector.size(),
                  "<INSPECTOR>Ren\xC3\xA9"
                  "e  Wei\xC3\x9F</INSPECTOR>");
    open(bytes);
    pressAndClose(w->PushButtonPruefen);
    const QMap<int, QString> red = redRows();
    const QString cause =
        u("Zeile 32 der Datei enthält ein unsichtbares Zeichen (breitenloses Leerzeichen, U+200B), das die "
          "Datenbank nicht speichern kann: „Oberfläche[U+200B] geprüft“.");
    EXPECT_EQ(red.keys(), QList<int>{1});
    EXPECT_TRUE(red.value(1).contains(cause)) << red.value(1).toStdString();
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
    // The first gauge keeps its one booking; the second is booked again, with the inspector it had.
    EXPECT_EQ(field("select count(*) from vorgang where vorgangart_id = 8"), "3");
    EXPECT_EQ(booked().at(1), u("TX-0002|2|Renée Weiß|7|X|A-2026-17"));
    EXPECT_EQ(count("select count(*) from pruefer"), inspectors);
}

// An ident that differs from its gauge's stored one only in a run of white
// space books onto that gauge; one that fits two stored gauges so is refused
// naming both, and neither is booked. On every back-end.
TEST_P(TrvXmlSpellings, AnIdentWithARunOfBlanksIsTheGaugeWithOneBlank) {
    addStoredGauge(601, u("TX 0001"));
    addStoredGauge(602, u("TX 0002"));
    addStoredGauge(603, u("TX  0002"));
    QByteArray bytes = fixture();
    bytes.replace("<IDENTNO>TX-0001</IDENTNO>", "<IDENTNO>TX\t\t0001</IDENTNO>");
    bytes.replace("<IDENTNO>TX-0002</IDENTNO>", "<IDENTNO>TX 0002</IDENTNO>");
    open(bytes);
    pressAndClose(w->PushButtonPruefen);
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), QList<int>{2});
    const QString why = red.value(2);
    EXPECT_TRUE(why.contains(u("Die Identnummer „TX 0002“ der Datei passt zu mehreren Prüfmitteln")))
        << why.toStdString();
    EXPECT_TRUE(why.contains(u("„TX  0002“")) && why.contains(u("„TX 0002“"))) << why.toStdString();
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(LabSpellingTest::booked(u("TX 0001")), u("1|Renée Weiß"));
    EXPECT_EQ(LabSpellingTest::booked(u("TX 0002")), "<none>");
    EXPECT_EQ(LabSpellingTest::booked(u("TX  0002")), "<none>");
    EXPECT_EQ(count("select count(*) from artikel"), "3");
}

// The order number is every row's: one holding a character no back-end
// stores refuses the file before anything of it is written, naming its line
// and the character, alike on every back-end; the last load stands.
TEST_P(TrvXmlSpellings, AnOrderNumberNoDatabaseStoresRefusesTheFile) {
    open(fixture());
    db->exec("update vendrixdaten set auftrag = 'left over' where stationkey = 'desk-a'");
    const QStringList left = vtest::stagedRows(*db);
    QByteArray bytes = fixture();
    const QByteArray order = "<ORDERNO>A-2026-17</ORDERNO>";
    ASSERT_EQ(bytes.count(order), 1);
    const int line = int(bytes.left(bytes.indexOf(order)).count('\n')) + 1;
    bytes.replace(order, "<ORDERNO>A-2026-17 \xC9\x93</ORDERNO>");
    openBy(w->menu->OpenTRVXML, write(QStringLiteral("auftrag.xml"), bytes));
    const QStringList seen = boxes();
    ASSERT_EQ(seen.size(), 1) << seen.join('\n').toStdString();
    EXPECT_TRUE(
        seen[0].contains(u("Die Auftragsnummer in Zeile %1 der Datei, die für jede ihrer Zeilen gilt, "
                           "enthält das Zeichen „ɓ“ (U+0253), das die Datenbank nicht speichern kann")
                             .arg(line)))
        << seen[0].toStdString();
    EXPECT_TRUE(seen[0].contains(u("wurde nicht eingelesen"))) << seen[0].toStdString();
    EXPECT_EQ(vtest::stagedRows(*db), left);
}

VENDRIX_ON_ALL_BACKENDS(TrvXmlSpellings);

} // namespace
