// The value texts of a Decabase and a Prokal file booked as the lab wrote
// them, read back from the check's measured-value rows as another desk
// reads them: a unit beside a number converted to the step's, a lower
// tolerance written with its sign below the nominal, an uncertainty not
// given booked as none, a word beside a number red at "Prüfen" and refused
// at "Übertragen", a placeholder for the inspector booking none.
#include "vendrix/LabSpellingSupport.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/ListBox.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"

#include <QDir>
#include <QFile>
#include <QMap>

using trvdb::BackendKind;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// One gauge of the file: the measured step's texts (nullptr: no line), its
// inspector, and what its step is booked with ("sollwert istwert ot ut mu",
// mu "none" when NULL) or the line its red row names.
struct ValueRow {
    const char *soll, *ist, *ot, *ut, *mu, *inspector;
    const char* booked;
    const char* redWords = nullptr;
    const char* marks = nullptr; // the words that follow for what the line shows marked
};

const char* const kSoftHyphen =
    "„[U+00AD]“ steht für ein unsichtbares Zeichen (weiches Trennzeichen, U+00AD)";

class ValueBooking : public vtest::LabSpellingTest {
  protected:
    using LabSpellingTest::LabSpellingTest;

    // The measured step "Maß" in `unit`, code x+-, its texts named by `refs`
    // (nominal, value, upper and lower tolerance, uncertainty).
    void measuredStep(const char* const (&refs)[5], const char* unit = "mm") {
        db->exec("insert into einheiten (einheiten_id, benennung1) values (77, ?)", {u(unit)});
        db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, evaluation, "
                 "imptype_id, vendor_id) values (9, ?, '0', '0', 2, ?, 94)",
                 {u("Maß"), imptype()});
        db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, external_unit, "
                 "external_0, external_soll, external_ist, external_ot, external_ut, mu, imptype_id, "
                 "vendor_id) values (40, 9, 2, 77, 'x+-', ?, ?, ?, ?, ?, ?, 94)",
                 {u(refs[0]), u(refs[1]), u(refs[2]), u(refs[3]), u(refs[4]), imptype()});
    }
    virtual int imptype() const = 0;

    // The measured step of the gauge's calibration as booked.
    QString bookedStep(const QString& ident) const {
        const QString n = field("select max(v.vorgang_id) from vorgang v, artikel a where v.artikel_id = "
                                "a.artikel_id and a.ident_nr = ? and v.vorgangart_id = 8",
                                {ident});
        QStringList out;
        for (const char* c : {"sollwert", "istwert", "ot", "ut"})
            out << field(QStringLiteral("select %1 from vorgangpos where vorgang_id = ? and pruefpos_id = 9")
                             .arg(QLatin1String(c)),
                         {n});
        const bool none =
            field("select count(*) from vorgangpos where vorgang_id = ? and pruefpos_id = 9 and mu is null",
                  {n}) == "1";
        out << (none ? QStringLiteral("none")
                     : field("select mu from vorgangpos where vorgang_id = ? and pruefpos_id = 9", {n}));
        return out.join(QLatin1Char(' '));
    }
    QString inspectorOf(const QString& ident) const {
        return field("select v.pruefer_id from vorgang v, artikel a where v.artikel_id = a.artikel_id and "
                     "a.ident_nr = ? and v.vorgangart_id = 8",
                     {ident});
    }

    // Loads the file by the menu's item, "Prüfen", "Übertragen", and checks
    // each row against its case.
    void bookAndRead(QAction* item, const QString& name, const QByteArray& file, const char* identPrefix,
                     const std::vector<ValueRow>& rows) {
        openBy(item, write(name, file));
        ASSERT_EQ(boxes(), QStringList());
        ASSERT_EQ(w->ListBox1->listCount(), int(rows.size()));
        press(w->PushButtonPruefen);
        vtest::closeResultWindows();
        const QMap<int, QString> red = redRows();
        press(w->PushButtonTransfer);
        const QStringList refused = vtest::notTransferred();
        vtest::closeResultWindows();
        int redCount = 0;
        for (int i = 0; i < int(rows.size()); ++i) {
            const ValueRow& r = rows[std::size_t(i)];
            const QString ident = QString::fromLatin1(identPrefix) + QString::number(i + 1);
            SCOPED_TRACE(ident.toStdString() + " " + r.booked);
            if (r.redWords) {
                ++redCount;
                QString words = u("Text neben der Zahl in „%1“").arg(u(r.redWords));
                if (r.marks) words += u("; ") + u(r.marks);
                EXPECT_TRUE(red.value(i + 1).contains(words)) << red.value(i + 1).toStdString();
                EXPECT_EQ(refused.filter(ident).size(), 1) << refused.join('\n').toStdString();
                EXPECT_EQ(refused.filter(ident).value(0),
                          ident + u(": Wert fehlt im Prüfschritt „Maß“ (%1)").arg(words))
                    << refused.join('\n').toStdString();
                EXPECT_EQ(bookedStep(ident), "<none> <none> <none> <none> <none>");
                continue;
            }
            EXPECT_FALSE(red.contains(i + 1)) << red.value(i + 1).toStdString();
            EXPECT_EQ(bookedStep(ident), u(r.booked));
            if (QByteArray(r.inspector) != "Renée Weiß") {
                EXPECT_EQ(inspectorOf(ident), "0");
            }
        }
        EXPECT_EQ(red.size(), redCount);
        EXPECT_EQ(refused.size(), redCount) << refused.join('\n').toStdString();
        // A placeholder is no inspector: none is created for it.
        EXPECT_EQ(field("select count(*) from pruefer where name1 in ('-', 'n/a', '?', 'NA')"), "0");
    }
};

// In a mm step 0,03 mm is 3000 (the columns hold 1/100000 of the unit).
const std::vector<ValueRow> kDecabaseRows = {
    {"150", "150,01", "30µm", "0,03", nullptr, "Renée Weiß", "15000000 15001000 3000 -3000 none"},
    {"150", "150,01", "4 µm", "-0,03", "0,002", "Renée Weiß", "15000000 15001000 400 -3000 200"},
    {"150", "149,98", "0,03", "-0,03", nullptr, "-", "15000000 14998000 3000 -3000 none"},
    {"150", "150,01", "0,03", "0,03", nullptr, "n/a", "15000000 15001000 3000 -3000 none"},
    {"150", "150,01", "0,03", "0,03", "NA", "?", "15000000 15001000 3000 -3000 none"},
    {"150", "150,01 nicht messbar", "0,03", "0,03", nullptr, "Renée Weiß", "", "Ist1=150,01 nicht messbar"},
    {"150", "150,01?", "0,03", "0,03", nullptr, "Renée Weiß", "", "Ist1=150,01?"},
    {"150", "150,01*", "0,03", "0,03", nullptr, "Renée Weiß", "", "Ist1=150,01*"},
    // A soft hyphen inside the number: shown where it stands, never a line that looks right.
    {"150", "150,0\u00AD1", "0,03", "0,03", nullptr, "Renée Weiß", "", "Ist1=150,0[U+00AD]1", kSoftHyphen},
};

class DecabaseValueBooking : public ValueBooking {
  protected:
    DecabaseValueBooking() : ValueBooking(1, "Sichtprüfung@MESSDATEN", "value-booking-decabase") {}
    int imptype() const override { return 1; }
    void addRows() override {
        db->exec(
            "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, 1, 94, 1)",
            {u("geprüft")});
        measuredStep(
            {"Soll1@MESSDATEN", "Ist1@MESSDATEN", "OT1@MESSDATEN", "UT1@MESSDATEN", "MU1@MESSDATEN"});
    }
};

// A Decabase file of a gauge per row, its measured step's lines as the row writes them.
QByteArray decabaseFile(const std::vector<ValueRow>& rows) {
    QByteArray file = vtest::fixtureBytes("data/decabase/umlauts-utf8.dat");
    file.replace("\r\n", "\n");
    QByteArray head = file.left(file.indexOf("[STAMMDATEN (1)]"));
    head.replace("Stueckzahl:  2", "Stueckzahl:  " + QByteArray::number(qsizetype(rows.size())));
    QByteArray body;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueRow& r = rows[i];
        const QByteArray n = QByteArray::number(qsizetype(i + 1));
        body += "[STAMMDATEN (" + n + ")]\nIdentnr=VD-" + n +
                "\nBenennung=Bügelmessschraube\nHersteller=Meßtechnik Grün GmbH\nPrüfintervall=12\n"
                "[MESSDATEN (" +
                n + ")]\nPrüfer=" + r.inspector + "\nPrüfentscheid=geprüft\nDatum=30.11.2026\nKalnummer=KS-" +
                n + "\nSeite=1\nSichtprüfung=Wahr\n";
        for (const auto& [key, text] :
             {std::pair{"Soll1", r.soll}, std::pair{"Ist1", r.ist}, std::pair{"OT1", r.ot},
              std::pair{"UT1", r.ut}, std::pair{"MU1", r.mu}})
            if (text) body += QByteArray(key) + "=" + text + "\n";
        body += "==\n";
    }
    return head + body + "[PMTYPEN]\n";
}

TEST_P(DecabaseValueBooking, EachValueTextIsBookedAsTheLabWroteItOrRefusedNamingIt) {
    bookAndRead(w->menu->OpenDecabaseDAT, QStringLiteral("values.dat"), decabaseFile(kDecabaseRows), "VD-",
                kDecabaseRows);
}

VENDRIX_ON_ALL_BACKENDS(DecabaseValueBooking);

// In a µm step a value in mm or m is converted exactly: 0,000005 mm is
// 0,005 µm (500), never rounded to 0,00001 mm first.
const std::vector<ValueRow> kMicronRows = {
    {"25", "25,001", "0,000005 mm", "0,000125 mm", nullptr, "Renée Weiß", "2500000 2500100 500 -12500 none"},
    {"25", "25,001", "0,000002 m", "-0,000002 m", "0,0000005 mm", "Renée Weiß",
     "2500000 2500100 200000 -200000 50"},
};

class DecabaseMicronBooking : public DecabaseValueBooking {
  protected:
    void addRows() override {
        db->exec(
            "insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values (?, 1, 94, 1)",
            {u("geprüft")});
        measuredStep({"Soll1@MESSDATEN", "Ist1@MESSDATEN", "OT1@MESSDATEN", "UT1@MESSDATEN", "MU1@MESSDATEN"},
                     "µm");
    }
};

TEST_P(DecabaseMicronBooking, AValueInACoarserUnitIsBookedExactlyInTheStepsUnit) {
    bookAndRead(w->menu->OpenDecabaseDAT, QStringLiteral("microns.dat"), decabaseFile(kMicronRows), "VD-",
                kMicronRows);
}

VENDRIX_ON_ALL_BACKENDS(DecabaseMicronBooking);

const std::vector<ValueRow> kProkalRows = {
    {"25", "25,001", "4 µm", "0,004", nullptr, "Renée Weiß", "2500000 2500100 400 -400 none"},
    {"25", "25,001", "0,004", "-4µm", "0,5 µm", "-", "2500000 2500100 400 -400 50"},
    {"25", "24,999", "0,004", "0,004", "n/a", "n/a", "2500000 2499900 400 -400 none"},
    {"25", "25,001", "0,004", "0,004", nullptr, "?", "2500000 2500100 400 -400 none"},
    {"25", "25,001 (n.m.)", "0,004", "0,004", nullptr, "Renée Weiß", "", "Ist=25,001 (n.m.)"},
    {"25", "25,001?", "0,004", "0,004", nullptr, "Renée Weiß", "", "Ist=25,001?"},
    {"25", "25,0\u00AD01", "0,004", "0,004", nullptr, "Renée Weiß", "", "Ist=25,0[U+00AD]01", kSoftHyphen},
};

class ProkalValueBooking : public ValueBooking {
  protected:
    ProkalValueBooking() : ValueBooking(2, "Ist@Sichtprüfung", "value-booking-prokal") {}
    int imptype() const override { return 2; }
    void addRows() override {
        db->exec("delete from befund_extern");
        db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
                 "('i.O.', 2, 94, 1)");
        measuredStep({"Soll@Maß", "Ist@Maß", "OT@Maß", "UT@Maß", "MU@Maß"});
    }
};

// A Prokal file of a gauge per row, its measured step's lines as the row writes them.
QByteArray prokalFile(const std::vector<ValueRow>& rows) {
    QByteArray file = vtest::fixtureBytes("data/prokal/umlauts-utf8.pmv");
    file.replace("\r\n", "\n");
    QByteArray head = file.left(file.indexOf("[PM_Stamm(101)]"));
    head.replace("Anzahl=2", "Anzahl=" + QByteArray::number(qsizetype(rows.size())));
    QByteArray body;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const ValueRow& r = rows[i];
        const QByteArray n = QByteArray::number(qsizetype(i + 1));
        body += "[PM_Stamm(" + n +
                ")]\nPM_Name=Bügelmessschraube\nHersteller=Meßtechnik Grün GmbH\n\n"
                "[PM_Stamm_M(" +
                n + ")]\nPruefstatus=i.O.\nEinsatzzeit=12\n\n[Kal_Daten(" + n + ")]\nPM_Ident=VP-" + n +
                "\nKomm_Nr=A-2026-17\nPruefdatum=2026-11-28\nKal_Num=KS-" + n +
                "\nPruefentscheid=i.O.\nPruefer=" + r.inspector + "\n\n[Messwert(" + n +
                ",1)]\nNummer=Sichtprüfung\nIst=Wahr\n\n[Messwert(" + n + ",2)]\nNummer=Maß\n";
        for (const auto& [key, text] : {std::pair{"Soll", r.soll}, std::pair{"Ist", r.ist},
                                        std::pair{"OT", r.ot}, std::pair{"UT", r.ut}, std::pair{"MU", r.mu}})
            if (text) body += QByteArray(key) + "=" + text + "\n";
        body += "\n";
    }
    QByteArray all = head + body;
    all.replace("\n", "\r\n");
    return all;
}

TEST_P(ProkalValueBooking, EachValueTextIsBookedAsTheLabWroteItOrRefusedNamingIt) {
    bookAndRead(w->menu->OpenProkalPMV, QStringLiteral("values.pmv"), prokalFile(kProkalRows), "VP-",
                kProkalRows);
}

VENDRIX_ON_ALL_BACKENDS(ProkalValueBooking);

class ProkalMicronBooking : public ProkalValueBooking {
  protected:
    void addRows() override {
        db->exec("delete from befund_extern");
        db->exec("insert into befund_extern (benennung1, imptype_id, vendor_id, xlation) values "
                 "('i.O.', 2, 94, 1)");
        measuredStep({"Soll@Maß", "Ist@Maß", "OT@Maß", "UT@Maß", "MU@Maß"}, "µm");
    }
};

TEST_P(ProkalMicronBooking, AValueInACoarserUnitIsBookedExactlyInTheStepsUnit) {
    bookAndRead(w->menu->OpenProkalPMV, QStringLiteral("microns.pmv"), prokalFile(kMicronRows), "VP-",
                kMicronRows);
}

VENDRIX_ON_ALL_BACKENDS(ProkalMicronBooking);

} // namespace
