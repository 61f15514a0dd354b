// What "Prüfen" tells of a row before anything is booked, where its file
// leaves something out: a row without a verdict is named in the notice's
// colour and booked as the file stands; a row whose ident line was not read,
// and a TRVXML gauge that leaves out a step of its catalogue, are red, named
// in words, and refused at "Übertragen".
#include "vendrix/LabSpellingSupport.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/ListBox.h"
#include "controls/StaticText.h"
#include "vendrix/app/Application.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/status/RowReport.h"
#include "vendrix/status/StatusWindows.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QPalette>

#include <utility>

using trvdb::BackendKind;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The bytes with the first `from` replaced.
QByteArray with(QByteArray bytes, const char* from, const char* to) {
    const qsizetype at = bytes.indexOf(from);
    EXPECT_GE(at, 0) << from;
    if (at >= 0) bytes.replace(at, qstrlen(from), to);
    return bytes;
}

const QString kNoVerdict =
    u("Die Datei nennt für dieses Prüfmittel keinen Prüfentscheid: wenn Sie die Datei nicht korrigieren und "
      "erneut einlesen, wird es ohne Prüfentscheid gebucht und steht danach im Status „Im Gebrauch“, fällig "
      "nach seinem Prüfintervall.");
const QString kIdentNotRead = u("Die Zeile mit der Identnummer dieses Prüfmittels konnte nicht gelesen "
                                "werden; ohne Identnummer wird es nicht gebucht.");
const QString kNoIdent =
    u("Die Datei nennt für dieses Prüfmittel keine Identnummer; ohne Identnummer wird es nicht gebucht.");

QString unreadLine(int line, const char* text) {
    return u("Zeile %1 der Datei ist nicht eindeutig zu lesen: „%2“.").arg(line).arg(u(text));
}

// The window's road for each format, with what the list and the report tell.
class CheckTold : public vtest::LabSpellingTest {
  protected:
    using LabSpellingTest::LabSpellingTest;

    // After "Prüfen": the rows told of in the notice's colour, by ident, with
    // what the selected row says of them (never also red).
    QMap<QString, QString> toldRows() {
        QMap<QString, QString> told;
        for (int r = 0; r < w->ListBox1->listCount(); ++r) {
            if (!w->ListBox1->cellTag(r, vendrix::NoticeColumn).isValid()) continue;
            EXPECT_FALSE(w->ListBox1->cellTag(r, 0).isValid());
            w->ListBox1->setListIndex(r);
            vtest::flush();
            EXPECT_EQ(w->StaticText13->palette().color(QPalette::WindowText), vendrix::noticeColour());
            told.insert(w->ListBox1->cell(r, 0), w->StaticText13->text());
        }
        return told;
    }
    // The report of the check: its line above the list, and the list, "ident: words".
    QStringList report() const {
        if (!vendrix::DialogStatus::isOpen()) return {QStringLiteral("<no report>")};
        const vendrix::DialogStatus* d = vendrix::DialogStatus::get();
        QStringList out{d->StaticText7->isVisibleTo(d) ? d->StaticText7->text() : QStringLiteral("<none>")};
        for (int r = 0; r < d->ListBox1->listCount(); ++r)
            out << d->ListBox1->cell(r, 0) + QStringLiteral(": ") + d->ListBox1->cell(r, 1);
        return out;
    }
    // "Prüfen": the red and the told rows, and the report.
    struct Checked {
        QMap<int, QString> red;
        QMap<QString, QString> told;
        QStringList report;
    };
    Checked check() {
        press(w->PushButtonPruefen);
        Checked c;
        c.report = report();
        vtest::closeResultWindows();
        c.red = redRows();
        c.told = toldRows();
        return c;
    }
    // "Übertragen": the rows it did not book, "ident: cause".
    QStringList transfer() {
        press(w->PushButtonTransfer);
        const QStringList refused = vtest::notTransferred();
        heading = vendrix::DialogNotTransferred::isOpen()
                      ? vendrix::DialogNotTransferred::get()->StaticText1->text()
                      : QString();
        vtest::closeResultWindows();
        return refused;
    }
    // The heading of the list of rows not wholly transferred, as the last transfer showed it.
    QString heading;
    // The state the gauge stands in after its booking.
    QString state(const char* ident) const {
        return field("select status_id from artikel where ident_nr = ?", {u(ident)});
    }
};

// ---------------------------------------------------------------- Decabase

class DecabaseTold : public CheckTold {
  protected:
    DecabaseTold() : CheckTold(1, "Sichtprüfung@MESSDATEN", "check-told-decabase") {}
    void addRows() override {
        db->exec(
            "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, 1, 94, 1)",
            {u("geprüft")});
    }
};

// One block per case from the fixture's first block, its verdict or ident
// line written as the case says.
TEST_P(DecabaseTold, ARowWithoutVerdictIsToldAndBookedARowWithoutItsIdentLineIsRefusedNamingIt) {
    QByteArray file = vtest::fixtureBytes("data/decabase/umlauts-utf8.dat");
    file.replace("\r\n", "\n");
    const qsizetype from = file.indexOf("[STAMMDATEN (1)]");
    const qsizetype to = file.indexOf("==", from) + 2;
    const QByteArray block = file.mid(from, to - from);
    const struct {
        const char* ident; // the ident line's text after "Identnr", nullptr: no ident line
        const char* verdict;
        bool told;            // named for its missing verdict
        const char* booked;   // verdict and inspector booked, "" when refused
        const char* unreadAt; // the line named as not read
    } cases[] = {
        {"=DT-1", "Prüfentscheid=geprüft", false, "1|Renée Weiß", nullptr},
        {"=DT-2", "", true, "0|Renée Weiß", nullptr},
        {"=DT-3", "Prüfentscheid=NA", true, "0|Renée Weiß", nullptr},
        {"=DT-4", "Prüfentscheid=", true, "0|Renée Weiß", nullptr},
        {"=DT-5", "Prüfentscheid=  ", true, "0|Renée Weiß", nullptr},
        // Two rows whose ident lines were not read: not "the same ident twice".
        {": DT-6", "Prüfentscheid=geprüft", false, "", "Identnr: DT-6"},
        {" DT-7", "Prüfentscheid=geprüft", false, "", "Identnr DT-7"},
        // No ident line: the file names none, whatever other line was not read.
        {nullptr, "Prüfentscheid=geprüft", false, "", nullptr},
        {nullptr, "Prüfentscheid 2=geprüft", false, "", "Prüfentscheid 2=geprüft"},
    };
    constexpr int n = int(std::size(cases));
    QByteArray body;
    QList<int> unreadLines;
    int line = 11; // the header's lines
    for (int i = 0; i < n; ++i) {
        QByteArray b =
            with(block, "[STAMMDATEN (1)]", QByteArray("[STAMMDATEN (" + QByteArray::number(i + 1) + ")]"));
        b = with(b, "[MESSDATEN (1)]", QByteArray("[MESSDATEN (" + QByteArray::number(i + 1) + ")]"));
        b = with(b, "Identnr=DC-0001\n", cases[i].ident ? QByteArray("Identnr") + cases[i].ident + "\n" : "");
        b = with(b, "Prüfentscheid=geprüft\n", *cases[i].verdict ? QByteArray(cases[i].verdict) + "\n" : "");
        const qsizetype at = cases[i].unreadAt ? b.indexOf(cases[i].unreadAt) : -1;
        unreadLines << (at < 0 ? 0 : line + 1 + int(b.left(at).count('\n')));
        line += int(b.count('\n')) + 1;
        body += b + "\n";
    }
    // What a refused row is red with: its ident, then the line not read.
    const auto redWith = [&](int i) {
        QString words = cases[i].ident ? kIdentNotRead : kNoIdent;
        if (cases[i].unreadAt) words += QLatin1Char(' ') + unreadLine(unreadLines[i], cases[i].unreadAt);
        return words;
    };
    QByteArray head = file.left(from);
    head = with(head, "Stueckzahl:  2", QByteArray("Stueckzahl:  " + QByteArray::number(n)));
    openBy(w->menu->OpenDecabaseDAT, write(QStringLiteral("told.dat"), head + body + "[PMTYPEN]\n"));
    ASSERT_EQ(boxes(), QStringList());
    ASSERT_EQ(w->ListBox1->listCount(), n);

    const Checked c = check();
    QMap<QString, QString> told;
    QStringList listed;
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        if (cases[i].told) {
            told.insert(u(cases[i].ident + 1), kNoVerdict);
            listed << u(cases[i].ident + 1) + QStringLiteral(": ") + kNoVerdict;
        }
        if (!*cases[i].booked) {
            const QString red = c.red.value(i + 1);
            EXPECT_EQ(red, redWith(i));
            EXPECT_FALSE(red.contains(u("mehrfach"))) << red.toStdString();
        } else {
            EXPECT_FALSE(c.red.contains(i + 1)) << c.red.value(i + 1).toStdString();
        }
    }
    EXPECT_EQ(c.told, told);
    EXPECT_EQ(c.red.size(), 4);
    // The report names the red rows first, then the ones it books as told.
    ASSERT_EQ(c.report.size(), 9) << c.report.join('\n').toStdString();
    EXPECT_EQ(c.report[0], u("4 Prüfmittel (rot in der Liste) werden erst übertragen, wenn ihr Grund behoben "
                             "ist; 4 Prüfmittel (orange in der Liste) werden übertragen, wie hier gesagt, "
                             "wenn Sie nichts korrigieren:"));
    EXPECT_EQ(c.report.mid(5), listed);

    const QStringList refused = transfer();
    EXPECT_EQ(refused.size(), 4) << refused.join('\n').toStdString();
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        if (!*cases[i].booked) {
            EXPECT_EQ(refused.count(QStringLiteral(": ") + redWith(i)), 1)
                << refused.join('\n').toStdString();
            continue;
        }
        const QString ident = u(cases[i].ident + 1);
        EXPECT_EQ(booked(ident), u(cases[i].booked));
        // Booked as the file stands: in use.
        EXPECT_EQ(field("select status_id from artikel where ident_nr = ?", {ident}), "1");
    }
    EXPECT_EQ(field("select count(*) from artikel"), "5");
    // Once booked, a row told of before shows as any booked row.
    EXPECT_EQ(toldRows(), (QMap<QString, QString>{}));
}

VENDRIX_ON_ALL_BACKENDS(DecabaseTold);

// ---------------------------------------------------------------- Prokal

class ProkalTold : public CheckTold {
  protected:
    ProkalTold() : CheckTold(2, "Ist@Sichtprüfung", "check-told-prokal") {}
    void addRows() override {
        db->exec("delete from befund_extern");
        db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
                 "(?, 2, 94, 3), ('i.O.', 2, 94, 1)",
                 {u("außer Toleranz")});
    }
};

TEST_P(ProkalTold, AGaugeWithoutVerdictIsToldAndBooked) {
    const QString english =
        u("The file gives no verdict for this gage: unless you correct the file and read it again, it is "
          "booked "
          "without a verdict and then stands in the state \"In use\", due after its test interval.");
    const struct {
        const char* name;
        const char* verdict; // the second gauge's verdict line
        bool inEnglish = false;
    } cases[] = {{"no verdict line", ""},
                 {"NA", "Pruefentscheid=NA\r\n"},
                 {"empty", "Pruefentscheid=\r\n"},
                 {"no verdict line, in English", "", true}};
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ++round;
        vendrix::App.sprachversion = k.inEnglish ? 1 : 0;
        QByteArray file = vtest::fixtureBytes("data/prokal/umlauts-utf8.pmv");
        file.replace("\r\n", "\n");
        file.replace("\n", "\r\n");
        file = with(file, "Pruefentscheid=i.O.\r\n", k.verdict);
        // A gauge of its own each round: the first round's are booked and in use.
        file.replace("PK-000", QByteArray("PK-" + QByteArray::number(round)));
        openBy(w->menu->OpenProkalPMV, write(QStringLiteral("told.pmv"), file));
        ASSERT_EQ(boxes(), QStringList());
        const Checked c = check();
        const QString second = QStringLiteral("PK-%1%2").arg(round).arg(2);
        const QString words = k.inEnglish ? english : kNoVerdict;
        EXPECT_EQ(c.red, (QMap<int, QString>{}));
        EXPECT_EQ(c.told, (QMap<QString, QString>{{second, words}}));
        EXPECT_EQ(
            c.report,
            (QStringList{k.inEnglish ? u("1 gages (orange in the list) are transferred as said here unless "
                                         "you correct them:")
                                     : u("1 Prüfmittel (orange in der Liste) werden übertragen, wie hier "
                                         "gesagt, wenn Sie nichts korrigieren:"),
                         second + QStringLiteral(": ") + words}));
        EXPECT_EQ(transfer(), QStringList());
        EXPECT_EQ(toldRows(), (QMap<QString, QString>{}));
        EXPECT_EQ(booked(QStringLiteral("PK-%1%2").arg(round).arg(1)), u("3|Renée Weiß"));
        EXPECT_EQ(booked(second), u("0|Renée Weiß"));
        EXPECT_EQ(field("select status_id from artikel where ident_nr = ?", {second}), "1");
    }
    vendrix::App.sprachversion = 0;
}

VENDRIX_ON_ALL_BACKENDS(ProkalTold);

// ---------------------------------------------------------------- TRVXML

// The fixture's catalogue has a measured step "Maß" after "Sichtprüfung".
class TrvXmlTold : public CheckTold {
  protected:
    TrvXmlTold() : CheckTold(3, "", "check-told-trvxml") {}
    void addRows() override {
        db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, evaluation, "
                 "imptype_id, vendor_id) values (9, ?, '0', '0', 2, 3, 94)",
                 {u("Maß")});
        db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, external_unit, "
                 "imptype_id, vendor_id) values (40, 9, 2, 0, 3, 94)");
    }
};

const char* const kMeasured = "</INSPECTION>\n          <INSPECTION>\n            <INSPSTEP>Maß</INSPSTEP>\n"
                              "            <MARK>NA</MARK>\n            <TARGET>1000000</TARGET>\n"
                              "            <HT>1000</HT>\n            <LT>1000</LT>\n"
                              "            <VALUE>1000300</VALUE>\n            <UNIT>NA</UNIT>\n"
                              "          </INSPECTION>";

// The gauge's one step written as the measured step "Maß" in place of "Sichtprüfung".
QByteArray measuredOnly(QByteArray gauge) {
    for (const auto& [from, to] :
         {std::pair{"<INSPSTEP>Sichtprüfung</INSPSTEP>", "<INSPSTEP>Maß</INSPSTEP>"},
          std::pair{"<MARK>X</MARK>", "<MARK>NA</MARK>"},
          std::pair{"<TARGET>NA</TARGET>", "<TARGET>1000000</TARGET>"},
          std::pair{"<HT>NA</HT>", "<HT>1000</HT>"}, std::pair{"<LT>NA</LT>", "<LT>1000</LT>"},
          std::pair{"<VALUE>NA</VALUE>", "<VALUE>1000300</VALUE>"}})
        gauge = with(gauge, from, to);
    return gauge;
}

QString leftOut(const char* step) {
    return u("Die Datei gibt für den Prüfschritt „%1“ des Prüfkatalogs kein Ergebnis an; ohne Ergebnis wird "
             "er nicht als bestanden gebucht.")
        .arg(u(step));
}

// Gauge 1 leaves out one of the catalogue's two steps; gauge 2 gives both
// and no verdict.
TEST_P(TrvXmlTold, AGaugeLeavingOutAStepIsRefusedNamingItOneWithoutVerdictIsToldAndBooked) {
    const QByteArray file = vtest::fixtureBytes("data/trvxml/umlauts-utf8.xml");
    const qsizetype second = file.indexOf("<IDENTNO>TX-0002</IDENTNO>");
    ASSERT_GT(second, 0);
    QByteArray gauge2 = with(file.mid(second), "</INSPECTION>", kMeasured);
    gauge2 = with(gauge2, "<RESULT>2</RESULT>", "");
    const struct {
        const char* name;
        QByteArray gauge1; // the file up to the second gauge's ident
        const char* missing;
    } cases[] = {
        {"the measured step left out", file.left(second), "Maß"},
        {"the attribute step left out", measuredOnly(file.left(second)), "Sichtprüfung"},
    };
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const QString leftOut = ::leftOut(k.missing);
        ++round;
        QByteArray bytes = k.gauge1 + gauge2;
        bytes.replace("TX-000", QByteArray("TX-" + QByteArray::number(round)));
        openBy(w->menu->OpenTRVXML, write(QStringLiteral("told.xml"), bytes));
        ASSERT_EQ(boxes(), QStringList());
        const QString first = QStringLiteral("TX-%1%2").arg(round).arg(1);
        const QString other = QStringLiteral("TX-%1%2").arg(round).arg(2);
        const Checked c = check();
        EXPECT_EQ(c.red, (QMap<int, QString>{{1, leftOut}}));
        EXPECT_EQ(c.told, (QMap<QString, QString>{{other, kNoVerdict}}));
        EXPECT_EQ(
            c.report,
            (QStringList{u("1 Prüfmittel (rot in der Liste) werden erst übertragen, wenn ihr Grund "
                           "behoben ist; 1 Prüfmittel (orange in der Liste) werden übertragen, wie hier "
                           "gesagt, wenn Sie nichts korrigieren:"),
                         first + QStringLiteral(": ") + leftOut, other + QStringLiteral(": ") + kNoVerdict}));
        EXPECT_EQ(transfer(), QStringList{first + QStringLiteral(": ") + leftOut});
        // One row is one entry.
        EXPECT_EQ(heading, u("1 Eintrag: bei diesem Prüfmittel wurde nicht alles übertragen."));
        EXPECT_EQ(booked(first), "<none>");
        EXPECT_EQ(booked(other), u("0|Renée Weiß"));
        // Both steps booked for the gauge that gave them.
        EXPECT_EQ(field("select count(*) from vorgangpos where vorgang_id = (select max(vorgang_id) from "
                        "vorgang where artikel_id = (select artikel_id from artikel where ident_nr = ?))",
                        {other}),
                  "2");
    }
}

// The row's catalogue is found by name whatever format its positions were
// made for: here the first one of the name was made for Decabase, a second
// of that name for TRVXML. A step it leaves out is named all the same.
TEST_P(TrvXmlTold, AStepLeftOutIsNamedWhateverFormatTheCataloguesPositionsWereMadeFor) {
    for (const char* table : {"pruefkatalog", "pruefkatalogpos_extern", "pruefpos_extern"})
        db->exec(QStringLiteral("update %1 set imptype_id = 1").arg(QLatin1String(table)));
    db->exec(
        "insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id, imptype_id, vendor_id) "
        "values (60, ?, '0', '1', 3, 94)",
        {u("Bügelmessschraube")});
    db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, evaluation, "
             "imptype_id, vendor_id) values (67, ?, '0', '0', 0, 3, 94), (68, ?, '0', '0', 2, 3, 94)",
             {u("Sichtprüfung"), u("Maß")});
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_unit, "
             "imptype_id, vendor_id) values (60, 67, 1, 'X', 0, 3, 94), (60, 68, 2, NULL, 0, 3, 94)");
    const QByteArray file = vtest::fixtureBytes("data/trvxml/umlauts-utf8.xml");
    const qsizetype second = file.indexOf("<IDENTNO>TX-0002</IDENTNO>");
    ASSERT_GT(second, 0);
    // Gauge 1 gives only "Sichtprüfung", gauge 2 both steps.
    openBy(w->menu->OpenTRVXML,
           write(QStringLiteral("types.xml"),
                 file.left(second) + with(file.mid(second), "</INSPECTION>", kMeasured)));
    ASSERT_EQ(boxes(), QStringList());
    const Checked c = check();
    EXPECT_EQ(field("select pruefkatalog_id from vendrixdaten where pmidentnr = ?", {u("TX-0001")}), "40");
    EXPECT_EQ(c.red, (QMap<int, QString>{{1, leftOut("Maß")}}));
    EXPECT_EQ(transfer(), QStringList{QStringLiteral("TX-0001: ") + leftOut("Maß")});
    EXPECT_EQ(booked(QStringLiteral("TX-0001")), "<none>");
    EXPECT_EQ(field("select count(*) from vorgangpos where vorgang_id = (select max(vorgang_id) from vorgang "
                    "where artikel_id = (select artikel_id from artikel where ident_nr = ?))",
                    {u("TX-0002")}),
              "2");
}

VENDRIX_ON_ALL_BACKENDS(TrvXmlTold);

} // namespace
