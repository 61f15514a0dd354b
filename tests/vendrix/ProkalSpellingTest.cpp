// A Prokal file's keys as another system of the lab may write them: in other
// letter case, with tabs and hard spaces around them, with decomposed
// letters, with a stray Windows-1252 byte in a UTF-8 line, behind a
// byte-order mark. The staged rows are the unchanged file's, and a booking
// keeps the lab's verdict, inspector and ident.
#include "vendrix/LabSpellingSupport.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "db/Encoding.h"
#include "transactions/ops/Recorder.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/transfer/TransferJob.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTest>

#include <QRegularExpression>

#include <algorithm>
#include <functional>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::Fenster1;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

QString dataFile(const char* name) {
    return QDir(QStringLiteral(QT_TESTCASE_SOURCEDIR)).filePath(QStringLiteral("data/prokal/") + u(name));
}

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A fixture file's lines as text, in the code it was saved in.
struct Source {
    const char* name;
    bool utf8;
};
const Source kSources[] = {{"three.pmv", false}, {"umlauts-utf8.pmv", true}};

QStringList linesOf(const Source& s) {
    QByteArray bytes = bytesOf(dataFile(s.name));
    // The companion's customer number, so that every file is this customer's.
    bytes.replace("KundeNr=K-4711", "KundeNr=K-100");
    const QString text = s.utf8 ? QString::fromUtf8(bytes) : trvdb::fromCp1252(bytes);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// A line after the file's ten header lines: a block's header or a key line.
bool blockHeader(const QString& line) {
    return line.startsWith(QLatin1Char('['));
}
bool keyLine(const QString& line) {
    return !blockHeader(line) && line.contains(QLatin1Char('='));
}

// One way of writing a file again: each block header and each key line
// respelt (as UTF-8, with bytes of the other code added), the mark in front.
struct Spelling {
    const char* name;
    std::function<QString(const QString&)> header;
    // The key line's key and the rest of the line from its "=".
    std::function<QString(const QString& key, const QString& rest)> key;
    const char* strayInComment = nullptr; // appended behind an apostrophe
    const char* strayInValue = nullptr;   // appended to the value
    bool mark = false;
    // Put around the value of the calibration data's ident, order number and
    // inspector, and behind the header's customer number.
    const char* aroundNames = nullptr;
};

QString same(const QString& s) {
    return s;
}

const Spelling kSpellings[] = {
    {"capitals", [](const QString& h) { return h.toUpper(); },
     [](const QString& k, const QString& r) { return k.toUpper() + r; }},
    {"small letters", [](const QString& h) { return h.toLower(); },
     [](const QString& k, const QString& r) { return k.toLower() + r; }},
    {"blanks, tabs and hard spaces around", [](const QString& h) { return u(" \t") + h + u("\u00a0 "); },
     [](const QString& k, const QString& r) { return u("\t \u00a0") + k + u(" \u00a0\t") + r; }, nullptr,
     nullptr, false, "\t\u00a0 "},
    {"decomposed letters", same,
     [](const QString& k, const QString& r) { return (k + r).normalized(QString::NormalizationForm_D); }},
    {"a stray byte in a comment", same, [](const QString& k, const QString& r) { return k + r; },
     "'\x96 Notiz"},
    {"a byte-order mark", same, [](const QString& k, const QString& r) { return k + r; }, nullptr, nullptr,
     true},
    {"format characters around", [](const QString& h) { return u("\u2060") + h + u("\ufeff"); },
     [](const QString& k, const QString& r) { return u("\ufeff") + k + u("\u2060") + r; }, nullptr, nullptr,
     false, "\u2060"},
    {"everything at once", [](const QString& h) { return u("\u00a0") + h.toLower() + u("\t"); },
     [](const QString& k, const QString& r) {
         return u(" \u00a0") + k.toUpper().normalized(QString::NormalizationForm_D) + u("\t") +
                r.normalized(QString::NormalizationForm_D);
     },
     "'\x96", nullptr, true, "\u00a0"},
};

// The keys respelt, the block headers only in small letters (a header the
// reader did not find would drop the whole block).
const Spelling kForBooking{"keys respelt",
                           [](const QString& h) { return h.toLower(); },
                           [](const QString& k, const QString& r) {
                               return u("\u00a0") + k.toUpper() + u("\t") +
                                      r.normalized(QString::NormalizationForm_D);
                           },
                           "'\x96",
                           nullptr,
                           true,
                           "\t\u00a0"};

// A stray byte in the value: only the value changes.
const Spelling kStrayInValue{"a stray byte in the value", same,
                             [](const QString& k, const QString& r) { return k + r; }, nullptr, "\x96"};

QByteArray respelt(const QStringList& lines, const Spelling& s) {
    QByteArray out = s.mark ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    const QString around = s.aroundNames ? u(s.aroundNames) : QString();
    bool calibration = false; // in a "[Kal_Daten(" block
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& l = lines[i];
        QByteArray line;
        if (i < 10 || l.isEmpty()) {
            line = (i == 6 ? l + around : l).toUtf8();
        } else if (blockHeader(l)) {
            calibration = l.startsWith(QLatin1String("[Kal_Daten("));
            line = s.header(l).toUtf8();
        } else if (keyLine(l)) {
            const qsizetype eq = l.indexOf(QLatin1Char('='));
            const qsizetype apostrophe = l.indexOf(QLatin1Char('\''));
            QString value = apostrophe < 0 ? l.mid(eq) : l.mid(eq, apostrophe - eq);
            if (calibration && QStringList{"PM_Ident", "Komm_Nr", "Pruefer"}.contains(l.left(eq)))
                value = QLatin1Char('=') + around + value.mid(1) + around;
            const QString comment = apostrophe < 0 ? QString() : l.mid(apostrophe);
            line = s.key(l.left(eq), value).toUtf8();
            if (s.strayInValue) line += s.strayInValue;
            line += comment.toUtf8();
            if (s.strayInComment)
                line += comment.isEmpty() ? QByteArray(s.strayInComment) : QByteArray("\x96");
        } else {
            line = l.toUtf8();
        }
        out += line;
        if (i + 1 < lines.size()) out += "\r\n";
    }
    return out;
}

const char* const kDatenColumns = "data_id, pmidentnr, auftrag, befund_id, pm_id, kst_id, pmtyp_id, "
                                  "pruefkatalog_id, intervall, status_id, extern, kostenstelletext, "
                                  "pruefkatalogtext, pruefertext";

// The shared fixture, with the gauge type "Messschieber" as well, as
// LabFileEncoding sets it up for Prokal.
class ProkalSpelling : public vtest::LabSpellingTest {
  protected:
    ProkalSpelling() : LabSpellingTest(2, "Ist@Sichtprüfung", "prokal-spelling") {}
    void addRows() override {
        db->exec(
            "insert into artikelart (artikelart_id, benennung1, intervall) values (1, 'Messschieber', 12)");
    }
    // The menu's road: "Prokal PMV", the file chosen, the load and its check to their end.
    void open(const QString& path) {
        openBy(w->menu->OpenProkalPMV, path);
        EXPECT_EQ(boxes(), QStringList()) << path.toStdString();
    }
    QStringList rows(const QString& sql) const {
        QStringList out;
        auto c = db->direct();
        auto cur = c->query(sql);
        for (; !cur.isNil() && !cur.eof(); cur.moveNext()) {
            QStringList cells;
            for (int i = 1; i <= cur.fieldCount(); ++i)
                cells << (cur.isNull(i) ? QStringLiteral("NULL") : cur.text(i));
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The staged gauges, as another desk reads them.
    QStringList daten() const {
        return rows(QStringLiteral("select %1 from vendrixdaten where stationkey = 'desk-a' order by data_id")
                        .arg(QLatin1String(kDatenColumns)));
    }
    // The staged values, a name in one letter case (a lab's letter case is
    // stored as written and found by any).
    QStringList werte() const {
        QStringList out =
            rows(QStringLiteral("select datapos_id, data_id, sektion, benennung, wert from "
                                "vendrixdatenpos where stationkey = 'desk-a' order by datapos_id"));
        for (QString& r : out) {
            QStringList cells = r.split(QLatin1Char('|'));
            cells[3] = cells[3].toCaseFolded();
            r = cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // The results built from the staged values.
    QStringList vorgang() const {
        QStringList all = vtest::stagedRows(*db);
        return all.filter(QRegularExpression(QStringLiteral("^vendrixvorgang\\|")));
    }
};

// Every block header and key line of the fixture files, written again in
// each spelling, stages the unchanged file's rows: the gauges with their
// idents, order numbers and verdicts, every value under its name, and the
// results built from them.
TEST_P(ProkalSpelling, EveryKeyLineInEverySpellingStagesTheUnchangedFilesRows) {
    for (const Source& src : kSources) {
        SCOPED_TRACE(src.name);
        const QStringList lines = linesOf(src);
        QByteArray unchanged = bytesOf(dataFile(src.name));
        unchanged.replace("KundeNr=K-4711", "KundeNr=K-100");
        open(write(QStringLiteral("unchanged.pmv"), unchanged));
        const QStringList gauges = daten(), values = werte(), results = vorgang();
        ASSERT_FALSE(gauges.isEmpty());
        ASSERT_FALSE(values.isEmpty());
        // The fixture's gauges named, an order number and a verdict each read.
        ASSERT_FALSE(
            gauges.filter(QRegularExpression(QStringLiteral("^\\d+\\|(MS|PK)-0001\\|A-2026-17\\|[13]\\|")))
                .isEmpty())
            << gauges.join('\n').toStdString();
        for (const Spelling& s : kSpellings) {
            SCOPED_TRACE(s.name);
            open(write(QStringLiteral("respelt.pmv"), respelt(lines, s)));
            EXPECT_EQ(daten(), gauges);
            EXPECT_EQ(werte(), values);
            EXPECT_EQ(vorgang(), results);
        }
        // A stray byte in a value is that value's own: each value ends in
        // it, every name and section is found as before.
        SCOPED_TRACE(kStrayInValue.name);
        open(write(QStringLiteral("stray.pmv"), respelt(lines, kStrayInValue)));
        QStringList expected = values;
        for (QString& r : expected)
            r += u("–");
        EXPECT_EQ(werte(), expected);
    }
}

// A file whose every key is respelt at once books what the unchanged file
// books: the lab's verdict, inspector and ident, no look-alike gauge or
// inspector.
TEST_P(ProkalSpelling, ARespeltFileBooksTheLabsVerdictInspectorAndIdent) {
    open(write(QStringLiteral("respelt.pmv"), respelt(linesOf(kSources[1]), kForBooking)));
    EXPECT_EQ(field("select pmidentnr from vendrixdaten where stationkey = 'desk-a' and data_id = 101"),
              "PK-0001");
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    vtest::closeResultWindows();
    const struct {
        const char* ident;
        int verdict;
    } booked[] = {{"PK-0001", 3}, {"PK-0002", 1}};
    for (const auto& b : booked) {
        SCOPED_TRACE(b.ident);
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {u(b.ident)});
        ASSERT_NE(g, "<none>") << vtest::texts(responder).join('|').toStdString();
        const QString n =
            field("select max(vorgang_id) from vorgang where artikel_id = ? and vorgangart_id = 8", {g});
        ASSERT_FALSE(n.isEmpty() || n == "<none>");
        EXPECT_EQ(field("select befund_id from vorgang where vorgang_id = ?", {n}),
                  QString::number(b.verdict));
        EXPECT_EQ(field("select p.name1 from pruefer p, vorgang v where v.pruefer_id = p.pruefer_id and "
                        "v.vorgang_id = ?",
                        {n}),
                  u("Renée Weiß"));
        EXPECT_EQ(field("select auftrag_id from vendrix where artikel_id = ?", {g}), "A-2026-17");
    }
    EXPECT_EQ(field("select count(*) from artikel"), "2");
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// An ident that differs from its gauge's stored one only in a run of white
// space books onto that gauge; one that fits two stored gauges so is refused
// naming both, and neither is booked. On every back-end.
TEST_P(ProkalSpelling, AnIdentWithARunOfBlanksIsTheGaugeWithOneBlank) {
    addStoredGauge(601, u("PK 0001"));
    addStoredGauge(602, u("PK 0002"));
    addStoredGauge(603, u("PK  0002"));
    QByteArray bytes = bytesOf(dataFile("umlauts-utf8.pmv"));
    bytes.replace("KundeNr=K-4711", "KundeNr=K-100");
    bytes.replace("PM_Ident=PK-0001", "PM_Ident=PK \t 0001");
    bytes.replace("PM_Ident=PK-0002", "PM_Ident=PK 0002");
    open(write(QStringLiteral("blanks.pmv"), bytes));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    ASSERT_EQ(red.size(), 1) << QStringList(red.values()).join('\n').toStdString();
    const QString why = red.first();
    EXPECT_TRUE(why.contains(u("Die Identnummer „PK 0002“ der Datei passt zu mehreren Prüfmitteln")))
        << why.toStdString();
    EXPECT_TRUE(why.contains(u("„PK  0002“")) && why.contains(u("„PK 0002“"))) << why.toStdString();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(booked(u("PK 0001")), u("3|Renée Weiß"));
    EXPECT_EQ(booked(u("PK 0002")), "<none>");
    EXPECT_EQ(booked(u("PK  0002")), "<none>");
    EXPECT_EQ(field("select count(*) from artikel"), "3");
}

// A gauge the lab gave no order number is booked with none: the order
// field's "RAZ" is the file type's name, not an order any lab wrote.
TEST_P(ProkalSpelling, AGaugeWithoutAnOrderNumberIsBookedWithNone) {
    QByteArray bytes = bytesOf(dataFile("umlauts-utf8.pmv"));
    const qsizetype second = bytes.indexOf("Komm_Nr=A-2026-17", bytes.indexOf("PM_Ident=PK-0002"));
    ASSERT_GT(second, 0);
    bytes.replace(second, qsizetype(sizeof("Komm_Nr=A-2026-17") - 1), "Komm_Nr=");
    open(write(QStringLiteral("no-order.pmv"), bytes));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    press(w->PushButtonTransfer);
    EXPECT_EQ(vtest::notTransferred(), QStringList());
    vtest::closeResultWindows();
    EXPECT_EQ(field("select v.auftrag_id from vendrix v, artikel a where v.artikel_id = a.artikel_id and "
                    "a.ident_nr = 'PK-0001'"),
              "A-2026-17");
    EXPECT_EQ(field("select v.auftrag_id from vendrix v, artikel a where v.artikel_id = a.artikel_id and "
                    "a.ident_nr = 'PK-0002'"),
              "");
    EXPECT_EQ(field("select count(*) from vendrix where auftrag_id = 'RAZ'"), "0");
}

// One way of changing the first gauge of umlauts-utf8.pmv: the first line
// beginning with `at` is replaced by `with`, or kept with `with` after it.
// The ways a lab's system may write a watched key that can only be that key:
// a sign before or around it, a sign inside it, ü for ue, capitals.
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
    {"a sign inside",
     [](QString k) {
         return k.contains(u("_")) ? k.replace(u("_"), u("-")) : k.left(4) + u("-") + k.mid(4);
     }},
    {"umlauts", [](QString k) { return k.replace(u("ue"), u("ü")); }},
    {"umlauts in capitals", [](QString k) { return k.replace(u("ue"), u("ü")).toUpper(); }},
};

// Every watched key (ident, order number, both verdicts, inspector, date, certificate number) in
// each of those spellings, in a file wholly in Windows-1252 (the dash its
// byte 0x96): each is read as the key, the rows staged are the plain file's,
// and the gauges are booked with the lab's verdict, inspector and order number.
TEST_P(ProkalSpelling, AWatchedKeyInEverySpellingIsReadAsTheKey) {
    const char* const watched[] = {"PM_Ident", "Komm_Nr",    "Pruefstatus", "Pruefentscheid",
                                   "Pruefer",  "Pruefdatum", "Kal_Num"};
    const QStringList source = linesOf(kSources[1]);
    const qsizetype first = source.indexOf(u("[PM_Stamm(101)]"));
    const qsizetype second = source.indexOf(u("[PM_Stamm(102)]"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    QStringList plain = source.mid(0, first), respelt = plain;
    QStringList idents;
    for (int k = 0; k < int(std::size(watched)); ++k)
        for (int s = 0; s < int(std::size(kWatchedSpellings)); ++s) {
            const int id = 301 + k * 100 + s;
            idents << QStringLiteral("PK-%1").arg(id);
            const QString key = u(watched[k]) + QLatin1Char('=');
            for (QString l : source.mid(first, second - first)) {
                l.replace(u("(101"), QStringLiteral("(%1").arg(id)).replace(u("PK-0001"), idents.last());
                plain << l;
                if (l.startsWith(key)) l = kWatchedSpellings[s].key(u(watched[k])) + l.mid(key.size() - 1);
                respelt << l;
            }
        }
    open(write(QStringLiteral("plain.pmv"), trvdb::toCp1252(plain.join(u("\r\n")))));
    const QStringList gauges = daten(), values = werte(), results = vorgang();
    ASSERT_EQ(gauges.size(), idents.size());
    const QByteArray bytes = trvdb::toCp1252(respelt.join(u("\r\n")));
    ASSERT_TRUE(bytes.contains("\x96PM_Ident=") && bytes.contains("\x95 Pruefer="));
    open(write(QStringLiteral("respelt.pmv"), bytes));
    EXPECT_EQ(daten(), gauges);
    EXPECT_EQ(werte(), values);
    EXPECT_EQ(vorgang(), results);
    // One gauge more whose order number's word stands among others: which
    // key it is, is not certain. Only that row is refused, naming its line.
    const QString unsure = u("\u2013Komm_Nr (Labor)=A-2026-17");
    for (QString l : source.mid(first, second - first)) {
        l.replace(u("(101"), u("(999")).replace(u("PK-0001"), u("PK-999"));
        respelt << (l.startsWith(u("Komm_Nr=")) ? unsure : l);
    }
    const int unsureLine = int(respelt.indexOf(unsure)) + 1;
    open(write(QStringLiteral("uncertain.pmv"), trvdb::toCp1252(respelt.join(u("\r\n")))));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QString cause =
        u("Zeile %1 der Datei ist nicht eindeutig zu lesen: „%2“.").arg(unsureLine).arg(unsure);
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), QList<int>{999});
    EXPECT_TRUE(red.value(999).contains(cause)) << red.value(999).toStdString();
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
    EXPECT_EQ(booked(u("PK-999")), "<none>");
    for (const QString& ident : idents) {
        SCOPED_TRACE(ident.toStdString());
        EXPECT_EQ(booked(ident), u("3|Renée Weiß"));
        const QString g = field("select artikel_id from artikel where ident_nr = ?", {ident});
        EXPECT_EQ(field("select auftrag_id from vendrix where artikel_id = ?", {g}), "A-2026-17");
    }
    EXPECT_EQ(field("select count(*) from artikel"), QString::number(idents.size()));
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

struct Edit {
    const char* at;
    QStringList with;
    bool keep = false;
};

// A line that holds a verdict, an ident, an order number, an inspector or a
// date but is not read as one keeps its row from a booking: red at "Prüfen",
// naming the line of the file, refused at "Übertragen" in the same words.
// Lines the rule reads, and a row whose lab wrote no verdict at all, are
// booked as before.
TEST_P(ProkalSpelling, ALineNotReadKeepsItsRowFromABooking) {
    const struct {
        const char* name;
        QList<Edit> edits;
        const char* named;  // the line named, nullptr: none
        const char* booked; // verdict and inspector booked, "<none>" when refused
    } cases[] = {
        {"a verdict without '='",
         {{"Pruefentscheid=", {u("Pruefentscheid außer Toleranz")}}},
         "Pruefentscheid außer Toleranz",
         "<none>"},
        {"a second verdict, another one",
         {{"Pruefentscheid=", {u("Pruefentscheid=außer Toleranz"), u("Pruefentscheid=i.O.")}}},
         "Pruefentscheid=i.O.",
         "<none>"},
        {"an inspector without '='",
         {{"Pruefer=", {u("Pruefer: Renée Weiß")}}},
         "Pruefer: Renée Weiß",
         "<none>"},
        {"a second inspector in another calibration block",
         {{"[Messwert(", {u("[Kal_Daten(101)]"), u("Pruefer=Jürgen Weiß"), u(""), u("[Messwert(101,1)]")}}},
         "Pruefer=Jürgen Weiß",
         "<none>"},
        {"an ident without '='", {{"PM_Ident=", {u("PM_Ident PK-0001")}}}, "PM_Ident PK-0001", "<none>"},
        {"an order number without '='",
         {{"Komm_Nr=", {u("Komm_Nr: A-2026-17")}}},
         "Komm_Nr: A-2026-17",
         "<none>"},
        {"a date without '='",
         {{"Pruefdatum=", {u("Pruefdatum 2026-11-28")}}},
         "Pruefdatum 2026-11-28",
         "<none>"},
        {"the load's verdict without '='",
         {{"Pruefstatus=", {u("Pruefstatus außer Toleranz")}}},
         "Pruefstatus außer Toleranz",
         "<none>"},
        {"the verdict in the master data only",
         {{"Pruefentscheid=", {}}, {"Einsatzzeit=", {u("Pruefentscheid=außer Toleranz")}, true}},
         "Pruefentscheid=außer Toleranz",
         "<none>"},
        {"the inspector in a measured value only",
         {{"Pruefer=", {}}, {"Ist=", {u("Pruefer=Renée Weiß")}, true}},
         "Pruefer=Renée Weiß",
         "<none>"},
        {"the load's verdict in the calibration data only",
         {{"Pruefstatus=", {}}, {"Kal_Num=", {u("Pruefstatus=außer Toleranz")}, true}},
         "Pruefstatus=außer Toleranz",
         "<none>"},
        {"a verdict after an empty line of its block",
         {{"Pruefentscheid=", {}}, {"Pruefer=", {u(""), u("Pruefentscheid=außer Toleranz")}, true}},
         "Pruefentscheid=außer Toleranz",
         "<none>"},
        // The key's word among other words or digits: which key it is, is not certain.
        {"a word in brackets beside the verdict",
         {{"Pruefentscheid=", {u("Pruefentscheid (Labor)=außer Toleranz")}}},
         "Pruefentscheid (Labor)=außer Toleranz",
         "<none>"},
        {"a digit beside the inspector",
         {{"Pruefer=", {u("Prüfer 2=Renée Weiß")}}},
         "Prüfer 2=Renée Weiß",
         "<none>"},
        {"a digit beside the order number",
         {{"Komm_Nr=", {u("Komm_Nr 1=A-2026-17")}}},
         "Komm_Nr 1=A-2026-17",
         "<none>"},
        // An invisible character in the line: shown where it stands, never a line that looks right.
        {"a soft hyphen after the order number's digit",
         {{"Komm_Nr=", {u("Komm_Nr 1\u00AD=A-2026-17")}}},
         "Komm_Nr 1\u00AD=A-2026-17",
         "<none>"},
        {"a word beside the ident",
         {{"PM_Ident=", {u("PM_Ident alt=PK-0001")}}},
         "PM_Ident alt=PK-0001",
         "<none>"},
        {"a digit on the date",
         {{"Pruefer=", {u("Pruefdatum2=2026-11-29")}, true}},
         "Pruefdatum2=2026-11-29",
         "<none>"},
        // An umlaut written as its vowel alone: the key most likely, yet not certain.
        {"the verdict's umlaut as its vowel alone",
         {{"Pruefentscheid=", {u("Prufentscheid=außer Toleranz")}}},
         "Prufentscheid=außer Toleranz",
         "<none>"},
        {"the inspector's umlaut as its vowel alone",
         {{"Pruefer=", {u("Prufer=Renée Weiß")}}},
         "Prufer=Renée Weiß",
         "<none>"},
        // The key running on in more letters, not joined by '_': never a gauge
        // without its inspector or certificate number.
        {"the inspector's key running on",
         {{"Pruefer=", {u("Prueferkuerzel=RW")}}},
         "Prueferkuerzel=RW",
         "<none>"},
        {"the certificate number's key running on",
         {{"Kal_Num=", {u("Kal_Nummer=KS-1")}}},
         "Kal_Nummer=KS-1",
         "<none>"},
        // The key in a form the format does not name: never a gauge without its inspector.
        {"the inspector's feminine form",
         {{"Pruefer=", {u("PrueferIn=Renée Weiß")}}},
         "PrueferIn=Renée Weiß",
         "<none>"},
        {"a word beside the load's verdict",
         {{"Pruefstatus=", {u("PRÜFSTATUS LABOR=außer Toleranz")}}},
         "PRÜFSTATUS LABOR=außer Toleranz",
         "<none>"},
        // Read by the rule, or no such line at all: booked.
        {"a sign after the verdict's key",
         {{"Pruefentscheid=", {u("Pruefentscheid:=außer Toleranz")}}},
         nullptr,
         "3|Renée Weiß"},
        {"the same verdict twice",
         {{"Pruefentscheid=", {u("Pruefentscheid=außer Toleranz"), u(" pruefentscheid = außer Toleranz")}}},
         nullptr,
         "3|Renée Weiß"},
        {"other keys that hold a key's word",
         {{"Pruefer=",
           {u("Pruefer_Kuerzel=RW"), u("Pruefer_Kuerzel RW"), u("Kalibrier_Pruefdatum=2026-11-29"),
            u("PM_Ident_alt=X-1")},
           true}},
         nullptr,
         "3|Renée Weiß"},
        {"an ident in the master data too",
         {{"PM_Name=", {u("PM_Ident=FALSCH")}, true}},
         nullptr,
         "3|Renée Weiß"},
        {"an inspector in the master data too",
         {{"Seriennummer=", {u("Pruefer=Jürgen Weiß")}, true}},
         nullptr,
         "3|Renée Weiß"},
        {"no verdict line", {{"Pruefentscheid=", {}}}, nullptr, "0|Renée Weiß"},
        // The file's last gauge: the line stands after its last block, in no block.
        {"a verdict after the file's last block",
         {{"Pruefentscheid=", {}}, {"Ist=", {u(""), u("Pruefentscheid=außer Toleranz")}, true}},
         "Pruefentscheid=außer Toleranz",
         "<none>"},
    };
    const QStringList source = linesOf(kSources[1]);
    const qsizetype first = source.indexOf(u("[PM_Stamm(101)]"));
    const qsizetype second = source.indexOf(u("[PM_Stamm(102)]"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first);
    const QStringList gauge = source.mid(first, second - first);
    QStringList file = source.mid(0, first);
    struct Named {
        int line = 0;
        QString text;
    };
    std::vector<Named> named;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        const int id = 201 + i;
        // The gauge's own number and ident.
        const auto own = [id](QString l) {
            return l.replace(u("(101"), QStringLiteral("(%1").arg(id))
                .replace(u("PK-0001"), QStringLiteral("PK-%1").arg(id));
        };
        QStringList g = gauge;
        for (const Edit& e : cases[i].edits) {
            const qsizetype at =
                std::find_if(g.begin(), g.end(), [&](const QString& l) { return l.startsWith(u(e.at)); }) -
                g.begin();
            ASSERT_LT(at, g.size()) << e.at;
            if (!e.keep) g.removeAt(at);
            for (qsizetype k = 0; k < e.with.size(); ++k)
                g.insert(at + (e.keep ? 1 : 0) + k, e.with[k]);
        }
        for (QString& l : g)
            l = own(l);
        Named n;
        if (cases[i].named) {
            n.text = own(u(cases[i].named));
            ASSERT_EQ(g.count(n.text), 1) << n.text.toStdString();
            // Counted in the file as written, from 1, its header included.
            n.line = int(file.size() + g.indexOf(n.text)) + 1;
        }
        named.push_back(n);
        file << g;
    }
    open(write(QStringLiteral("unread.pmv"), file.join(u("\r\n")).toUtf8()));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const auto cause = [](const Named& n) { return vtest::unreadLineWords(n.line, n.text); };
    const QMap<int, QString> red = redRows();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        if (!cases[i].named) {
            EXPECT_FALSE(red.contains(201 + i)) << red.value(201 + i).toStdString();
            continue;
        }
        EXPECT_TRUE(red.value(201 + i).contains(cause(named[i]))) << red.value(201 + i).toStdString();
    }
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    int unread = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(booked(QStringLiteral("PK-%1").arg(201 + i)), u(cases[i].booked));
        if (!cases[i].named) continue;
        ++unread;
        EXPECT_EQ(refused.filter(cause(named[i])).size(), 1) << refused.join('\n').toStdString();
    }
    EXPECT_EQ(refused.size(), unread) << refused.join('\n').toStdString();
    // No gauge without an ident came of a line not read.
    EXPECT_EQ(field("select count(*) from artikel where ident_nr is null or trim(ident_nr) = ''"), "0");
}

// The window as a new user has it: "Nicht vorhandene Prüfmittel neu anlegen" off.
class ProkalKnownOnly : public ProkalSpelling {
  protected:
    ProkalKnownOnly() {
        preferences = "<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>0</ADDNEWPM><EXPERTOPTION1>0</EXPERTOPTION1>";
    }
};

// A stored gauge whose ident line was not read is told by that line, never
// as a gauge the database does not hold.
TEST_P(ProkalKnownOnly, AStoredGaugeWhoseIdentLineWasNotReadIsToldAsUnread) {
    addStoredGauge(501, u("PK-0001"));
    addStoredGauge(502, u("PK-0002"));
    QStringList file = linesOf(kSources[1]);
    const qsizetype at = file.indexOf(u("PM_Ident=PK-0001"));
    ASSERT_GE(at, 0);
    file[at] = u("PM_Ident PK-0001");
    open(write(QStringLiteral("ident.pmv"), file.join(u("\r\n")).toUtf8()));
    const QString words =
        u("Die Zeile mit der Identnummer dieses Prüfmittels konnte nicht gelesen werden; ohne "
          "Identnummer wird es nicht gebucht. ") +
        vtest::unreadLineWords(int(at) + 1, u("PM_Ident PK-0001"));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(QStringList(red.values()), QStringList{words});
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    EXPECT_EQ(vtest::notTransferred(), QStringList{u(": ") + words});
    vtest::closeResultWindows();
    EXPECT_EQ(booked(u("PK-0001")), "<none>");
    EXPECT_NE(booked(u("PK-0002")), "<none>");
}

VENDRIX_ON_ALL_BACKENDS(ProkalKnownOnly);

// What a gauge's file does not say is never booked as if it had: a step's
// result missing, empty or a placeholder is red naming the step, a check dated
// after today red in the check windows' words, both refused at "Übertragen"
// in the same words; the step's key with a sign before it is the step, and a
// placeholder for the inspector books none.
TEST_P(ProkalSpelling, WhatTheFileDoesNotSayIsNeverBooked) {
    const QString noResult = u("Wert fehlt im Prüfschritt „Sichtprüfung“ (Die Datei gibt kein Ergebnis)");
    const struct {
        const char* at; // the gauge's line beginning so, replaced
        QStringList with;
        QString red;        // the words the row is red with, or empty: booked
        const char* booked; // verdict, inspector ("-" none) and the step's mark
    } cases[] = {
        {"Ist=", {}, noResult, ""},
        {"Ist=", {u("Ist=NA")}, noResult, ""},
        {"Ist=", {u("Ist=")}, noResult, ""},
        {"Ist=", {u("Ist=\u2013")}, noResult, ""},
        {"Ist=", {u("*Ist=Wahr")}, {}, "3|Renée Weiß|X"},
        {"Ist=", {u("Ist=Falsch")}, {}, "3|Renée Weiß|-"},
        {"Pruefdatum=", {u("Pruefdatum=2099-03-14")}, u("Datum darf nicht in der Zukunft liegen."), ""},
        {"Pruefer=", {u("Pruefer=\u2013")}, {}, "3|-|X"},
        {"Pruefer=", {u("Pruefer=k.A.")}, {}, "3|-|X"},
        {"Pruefer=", {u("Pruefer=???")}, {}, "3|-|X"},
        {"Pruefer=", {u("Pruefer=k.A")}, {}, "3|-|X"},
    };
    const QStringList source = linesOf(kSources[1]);
    const qsizetype first = source.indexOf(u("[PM_Stamm(101)]"));
    const qsizetype second = source.indexOf(u("[PM_Stamm(102)]"));
    ASSERT_GT(second, first);
    const QStringList gauge = source.mid(first, second - first);
    QStringList file = source.mid(0, first);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int id = 301 + i;
        QStringList g = gauge;
        const qsizetype at =
            std::find_if(g.begin(), g.end(), [&](const QString& l) { return l.startsWith(u(cases[i].at)); }) -
            g.begin();
        ASSERT_LT(at, g.size()) << cases[i].at;
        g.removeAt(at);
        for (qsizetype k = 0; k < cases[i].with.size(); ++k)
            g.insert(at + k, cases[i].with[k]);
        for (QString& l : g)
            l = l.replace(u("(101"), QStringLiteral("(%1").arg(id))
                    .replace(u("PK-0001"), QStringLiteral("PK-%1").arg(id));
        file << g;
    }
    open(write(QStringLiteral("unsaid.pmv"), file.join(u("\r\n")).toUtf8()));
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    press(w->PushButtonTransfer);
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    int redCount = 0;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.with.isEmpty() ? QStringLiteral("no line").toStdString()
                                      : c.with.first().toStdString());
        const QString ident = QStringLiteral("PK-%1").arg(301 + i);
        if (!c.red.isEmpty()) {
            ++redCount;
            EXPECT_TRUE(red.value(301 + i).contains(c.red)) << red.value(301 + i).toStdString();
            EXPECT_EQ(refused.filter(ident + u(": ")).filter(c.red).size(), 1)
                << refused.join('\n').toStdString();
            EXPECT_EQ(bookedWithMark(ident), "<none>");
            continue;
        }
        EXPECT_FALSE(red.contains(301 + i)) << red.value(301 + i).toStdString();
        EXPECT_EQ(bookedWithMark(ident), u(c.booked));
    }
    EXPECT_EQ(refused.size(), redCount) << refused.join('\n').toStdString();
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// A character no back-end's code holds (U+200B inside a value) keeps only its
// gauge from a booking, red at "Prüfen" naming the line and the character, on
// every back-end alike; format characters around an inspector go with its
// white space, and two blanks inside it are one.
TEST_P(ProkalSpelling, ACharacterNoDatabaseStoresKeepsOnlyItsRowFromABooking) {
    const struct {
        const char* at;
        const char* line;            // in place of the line beginning with `at`
        const char* character;       // named, or nullptr: booked
        const char* shown = nullptr; // the line as the cause shows it
    } cases[] = {
        {"Seriennummer=", "Seriennummer=SN\u200B-101",
         "ein unsichtbares Zeichen (breitenloses Leerzeichen, U+200B)", "Seriennummer=SN[U+200B]-101"},
        {"Pruefer=", "Pruefer=Renée Weiß ɓ", "das Zeichen „ɓ“ (U+0253)", "Pruefer=Renée Weiß [U+0253]"},
        {"Pruefer=", "Pruefer=Renée Weiß", nullptr},
        {"Pruefer=", "Pruefer=\u2060Renée  Weiß\u200B", nullptr},
    };
    const QStringList source = linesOf(kSources[1]);
    const qsizetype first = source.indexOf(u("[PM_Stamm(101)]"));
    const qsizetype second = source.indexOf(u("[PM_Stamm(102)]"));
    ASSERT_GT(second, first);
    QStringList file = source.mid(0, first);
    std::vector<int> lines;
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const int id = 301 + i;
        QStringList g = source.mid(first, second - first);
        for (QString& l : g) {
            if (l.startsWith(u(cases[i].at))) {
                l = u(cases[i].line);
                lines.push_back(int(file.size() + (&l - g.data())) + 1);
            }
            l.replace(u("(101"), QStringLiteral("(%1").arg(id))
                .replace(u("PK-0001"), QStringLiteral("PK-%1").arg(id));
        }
        file << g;
    }
    ASSERT_EQ(lines.size(), std::size(cases));
    open(write(QStringLiteral("unstorable.pmv"), file.join(u("\r\n")).toUtf8()));
    EXPECT_EQ(field("select count(*) from vendrixdaten where stationkey = 'desk-a'"), "4");
    press(w->PushButtonPruefen);
    vtest::closeResultWindows();
    const QMap<int, QString> red = redRows();
    EXPECT_EQ(red.keys(), (QList<int>{301, 302}));
    press(w->PushButtonTransfer); // "ohne Kalibrierschein fortfahren?": OK
    const QStringList refused = vtest::notTransferred();
    vtest::closeResultWindows();
    EXPECT_EQ(refused.size(), 2) << refused.join('\n').toStdString();
    for (int i = 0; i < int(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].line);
        const QString ident = QStringLiteral("PK-%1").arg(301 + i);
        if (!cases[i].character) {
            EXPECT_EQ(booked(ident), u("3|Renée Weiß"));
            continue;
        }
        const QString cause =
            u("Zeile %1 der Datei enthält %2, das die Datenbank nicht speichern kann: „%3“.")
                .arg(lines[i])
                .arg(u(cases[i].character), u(cases[i].shown));
        EXPECT_TRUE(red.value(301 + i).contains(cause)) << red.value(301 + i).toStdString();
        EXPECT_EQ(refused.filter(cause).size(), 1) << refused.join('\n').toStdString();
        EXPECT_EQ(booked(ident), "<none>");
    }
    EXPECT_EQ(field("select count(*) from pruefer where pruefer_id > 0"), "1");
}

// The header's customer number (line 7 from its 9th character) stands behind
// a label no reader tests: a label that runs into the number, or names the
// order, refuses the file before anything of it is staged, naming the line;
// the last load stands. A label of the format's length is read.
TEST_P(ProkalSpelling, ACustomerNumberBehindALabelOfAnotherFormRefusesTheFile) {
    const QByteArray plain = bytesOf(dataFile("three.pmv")).replace("KundeNr=K-4711", "KundeNr=K-100");
    open(write(QStringLiteral("plain.pmv"), plain));
    const QStringList before = daten();
    ASSERT_FALSE(before.isEmpty());
    const struct {
        const char* line;
        bool read;
    } cases[] = {
        {"KundeNr=K-100", true},       {"Kunde:  K-100", true},  {"KundenNr=K-100", false},
        {"Kundennummer=K-100", false}, {"Auftrag=K-100", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QByteArray bytes = plain;
        bytes.replace("KundeNr=K-100", c.line);
        openBy(w->menu->OpenProkalPMV, write(QStringLiteral("customer.pmv"), bytes));
        if (c.read) {
            EXPECT_EQ(boxes(), QStringList());
        } else {
            EXPECT_EQ(boxes(),
                      QStringList{u("Dies ist keine gültige Transferdatei\nZeile 7 der Datei ist nicht "
                                    "eindeutig zu lesen: „%1“.")
                                      .arg(u(c.line))});
        }
        EXPECT_EQ(daten(), before);
    }
}

VENDRIX_ON_ALL_BACKENDS(ProkalSpelling);

} // namespace
