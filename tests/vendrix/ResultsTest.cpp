#include "vendrix/VendrixTestSupport.h"

#include "vendrix/app/Application.h"
#include "vendrix/results/StagedResults.h"

#include <cstring>

using trvdb::BackendKind;
using vendrix::App;
using vendrix::BuildPlan;
using vendrix::CodedInput;
using vendrix::SectionLookup;

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A step's texts as the builder hands them on; the step's unit unknown
// unless named.
vendrix::CodedResult coded(const char* mark, const char* code, const char* S, const char* I, const char* O,
                           const char* U, const char* M, const char* unit = "") {
    CodedInput in;
    in.mark = u(mark);
    in.code = u(code);
    in.S = u(S);
    in.I = u(I);
    in.O = u(O);
    in.U = u(U);
    in.M = u(M);
    in.unit = u(unit);
    return vendrix::codePosition(in);
}

// A result as "sollwert istwert ot ut mu", or "attr X", or "flag".
QString shown(const vendrix::CodedResult& r) {
    if (!r.ok) return QStringLiteral("flag");
    if (r.attribute) return QStringLiteral("attr ") + r.attributeText;
    return QStringLiteral("%1 %2 %3 %4 %5")
        .arg(r.sollwert, 0, 'g', 12)
        .arg(r.istwert, 0, 'g', 12)
        .arg(r.ot, 0, 'g', 12)
        .arg(r.ut, 0, 'g', 12)
        .arg(r.mu, 0, 'g', 12);
}

struct CodeCase {
    const char* mark;
    const char* code;
    const char* S;
    const char* I;
    const char* O;
    const char* U;
    const char* M;
    const char* result;
};

// The tolerance codes, the attribute rule and the steps that must be
// flagged rather than built from made-up numbers.
TEST(VendrixCodes, EveryCodeMarkAndMissingValue) {
    const CodeCase cases[] = {
        {"", "x+-", "10", "10,004", "0,01", "0,02", "", "1000000 1000400 1000 -2000 0"},
        {"", "x++", "10", "10,004", "0,01", "0,02", "", "1000000 1000400 1000 2000 0"},
        {"", "x--", "10", "10,004", "0,01", "0,02", "", "1000000 1000400 -1000 -2000 0"},
        {"", "x+-", "10", "10,004", "-0,01", "-0,02", "", "1000000 1000400 -1000 -2000 0"},
        {"", "x+-", "10", "10,004", "+0,01", "+0,02", "", "1000000 1000400 1000 -2000 0"},
        {"", "x--", "10", "10,004", "+0,01", "+0,02", "", "1000000 1000400 -1000 -2000 0"},
        {"", "a+-", "10", "0,004", "0,01", "+0,02", "", "1000000 1000400 1000 -2000 0"},
        {"", "a+-", "10", "0,004", "0,01", "0,02", "", "1000000 1000400 1000 -2000 0"},
        {"", "a++", "10", "-0,004", "0,01", "0,02", "", "1000000 999600 1000 2000 0"},
        {"", "a--", "10", "0,004", "0,01", "-0,02", "", "1000000 1000400 -1000 -2000 0"},
        {"", "bxx", "10", "10,004", "0,02", "9,98", "", "1000000 1000400 2000 -2000 0"},
        {"", "byy", "10", "10,004", "10,02", "0,02", "", "1000000 1000400 2000 -2000 0"},
        {"", "bxy", "10", "10,004", "10,02", "10,01", "", "1000000 1000400 2000 1000 0"},
        {"", "byx", "10", "10,004", "9,98", "10,02", "", "1000000 1000400 2000 -2000 0"},
        {"", "cxy", "No data", "10,004", "10,00001", "10", "", "1000000.5 1000400 0.5 -0.5 0"},
        {"", "cxy", "", "10,004", "9,98", "10,02", "", "1000000 1000400 -2000 2000 0"},
        // Letter case of code and mark, a unit behind a number, the uncertainty.
        {"-", "BXY", "10", "10.004", "10.02", "9.98", "0,002", "1000000 1000400 2000 -2000 200"},
        // A unit beside a number where the step's unit is not known.
        {"", "x+-", "10", "10,004 mm", "0,01mm", "0,02", "No data", "flag"},
        {"", "bxx", "10", "10", "0,02", "10", "", "1000000 1000000 2000 0 0"},
        // Attribute rows: the code is not looked at.
        {"X", "x+-", "", "wahr", "", "", "", "attr X"},
        {"x", "", "", "Wahr", "", "", "", "attr X"},
        // The result by the one rule for a lab's texts; a step the file
        // gives no result for, or one neither passed nor failed, is flagged,
        // never booked as failed.
        {"X", "", "", "Wahr ", "", "", "", "attr X"},
        {"X", "", "", "\tFALSCH", "", "", "", "attr -"},
        {"X", "", "", "1", "", "", "", "flag"},
        {"X", "", "", "", "", "", "", "flag"},
        {"X", "", "", "No data", "", "", "", "flag"},
        {"X", "", "", "NA", "", "", "", "flag"},
        {"X", "", "", "\u2013", "", "", "", "flag"},
        // Flagged: unknown or empty code, a value the code needs missing or no number.
        {"", " x+-", "10", "10", "0,01", "0,02", "", "flag"},
        {"", "", "10", "10", "0,01", "0,02", "", "flag"},
        {"X ", "x+-", "10", "10", "0,01", "0,02", "", "1000000 1000000 1000 -2000 0"},
        {"", "a+-", "10", "", "0,01", "0,02", "", "flag"},
        {"", "a++", "No data", "0,004", "0,01", "0,02", "", "flag"},
        {"", "x+-", "10", "10", "", "0,02", "", "flag"},
        {"", "bxy", "10", "10", "10,02", "No data", "", "flag"},
        {"", "byx", "10", "10", "abc", "9,98", "", "flag"},
        {"", "cxy", "10", "No data", "10,02", "9,98", "", "flag"},
        {"", "x+-", "10", "10", "0,01", "0,02", "n/a", "1000000 1000000 1000 -2000 0"},
        {"", "x+-", "10", "1e-3", "0,01", "0,02", "", "flag"},
        // Beyond the 32-bit measured-value columns; the largest that fits.
        {"", "x+-", "99999999,99", "99999999,99", "0,03", "0,03", "", "flag"},
        {"", "x+-", "10", "10", "0,01", "0,02", "99999", "flag"},
        {"", "a+-", "21474,83647", "0", "0", "0", "", "2147483647 2147483647 0 0 0"},
        {"", "a+-", "21474,83647", "0,00001", "0", "0", "", "flag"},
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(std::string(c.mark) + "|" + c.code + "|" + c.S + "|" + c.I + "|" + c.O + "|" + c.U +
                     "|" + c.M);
        const auto r = coded(c.mark, c.code, c.S, c.I, c.O, c.U, c.M);
        EXPECT_EQ(shown(r), u(c.result));
        EXPECT_EQ(r.flag.isEmpty(), r.ok);
    }
}

struct ValueCase {
    const char* code;
    const char* S;
    const char* I;
    const char* O;
    const char* U;
    const char* M;
    const char* unit;   // the step's unit
    const char* result; // "sollwert istwert ot ut mu" (mu "none": not given), or the flag
};

// How a lab's value text becomes a number in the step's unit, or a flag
// naming what the lab wrote: the step's own unit, another length unit, a
// word, a placeholder, a sign of the lab's own.
TEST(VendrixCodes, ValueTextsTheStepsUnitOtherUnitsWordsAndSigns) {
    App.sprachversion = 0;
    const ValueCase cases[] = {
        // The step's own unit, in any case and with or without a blank.
        {"x+-", "150 mm", "150,01mm", "0,03 MM", "0,03\tmm", "0,002 mm", "mm",
         "15000000 15001000 3000 -3000 200"},
        {"x+-", "25", "25,001 ym", "2 µm", "2µm", "0,5", "ym", "2500000 2500100 200000 -200000 50000"},
        // Another length unit: converted to the step's, value and tolerance alike.
        {"x+-", "150", "150,01", "30µm", "30 um", "2 UM", "mm", "15000000 15001000 3000 -3000 200"},
        {"x+-", "0,15 m", "150010 µm", "0,03", "0,03", "", "mm", "15000000 15001000 3000 -3000 none"},
        {"x+-", "25", "25,001", "0,002 mm", "0,002mm", "0,0005 mm", "ym",
         "2500000 2500100 200000 -200000 50000"},
        {"x+-", "150", "150,01", "0,00001 µm", "0,03", "", "mm",
         "Einheit „µm“ in „OT=0,00001 µm“ passt nicht zur Einheit „mm“ des Prüfschritts"},
        // To a finer unit on the lab's own digits, never rounded first.
        {"x+-", "25", "25,001", "0,000002 m", "0,000005 mm", "0,000125 mm", "ym",
         "2500000 2500100 200000 -500 12500"},
        {"x+-", "25", "25,001", "0,0000000000001 m", "0,03", "", "ym",
         "Einheit „m“ in „OT=0,0000000000001 m“ passt nicht zur Einheit „ym“ des Prüfschritts"},
        {"x+-", "150", "150,01", "1,000004 µm", "0,03", "", "mm",
         "Einheit „µm“ in „OT=1,000004 µm“ passt nicht zur Einheit „mm“ des Prüfschritts"},
        {"x+-", "150", "150,01", "1,00000 µm", "30,0000 µm", "", "mm", "15000000 15001000 100 -3000 none"},
        // A length unit where the step's unit is not a length, or unknown.
        {"x+-", "90", "90,1", "0,5 mm", "0,5", "", "Grad",
         "Einheit „mm“ in „OT=0,5 mm“ passt nicht zur Einheit „Grad“ des Prüfschritts"},
        {"x+-", "90", "90,1", "0,5 mm", "0,5", "", "",
         "Einheit „mm“ in „OT=0,5 mm“, der Prüfschritt hat keine Einheit"},
        // A word, a sign or a bracket beside the number: never booked as measured.
        {"x+-", "150", "150,01 nicht messbar", "0,03", "0,03", "", "mm",
         "Text neben der Zahl in „Istwert=150,01 nicht messbar“"},
        {"x+-", "150", "150,01?", "0,03", "0,03", "", "mm", "Text neben der Zahl in „Istwert=150,01?“"},
        {"x+-", "150", "150,01*", "0,03", "0,03", "", "mm", "Text neben der Zahl in „Istwert=150,01*“"},
        {"a+-", "25", "0,001 (n.m.)", "0,03", "0,03", "", "mm",
         "Text neben der Zahl in „Istwert=0,001 (n.m.)“"},
        {"x+-", "150", "150,01", "0,03", "0,03", "0,002 k=2", "mm",
         "Text neben der Zahl in „Messunsicherheit=0,002 k=2“"},
        {"x+-", "150", "150,01", "0,03", "0,03", "±0,002", "mm",
         "Text neben der Zahl in „Messunsicherheit=±0,002“"},
        {"x+-", "150", "ca. 150,01", "0,03", "0,03", "", "mm", "Text neben der Zahl in „Istwert=ca. 150,01“"},
        // No number: "NA", a placeholder, nothing staged.
        {"x+-", "NA", "150,01", "-", "", "", "mm", "Kein Zahlenwert für Sollwert, OT, UT"},
        {"x+-", "150", "n/a", "0,03", "?", "", "mm", "Kein Zahlenwert für Istwert, UT"},
        // An uncertainty the file does not give is none, not a measured 0.
        {"x+-", "150", "150,01", "0,03", "0,03", "NA", "mm", "15000000 15001000 3000 -3000 none"},
        {"x+-", "150", "150,01", "0,03", "0,03", " --- ", "mm", "15000000 15001000 3000 -3000 none"},
        {"x+-", "150", "150,01", "0,03", "0,03", "No data", "mm", "15000000 15001000 3000 -3000 none"},
        {"x+-", "150", "150,01", "0,03", "0,03", "0", "mm", "15000000 15001000 3000 -3000 0"},
        // A sign the lab wrote is booked as written; the code's sign goes
        // to a tolerance written without one.
        {"x+-", "150", "149,98", "+0,03", "-0,03", "", "mm", "15000000 14998000 3000 -3000 none"},
        {"x--", "150", "149,98", "-0,01", "-0,03", "", "mm", "15000000 14998000 -1000 -3000 none"},
        {"x--", "150", "149,98", "0,01", "0,03", "", "mm", "15000000 14998000 -1000 -3000 none"},
        {"a+-", "150", "-0,02", "0,03", "-0,03", "", "mm", "15000000 14998000 3000 -3000 none"},
        {"a--", "150", "-0,02", "-0,01", "-0,03", "", "mm", "15000000 14998000 -1000 -3000 none"},
        {"byy", "150", "149,98", "150,03", "-0,03", "", "mm", "15000000 14998000 3000 -3000 none"},
        {"byy", "150", "149,98", "150,03", "0,03", "", "mm", "15000000 14998000 3000 -3000 none"},
        // Limits keep their own sign: a limit below zero is a limit.
        {"bxy", "-1", "-1", "-0,97", "-1,03", "", "mm", "-100000 -100000 3000 -3000 none"},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(std::string(c.code) + "|" + c.S + "|" + c.I + "|" + c.O + "|" + c.U + "|" + c.M + "|" +
                     c.unit);
        const auto r = coded("", c.code, c.S, c.I, c.O, c.U, c.M, c.unit);
        const QString got =
            r.ok ? QStringLiteral("%1 %2 %3 %4 %5")
                       .arg(r.sollwert, 0, 'g', 12)
                       .arg(r.istwert, 0, 'g', 12)
                       .arg(r.ot, 0, 'g', 12)
                       .arg(r.ut, 0, 'g', 12)
                       .arg(r.muGiven ? QString::number(r.mu, 'g', 12) : QStringLiteral("none"))
                 : r.flag;
        EXPECT_EQ(got, u(c.result));
    }
}

TEST(VendrixCodes, FlagsSayWhatIsMissingInTheProgramsLanguage) {
    App.sprachversion = 0;
    EXPECT_EQ(coded("", "a+-", "", "No data", "0,01", "0,02", "").flag,
              u("Kein Zahlenwert für Sollwert, Istwert"));
    EXPECT_EQ(coded("", "zzz", "1", "1", "1", "1", "").flag, u("Unbekannter Toleranzcode „zzz“"));
    EXPECT_EQ(coded("", "x+-", "99999999,99", "99999999,99", "0,03", "0,03", "").flag,
              u("Zahlenwert zu groß für Sollwert, Istwert"));
    EXPECT_EQ(vendrix::missingValueText(u("Maß"), u("Zahlenwert zu groß für Sollwert, Istwert")),
              u("Wert zu groß im Prüfschritt „Maß“ (Zahlenwert zu groß für Sollwert, Istwert)"));
    App.sprachversion = 1;
    EXPECT_EQ(coded("", "", "1", "1", "1", "1", "").flag, u("No tolerance code"));
    App.sprachversion = 0;
}

TEST(VendrixCodes, HalvesRoundAwayFromZeroIntoWholeUnits) {
    EXPECT_EQ(vendrix::wholeUnits(1000000.5), 1000001);
    EXPECT_EQ(vendrix::wholeUnits(0.5), 1);
    EXPECT_EQ(vendrix::wholeUnits(-0.5), -1);
    EXPECT_EQ(vendrix::wholeUnits(-2.5), -3);
    EXPECT_EQ(vendrix::wholeUnits(-2000), -2000);
}

// Staged rows of two desks with their values, the catalogues' positions and
// a gauge's stored uncertainty.
class VendrixResults : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0);
        App.importfiletype = 1;
        // Catalogue 3: positions of both import types.
        const char* pos =
            "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_0,"
            " external_unit, external_soll, external_ist, external_ot, external_ut, mu, imptype_id)"
            " values (?,?,?,?,?,?,?,?,?,?,?,?)";
        db->exec(pos, {3, 1, 1, "", "x+-", 8, "Soll@MESSDATEN", "Ist@MESSDATEN", u("Oberes Maß@MESSDATEN"),
                       "Unten@MESSDATEN", "MU@MESSDATEN", 1});
        db->exec(pos, {3, 2, 2, "", "CXY", 8, "", "Ist2@MESSDATEN", "Max@Bohrung", "Min@Bohrung",
                       "MU@MESSDATEN", 1});
        db->exec(pos, {3, 3, 3, "x", "x+-", 0, "", u("Sichtprüfung@MESSDATEN"), "", "", "", 1});
        db->exec(pos, {3, 4, 4, "", "a+-", 8, "Soll@MESSDATEN", "Fehlt@MESSDATEN", u("Oberes Maß@MESSDATEN"),
                       "Unten@MESSDATEN", "", 1});
        db->exec(pos, {3, 6, 5, "", "", 8, "Soll@MESSDATEN", "Ist@MESSDATEN", "", "", "", 1});
        db->exec(pos, {3, 7, 6, "", "x++", 8, "Soll@MESSDATEN", "Ist@MESSDATEN", "Soll@MESSDATEN",
                       "Soll@MESSDATEN", "", 2});
        // Catalogue 5: one position.
        db->exec(pos, {5, 1, 1, "", "x--", 8, "Soll@MESSDATEN", "Ist@MESSDATEN", u("Oberes Maß@MESSDATEN"),
                       "Unten@MESSDATEN", "MU@MESSDATEN", 1});
        const char* row = "insert into vendrixdaten (data_id, pm_id, pmidentnr, pruefkatalog_id, stationkey)"
                          " values (?,?,?,?,?)";
        db->exec(row, {1, 1, "PM-001", 3, "desk-a"});
        db->exec(row, {2, 0, "NEU-1", 3, "desk-a"});
        db->exec(row, {3, 2, "PM-002", 0, "desk-a"});
        db->exec(row, {4, 3, u("PM-ÄÖ"), 5, "desk-a"});
        db->exec(row, {1, 1, "PM-001", 3, "desk-b"});
        int n = 0;
        auto value = [&](int dataId, const QString& name, const QString& v, const QString& section,
                         const char* desk = "desk-a") {
            db->exec("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey)"
                     " values (?,?,?,?,?,?)",
                     {++n, dataId, name, v, section, desk});
        };
        for (int id : {1, 2, 4}) {
            value(id, "Soll", "10", "MESSDATEN");
            value(id, "Ist", id == 2 ? "10,01" : "10,004", "MESSDATEN");
            value(id, u("Oberes Maß"), "0,01", "MESSDATEN");
            value(id, "Unten", "0,02", "MESSDATEN");
            value(id, "MU", "0,002", "MESSDATEN");
            value(id, "Ist2", "10,004", "MESSDATEN");
            value(id, u("Sichtprüfung"), id == 1 ? "Wahr" : "Falsch", "MESSDATEN");
            value(id, "Max", "10,00001", "MESSWERT_1");
            value(id, "Min", "10", "MESSWERT_1");
            value(id, "Nummer", "Bohrung", "MESSWERT_1");
        }
        value(1, "Soll", "99", "MESSDATEN", "desk-b");
        // Old results: of a row without catalogue, and of the other desk.
        db->exec("insert into vendrixvorgang (data_id, pruefpos_id, sollwert, stationkey) values (?,?,?,?)",
                 {3, 1, 5, "desk-a"});
        db->exec("insert into vendrixvorgang (data_id, pruefpos_id, sollwert, stationkey) values (?,?,?,?)",
                 {1, 1, 77, "desk-b"});
        db->exec("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone, evaluation)"
                 " values (?,?,?,?,?,?)",
                 {1, 3, 1, 250, 2, 1});
        db->exec("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone, evaluation)"
                 " values (?,?,?,?,?,?)",
                 {1, 3, 2, 0, 1, 1});
    }
    void TearDown() override { db.reset(); }

    // One line per staged result of a row of desk-a, by position:
    // "pos unit soll ist ot ut mark mu ezone evaluation | hint" ("." for NULL).
    QStringList results(int dataId, const char* desk = "desk-a") {
        auto c = db->direct();
        QStringList out;
        auto cur = c->query(
            "select pruefpos_id, einheiten_id, artikel_id, sollwert, istwert, ot, ut, mark, mu,"
            " ezone, evaluation, hinweistext from vendrixvorgang where data_id = ? and stationkey = ?"
            " order by pruefpos_id",
            {dataId, desk});
        for (; !cur.isNil() && !cur.eof(); cur.moveNext()) {
            QStringList cells;
            for (int f = 1; f <= 11; ++f)
                cells << (cur.isNull(f) ? QStringLiteral(".")
                          : f == 8      ? cur.text(f)
                                        : QString::number(trvdb::textToNumber(cur.text(f)), 'g', 12));
            out << cells.join(' ') + (cur.isNull(12) ? QString() : QStringLiteral(" | ") + cur.text(12));
        }
        return out;
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

const QStringList RowOne = {
    // x+- with the gauge's stored uncertainty, zone and evaluation
    "1 8 1 1000000 1000400 1000 -2000 . 250 2 1",
    // cxy: limits found through the marker "Bohrung"; the half is kept; stored mu 0 leaves the lab's
    "2 8 1 1000000.5 1000400 0.5 -0.5 . 200 . .",
    "3 . 1 . . . . X . . .",
    "4 8 1 . . . . . . . . | Kein Zahlenwert für Istwert",
    "6 8 1 . . . . . . . . | Kein Toleranzcode",
};

TEST_P(VendrixResults, TheChecksBuildWritesEveryPositionAndCountsTheFlaggedSteps) {
    BuildPlan plan{1, 0, SectionLookup::MarkerFallback, "No data", true, true};
    int gaveWay = 0;
    const auto out = vendrix::CreatePreVorgang(plan, [&] { ++gaveWay; });
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.rows, 3);
    EXPECT_GE(gaveWay, 3);
    EXPECT_EQ(out.flaggedSteps, 4);
    EXPECT_EQ(out.notReadyRows, 2);
    EXPECT_EQ(out.message,
              u("Nicht bereit zur Übertragung: 2 Prüfmittel mit 4 Prüfschritten ohne gültige Werte "
                "(fehlender Wert oder unbekannter Toleranzcode)."));
    EXPECT_EQ(results(1), RowOne);
    // No gauge: artikel_id 0, the lab's uncertainty, "Falsch" fails the attribute.
    EXPECT_EQ(results(2), (QStringList{"1 8 0 1000000 1001000 1000 -2000 . 200 . .",
                                       "2 8 0 1000000.5 1000400 0.5 -0.5 . 200 . .", "3 . 0 . . . . - . . .",
                                       "4 8 0 . . . . . . . . | Kein Zahlenwert für Istwert",
                                       "6 8 0 . . . . . . . . | Kein Toleranzcode"}));
    EXPECT_EQ(results(4), QStringList{"1 8 3 1000000 1000400 -1000 -2000 . 200 . ."});
    // The row without a catalogue lost its old results; the other desk kept its own.
    EXPECT_EQ(results(3), QStringList{});
    EXPECT_EQ(results(1, "desk-b"), QStringList{"1 . . 77 . . . . . . ."});
    EXPECT_EQ(vendrix::countFlaggedSteps(1), 2);
    EXPECT_EQ(vendrix::countFlaggedSteps(3), 0);

    // Built again: the same rows, not twice.
    EXPECT_TRUE(vendrix::CreatePreVorgang(plan).completed);
    EXPECT_EQ(results(1), RowOne);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(VendrixResults, TheLoadersBuildsAndTheEnglishReport) {
    App.sprachversion = 1;
    // Decabase: plain lookups (the marker finds nothing), no uncertainty from the file.
    auto out = vendrix::CreatePreVorgang({1, 0, SectionLookup::NameOnly, "", false, true});
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(results(1)[0], "1 8 1 1000000 1000400 1000 -2000 . 250 2 1");
    EXPECT_EQ(results(1)[1], "2 8 1 . . . . . . . . | No number for upper tolerance, lower tolerance");
    EXPECT_EQ(results(4), QStringList{"1 8 3 1000000 1000400 -1000 -2000 . . . ."});
    EXPECT_EQ(out.message, "Not ready for transfer: 2 gauges with 6 test steps without valid values "
                           "(missing value or unknown tolerance code).");
    // Prokal: positions of import type 2 only.
    out = vendrix::CreatePreVorgang({2, 0, SectionLookup::MarkerFallback, "No data", true, true});
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.message, QString());
    // The position names no uncertainty: none, not a measured 0.
    EXPECT_EQ(results(1), QStringList{"7 8 1 1000000 1000400 1000000 1000000 . . . ."});
    EXPECT_EQ(results(4), QStringList{});
    App.sprachversion = 0;
}

// The rows' stored uncertainties are read together: each row takes only
// those of its own gauge and catalogue.
TEST_P(VendrixResults, EachRowCopiesTheUncertaintyOfItsOwnGaugeAndCatalogue) {
    const char* stored = "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone,"
                         " evaluation) values (?,?,?,?,?,?)";
    // Rows 1 and 4 stand for gauges 1 and 3 with catalogues 3 and 5.
    db->exec(stored, {1, 5, 1, 999, 1, 1});
    db->exec(stored, {3, 3, 1, 777, 1, 1});
    const BuildPlan plan{1, 0, SectionLookup::MarkerFallback, "No data", true, true};
    ASSERT_TRUE(vendrix::CreatePreVorgang(plan).completed);
    EXPECT_EQ(results(1), RowOne);
    EXPECT_EQ(results(4), QStringList{"1 8 3 1000000 1000400 -1000 -2000 . 200 . ."});
    db->exec(stored, {3, 5, 1, 555, 3, 3});
    ASSERT_TRUE(vendrix::CreatePreVorgang(plan).completed);
    EXPECT_EQ(results(4), QStringList{"1 8 3 1000000 1000400 -1000 -2000 . 555 3 3"});
}

// More rows than go into one commit: every row built once, in every group.
TEST_P(VendrixResults, ManyRowsAreBuiltAcrossSeveralCommits) {
    auto c = db->direct();
    {
        trvdb::TransactionGuard rows(*c);
        for (int id = 100; id < 220; ++id) {
            ASSERT_TRUE(rows.execute("insert into vendrixdaten (data_id, pm_id, pruefkatalog_id, stationkey)"
                                     " values (?, 0, 5, 'desk-a')",
                                     {id}));
            for (const char* name : {"Soll", "Ist", "Unten", "MU"})
                ASSERT_TRUE(
                    rows.execute("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion,"
                                 " stationkey) values (?, ?, ?, '1', 'MESSDATEN', 'desk-a')",
                                 {id * 10 + int(strlen(name)), id, name}));
            ASSERT_TRUE(rows.execute("insert into vendrixdatenpos (datapos_id, data_id, benennung, wert,"
                                     " sektion, stationkey) values (?, ?, ?, '0,5', 'MESSDATEN', 'desk-a')",
                                     {id * 10 + 9, id, u("Oberes Maß")}));
        }
        ASSERT_TRUE(rows.commit()) << rows.error().message.toStdString();
    }
    const auto out = vendrix::CreatePreVorgang({1, 0, SectionLookup::MarkerFallback, "No data", true, true});
    EXPECT_TRUE(out.completed);
    EXPECT_EQ(out.rows, 123);
    EXPECT_EQ(db->field("select count(*) from vendrixvorgang where stationkey = 'desk-a' and data_id >= 100"),
              "120");
    EXPECT_EQ(results(219), QStringList{"1 8 0 100000 100000 -50000 -100000 . 100000 . ."});
}

// A row whose inserts are refused keeps its old results whole; the rows
// built before it keep their new ones, and the caller hears why it stopped.
TEST_P(VendrixResults, ARefusedRowKeepsItsOldResults) {
    BuildPlan plan{1, 0, SectionLookup::MarkerFallback, "No data", true, true};
    ASSERT_TRUE(vendrix::CreatePreVorgang(plan).completed);
    const QStringList before = results(4);
    db->exec("insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, external_ist, "
             "imptype_id)"
             " values (5, 666, 2, 'X', 'Ist@MESSDATEN', 1)");
    db->exec(db->server()
                 ? "create trigger refuse666 before insert on vendrixvorgang for each row begin"
                   " if new.pruefpos_id = 666 then signal sqlstate '45000' set message_text = 'refused';"
                   " end if; end"
                 : "create trigger refuse666 before insert on vendrixvorgang when new.pruefpos_id = 666"
                   " begin select raise(abort, 'refused'); end");
    db->exec("update vendrixdatenpos set wert = '10,5' where data_id = 1 and benennung = 'Ist'");
    const auto out = vendrix::CreatePreVorgang(plan);
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.rows, 2);
    EXPECT_TRUE(out.message.startsWith(u("Die Prüfergebnisse von PM-ÄÖ konnten nicht gespeichert werden: ")))
        << out.message.toStdString();
    EXPECT_EQ(results(4), before);
    EXPECT_EQ(results(1)[0], "1 8 1 1000000 1050000 1000 -2000 . 250 2 1");
}

// A read that fails ends the build, which says so rather than counting it
// as complete.
TEST_P(VendrixResults, AFailedReadEndsTheBuildAndSaysSo) {
    db->exec("drop table vorgabewerte");
    const auto out = vendrix::CreatePreVorgang({1, 0, SectionLookup::MarkerFallback, "No data", true, true});
    EXPECT_FALSE(out.completed);
    EXPECT_EQ(out.rows, 0);
    EXPECT_EQ(out.message, "Error ClassTransferData.updateMU: Nil cursor");
    EXPECT_EQ(results(3), QStringList{});
}

// The correction's rebuild: one row only, the lab's uncertainty, and no
// rebuild from staged values a TRVXML file never had.
TEST_P(VendrixResults, TheCorrectionRebuildsOneRow) {
    BuildPlan plan{1, 0, SectionLookup::MarkerFallback, "No data", true, true};
    ASSERT_TRUE(vendrix::CreatePreVorgang(plan).completed);
    db->exec("update vendrixdatenpos set wert = '10,5' where benennung = 'Ist'");
    const QStringList rowTwo = results(2);
    EXPECT_TRUE(vendrix::testCreatePreVorgang(1, 1));
    EXPECT_EQ(results(1)[0], "1 8 1 1000000 1050000 1000 -2000 . 200 . .");
    EXPECT_EQ(results(1).size(), 5);
    EXPECT_EQ(results(2), rowTwo);
    EXPECT_EQ(results(1, "desk-b"), QStringList{"1 . . 77 . . . . . . ."});
    // Its catalogue taken away: its results go.
    db->exec("update vendrixdaten set pruefkatalog_id = 0 where data_id = 2 and stationkey = 'desk-a'");
    EXPECT_TRUE(vendrix::testCreatePreVorgang(2, 1));
    EXPECT_EQ(results(2), QStringList{});

    db->exec("update vendrixdatenpos set wert = '11' where benennung = 'Ist'");
    const QStringList kept = results(1);
    EXPECT_TRUE(vendrix::testCreatePreVorgang(1, 3));
    EXPECT_EQ(results(1), kept);
    EXPECT_TRUE(responder.shown.empty());

    // No connection: the correction hears it failed, and the user sees why.
    const int kind = App.netdb;
    App.netdb = 7;
    EXPECT_FALSE(vendrix::testCreatePreVorgang(1, 1));
    EXPECT_EQ(vtest::texts(responder), QStringList{"Error TestCreatePreVorgang_0: Nil cursor"});
    App.netdb = kind;
    EXPECT_EQ(results(1), kept);
}

TEST_P(VendrixResults, TheGaugesUncertaintyOnlyWhereItStoresOne) {
    // Results as the file gave them, then the copy.
    db->exec("insert into vendrixvorgang (data_id, pruefpos_id, mu, ezone, evaluation, stationkey)"
             " values (1, 1, 200, 0, 0, 'desk-a'), (1, 2, 300, 0, 0, 'desk-a'), (1, 3, 400, 0, 0, 'desk-a')");
    db->exec("insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, mu, ezone, evaluation)"
             " values (1, 3, 3, -5, 2, 2)");
    EXPECT_TRUE(vendrix::UpdateMU(1));
    EXPECT_EQ(results(1),
              (QStringList{"1 . . . . . . . 250 2 1", "2 . . . . . . . 300 0 0", "3 . . . . . . . 400 0 0"}));
    EXPECT_EQ(results(1, "desk-b"), QStringList{"1 . . 77 . . . . . . ."});
    // A row without a gauge, and one that does not exist: nothing to copy.
    EXPECT_TRUE(vendrix::UpdateMU(2));
    EXPECT_TRUE(vendrix::UpdateMU(99));
}

struct LookupCase {
    const char* name;
    const char* section;
    SectionLookup how;
    const char* noneText;
    const char* result;
};

TEST_P(VendrixResults, ReadValuesinSectionsBySectionOrMarker) {
    db->exec(
        "insert into vendrixdatenpos (datapos_id, data_id, benennung, wert, sektion, stationkey) values"
        " (100, 1, 'Soll', '11', 'MESSDATEN', 'desk-a'), (101, 1, 'Ist', 'Bohrung', 'MESSWERT_2', 'desk-a'),"
        " (102, 1, 'Max', ' 7,5 ', 'MESSWERT_2', 'desk-a'), (103, 1, 'Max', '8', 'Bohrung', 'desk-b')");
    const LookupCase cases[] = {
        {"Soll", "MESSDATEN", SectionLookup::MarkerFallback, "No data", "10"},
        {"Oberes Maß", "MESSDATEN", SectionLookup::NameOnly, "", "0,01"},
        {"Nix", "MESSDATEN", SectionLookup::MarkerFallback, "No data", ""},
        {"Max", "Bohrung", SectionLookup::MarkerFallback, "No data", "10,00001"},
        {"Max", "Bohrung", SectionLookup::NameOnly, "No data", "No data"},
        {"Max", "Bohrung", SectionLookup::NameOnly, "", ""},
        {"Max", "KALDATEN1", SectionLookup::MarkerFallback, "No data", "No data"},
        // Section and name found by the one rule for names, letter case aside.
        {"Max", "messdaten", SectionLookup::MarkerFallback, "No data", ""},
        {"MAX", " messwert_2", SectionLookup::NameOnly, "No data", " 7,5 "},
        {"Max", "MESSWERT_2", SectionLookup::MarkerFallback, "No data", " 7,5 "},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "@" + c.section);
        EXPECT_EQ(vendrix::ReadValuesinSections(1, u(c.name), u(c.section), c.how, u(c.noneText)),
                  u(c.result));
    }
    App.stationkey = "desk-b";
    EXPECT_EQ(vendrix::ReadValuesinSections(1, "Soll", "MESSDATEN"), "99");
    EXPECT_EQ(vendrix::ReadValuesinSections(1, "Max", "Bohrung"), "8");
}

VENDRIX_ON_ALL_BACKENDS(VendrixResults);

// The server, whose connection serves any thread.
class VendrixResultsServer : public VendrixResults {};

// A build the caller lets the window turn through reads each commit's staged
// values and stored uncertainties beside the loop: another desk's lock on
// them holds the build, not the window, and every row is built once the
// desk lets go.
TEST_P(VendrixResultsServer, TheStagedValuesAreReadBesideTheWindow) {
    vtest::TablesHeldUntilWaitedFor held(*db,
                                         {QStringLiteral("vendrixdatenpos"), QStringLiteral("vorgabewerte")});
    ASSERT_TRUE(held.held());
    const auto out =
        vendrix::CreatePreVorgang({1, 0, SectionLookup::MarkerFallback, "No data", true, true}, [] {});
    EXPECT_TRUE(out.completed) << out.message.toStdString();
    EXPECT_TRUE(held.letGoWhileWaitedFor());
    EXPECT_EQ(out.rows, 3);
    EXPECT_EQ(results(1), RowOne);
    EXPECT_EQ(results(4), QStringList{"1 8 3 1000000 1000400 -1000 -2000 . 200 . ."});
}

INSTANTIATE_TEST_SUITE_P(MySQL, VendrixResultsServer, ::testing::Values(BackendKind::Mysql));

} // namespace
