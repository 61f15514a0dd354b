/*
 * Runs the correction of staged transfer rows against real database back-ends, first through the
 * free functions and then through the main window. The fixtures seed master data and staged rows,
 * a recording responder collects the message boxes and answers the dialogs, and tests read the
 * outcome back with their own SQL. A known gauge brings its own master data into its row, while an
 * unknown ident keeps the choices made. Tests that need SQLite triggers, dropped tables or the
 * window run on the file back-end, and the loaded lab file is tried on three back-ends. The window
 * fixtures depend on order: preferences and database come before the window, which closes before
 * the database goes.
 */
#include "db/SqliteConnection.h"
#include "support/OtherProgram.h"
#include "support/ToolTips.h"
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/JobTestHelper.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/Screenshots.h"
#include "controls/StaticText.h"
#include "controls/TabPanel.h"
#include "measurement/ops/NumberText.h"
#include "transactions/ops/StepRows.h"
#include "vendrix/app/Application.h"
#include "vendrix/app/Preferences.h"
#include "vendrix/check/CheckJobs.h"
#include "vendrix/list/Correction.h"
#include "vendrix/list/Lists.h"
#include "vendrix/mainwindow/Fenster1.h"
#include "vendrix/mainwindow/Menu.h"
#include "vendrix/mainwindow/Toolbar1.h"
#include "vendrix/masterdata/Lookups.h"
#include "vendrix/masterdata/MasterData.h"
#include "vendrix/status/StatusWindows.h"
#include "vendrix/trvxml/Staging.h"

#include <QApplication>
#include <QFile>
#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <chrono>
#include <thread>

using trvdb::BackendKind;
using vendrix::App;

namespace {

using testenv::tipOf;

// Judges the characters, not the shape of a number: "+-.," passes although it has no digit. Empty
// text fails, and so does anything with a blank or a letter, so "12,5 " needs trimming first and
// "1e5" is no number here.
TEST(VendrixNumberTexts, RangechecknumTakesOnlyNumberCharacters) {
    struct Check {
        const char* text;
        bool number;
    };
    for (const Check& c : {Check{"12,5", true}, Check{"-0.002", true}, Check{"+-.,", true}, Check{"", false},
                           Check{"12,5 ", false}, Check{"12 500", false}, Check{"1e5", false}})
        EXPECT_EQ(vendrix::rangechecknum(QString::fromUtf8(c.text)), c.number) << c.text;
}

// An interval of 0 or 1 at the gauge or the type counts as none. With neither, the typed 7 is
// written; with one of them, that one, so gauge 1 and type 2 give 2. If both reach two the result
// is -1, even when they agree as in 2 and 2. The tests further down show that case as a row
// keeping the interval it had.
TEST(VendrixNumberTexts, TheCorrectedIntervalFollowsTheBoundOfTwo) {
    struct Case {
        int typed, gauge, type, written;
    };
    for (const Case& c : {Case{7, 0, 0, 7}, Case{7, 1, 1, 7}, Case{7, 12, 0, 12}, Case{7, 12, 1, 12},
                          Case{7, 0, 24, 24}, Case{7, 1, 2, 2}, Case{7, 12, 24, -1}, Case{7, 2, 2, -1}})
        EXPECT_EQ(vendrix::correctedInterval(c.typed, c.gauge, c.type), c.written)
            << c.typed << ' ' << c.gauge << ' ' << c.type;
}

class VendrixCorrection : public ::testing::TestWithParam<BackendKind> {
  protected:
    // A failed assertion here ends the set-up and gtest skips the test body, so tests may rely on
    // an open connection and on the seeded rows.
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0) << vtest::texts(responder).join('|').toStdString();
        // Many tests end by requiring that nothing was shown. Whatever connecting said must be
        // gone by then.
        responder.shown.clear();
        // The import type narrows the catalogue lookups by name, and the corrections built below
        // carry the same 1. Another value would make the seeded catalogue 3 unfindable by its
        // name.
        App.importfiletype = 1;
        // Decabase catalogue 3 with two external positions; gauge PM-001 external, at the lab,
        // on that catalogue, with a value of its own on position 70 and one of another catalogue.
        db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, evaluation) values "
                 "(70, 'Bohrung', '-', 1), (71, 'Sicht', 'X', 2)");
        // Position 79 has no row among the test positions seeded above, so it is the case of a
        // catalogue entry without its step. Catalogue 4 holds position 70 too, with another hint
        // text; if "Prokal" turned up in a result, the rebuild would have read by position alone.
        // The hint with an apostrophe and an umlaut is bound as a parameter here and has to
        // survive being copied.
        db->exec(
            "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, hinweistext, "
            "external_unit, mu, imptype_id) values (3, 70, 1, ?, 8, '40', 1), (3, 71, 2, '', null, '', 1), "
            "(3, 79, 3, 'ohne Schritt', 8, '', 1), (4, 70, 1, 'Prokal', 8, '', 2)",
            {QString::fromUtf8("O'Hara prüft")});
        db->exec("update artikel set pruefkatalog_id = 3, intern = '0', status_id = 5 where artikel_id = 1");
        db->exec("update artikel set pruefkatalog_id = 1 where artikel_id = 2");
        // Position 70 of gauge 1 carries mu 3 where its catalogue says 40, so a result shows which
        // of the two won. The row of gauge 2 has the same position number and must not be touched
        // when gauge 1 is corrected.
        db->exec(
            "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, ot, "
            "ut, mu, ezone, evaluation) values (1, 3, 70, 8, 500, 10, -10, 3, 2, 1), "
            "(1, 9, 99, 8, 1, 1, 1, 1, 1, 1), (2, 1, 70, 8, 7, 7, 7, 7, 7, 7)");
        stageRows();
    }
    // Separate from SetUp because the window fixture stages the same rows a second time. Row 1
    // belongs to a known gauge, row 2 to an ident the database lacks and row 3 to gauge 2. All
    // start with interval 3, so a 3 in a result means the row kept its own.
    void stageRows() {
        stage(1, "PM-001", 3);
        stage(2, "NEU-1", 3);
        stage(3, "PM-002", 3);
    }
    // Drops the database while the responder is still installed. The window fixture calls this
    // after it has closed the window.
    void TearDown() override { db.reset(); }
    // Fills only these columns, so the gauge link, type, cost centre and catalogue start as NULL.
    // An untouched row 1 therefore reads "|PM-001||||||||3|alt.pdf". The station key 'desk-a'
    // stands for the desk under test; rows with another key must be left alone.
    void stage(int dataId, const char* ident, int intervall) {
        db->exec("insert into vendrixdaten (data_id, pmidentnr, intervall, kalib_schein, stationkey) "
                 "values (?, ?, ?, 'alt.pdf', 'desk-a')",
                 {dataId, QString::fromUtf8(ident), intervall});
    }
    // The first row's fields joined by '|', NULL as empty.
    QString fields(const QString& sql, const trvdb::Params& params = {}) {
        auto c = db->direct();
        auto cur = c->query(sql, params);
        // A marker of its own, so that a missing row or a refused query can't be mistaken for a
        // row whose fields are all empty.
        if (cur.isNil() || cur.eof()) return QStringLiteral("<none>");
        QStringList out;
        // Fields of a cursor count from 1, unlike the cells of the list boxes further down.
        for (int f = 1; f <= cur.fieldCount(); ++f)
            out << cur.text(f);
        return out.join('|');
    }
    // Read the result by the order of the columns: "1|PM-001|5|1|1|2|Dreherei|3|Decabase
    // Kat|3|alt.pdf" is gauge 1 with status 5, type 1, external, cost centre 2 with its name,
    // catalogue 3 with its name, interval 3 and the certificate. A new column belongs at the end,
    // or the expected texts shift.
    QString staged(int dataId) {
        return fields(
            "select pm_id, pmidentnr, status_id, pmtyp_id, extern, kst_id, kostenstelletext, "
            "pruefkatalog_id, pruefkatalogtext, intervall, kalib_schein from vendrixdaten where data_id = ?",
            {dataId});
    }
    // Spans the catalogues of one gauge: cells are joined by commas, rows by " / ", and a gauge
    // without values gives an empty text. The order is by position alone, so it is fixed only
    // while no position occurs in two catalogues of the gauge. The rebuild test breaks that with
    // position 75 and reads each catalogue separately.
    QString defaults(int gauge) {
        QStringList rows;
        auto c = db->direct();
        for (auto cur =
                 c->query("select pruefkatalog_id, pruefpos_id, sollwert, ot, ut, mu, ezone, evaluation, "
                          "einheiten_id, hinweistext from vorgabewerte where artikel_id = ? "
                          "order by pruefpos_id",
                          {gauge});
             !cur.eof(); cur.moveNext()) {
            QStringList cells;
            // The bound of 10 is the number of columns selected above and has to change with them.
            for (int f = 1; f <= 10; ++f)
                cells << cur.text(f);
            rows << cells.join(',');
        }
        return rows.join(" / ");
    }

    // The order of the members matters. The scope keeps the responder's address, so the responder
    // is declared first and destroyed last; the database, declared after both, goes before them.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
};

VENDRIX_ON_ALL_BACKENDS(VendrixCorrection);

// A "Korrigieren" of a Decabase row as the window hands it over; by default
// the certificate field serves all rows.
vendrix::RowCorrection correction(const char* ident, int kst, int type, int katalog, int interval, int dataId,
                                  vendrix::CertificateChoice certificate = {true, QString()}) {
    // A 0 for cost centre, type or catalogue means that nothing was chosen. The corrections below
    // then leave the value to the gauge or, for an unknown ident, to what the row already holds.
    vendrix::RowCorrection c;
    c.ident = QString::fromUtf8(ident);
    c.kstId = kst;
    c.typeId = type;
    c.katalogId = katalog;
    c.interval = interval;
    c.dataId = dataId;
    c.importType = 1;
    c.certificate = certificate;
    return c;
}

// Unlike the correction above, this one hands over names and the typed interval as text, and the
// function under test finds the ids itself. Gauge 0 stands for a row without a known gauge.
vendrix::NamedCorrection byNames(int gauge, const char* ident, const char* kst, const char* type,
                                 const char* katalog, const char* interval, int dataId) {
    vendrix::NamedCorrection c;
    c.gaugeId = gauge;
    c.ident = QString::fromUtf8(ident);
    c.kstName = QString::fromUtf8(kst);
    c.typeName = QString::fromUtf8(type);
    c.katalogName = QString::fromUtf8(katalog);
    c.interval = QString::fromUtf8(interval);
    c.dataId = dataId;
    c.importType = 1;
    // With true, one certificate serves all rows and the correction leaves the row's own name
    // alone, which is why 'alt.pdf' survives in the tests. With false the given name is written.
    c.certificate = {true, QString()};
    return c;
}

// The default values are merged from two sources. Position 70 keeps the gauge's numbers, mu 3 and
// not the catalogue's 40, but takes over the catalogue's hint text. Position 71 is built from the
// catalogue alone: its missing unit and empty mu become 0, ezone stays empty, and evaluation 2
// comes from the test position.
TEST_P(VendrixCorrection, AKnownGaugeCorrectsTheRowWithItsOwnMasterData) {
    // The popups said otherwise; the gauge's own values win. Gauge and type both
    // have an interval: the row keeps its own.
    EXPECT_TRUE(vendrix::testCorrectTRVData(
        correction("PM-001", 6, 2, 5, 9, 1, {false, QString::fromUtf8("Schein Ä.pdf")})));
    // The arguments 6, 2, 5 and 9 differ from every value expected here, so a popup's choice that
    // slipped through would show: cost centre 2, type 1 and catalogue 3 are the gauge's. The
    // gauge's intern '0' turns into extern 1, and the interval 3 is the row's.
    EXPECT_EQ(staged(1), QString::fromUtf8("1|PM-001|5|1|1|2|Dreherei|3|Decabase Kat|3|Schein Ä.pdf"));
    // Position 70 keeps its values, 71 is new with zeros, the other catalogue's row stays;
    // position 79 has no step and is not written.
    EXPECT_EQ(defaults(1), QString::fromUtf8("3,70,500,10,-10,3,2,1,8,O'Hara prüft / 3,71,0,0,0,0,,2,0, / "
                                             "9,99,1,1,1,1,1,1,8,"));
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// The rebuild is the catalogue's: what the gauge holds beyond it, and the
// last results it holds within it, are the gauge's own.
TEST_P(VendrixCorrection, TheRebuildKeepsTheLastResultsAndTheRowsOfOtherCatalogues) {
    // These five columns are the last results, for which a catalogue position has no values to
    // offer. A rebuild that deletes and inserts without carrying them over would lose them, and
    // the apostrophe and angle brackets show whether the note is carried over unchanged.
    db->exec("update vorgabewerte set istwert = 505, mark = 'X', notes = ?, befund_id = 2, pmtypref = 'R1' "
             "where artikel_id = 1 and pruefpos_id = 70",
             {QString::fromUtf8("zuletzt O'Ä <&>")});
    db->exec("update vorgabewerte set istwert = 2, mark = '-', notes = 'innen', befund_id = 3 where "
             "artikel_id = 1 and pruefkatalog_id = 9");
    // 75 left the catalogue (catalogue 9 keeps its own row of it); 79 is in it without its test position.
    db->exec(
        "insert into vorgabewerte (artikel_id, pruefkatalog_id, pruefpos_id, einheiten_id, sollwert, ot, "
        "ut, istwert) values (1, 3, 75, 8, 9, 9, 9, 9), (1, 3, 79, 8, 4, 4, -4, 4), (1, 9, 75, 8, 7, 7, 7, "
        "7)");
    // Reads one catalogue at a time, because position 75 now exists in both 3 and 9, and includes
    // the last results that the fixture's helper leaves out.
    const auto rowsOf = [&](int katalog) {
        QStringList rows;
        auto c = db->direct();
        for (auto cur =
                 c->query("select pruefpos_id, sollwert, ot, ut, istwert, mark, notes, befund_id, "
                          "pmtypref, mu, ezone, evaluation, einheiten_id, hinweistext from vorgabewerte "
                          "where artikel_id = ? and pruefkatalog_id = ? order by pruefpos_id",
                          {1, katalog});
             !cur.eof(); cur.moveNext()) {
            QStringList cells;
            for (int f = 1; f <= 14; ++f)
                cells << cur.text(f);
            rows << cells.join(',');
        }
        return rows;
    };
    const QStringList other = rowsOf(9);
    EXPECT_TRUE(vendrix::testCorrectTRVData(correction("PM-001", 0, 0, 0, 9, 1)));
    EXPECT_EQ(rowsOf(9), other);
    // Position 75 is gone from catalogue 3, since the catalogue no longer lists it. Position 79
    // stays although its test position is missing, because the gauge already had a row for it; a
    // gauge without one gets none, as the test before shows. It keeps 4, 4, -4 and 4 and gains
    // only the hint text. Position 71 is new, so its five result columns are empty.
    EXPECT_EQ(rowsOf(3), (QStringList{QString::fromUtf8("70,500,10,-10,505,X,zuletzt O'Ä <&>,2,R1,3,2,1,8,"
                                                        "O'Hara prüft"),
                                      "71,0,0,0,,,,,,0,,2,0,", "79,4,4,-4,4,,,,,,,,8,ohne Schritt"}));
    // Tarvelo's check of the gauge offers the kept nominal value and tolerances.
    const std::vector<QStringList> steps = steprows::measured(1);
    // An assertion and not an expectation, because the lines below index into the first step and
    // would read past the end of an empty vector.
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0][1], "Bohrung");
    EXPECT_EQ(steps[0][10], "70");
    EXPECT_EQ(steps[0][3].trimmed(), "+.00010") << "the upper tolerance of 10";
    // A second correction changes nothing more.
    const QStringList once = rowsOf(3);
    // Correcting the same row twice must be harmless: the second run finds its own output as input
    // and has to arrive at the same rows, with the results still on them.
    EXPECT_TRUE(vendrix::testCorrectTRVData(correction("PM-001", 0, 0, 0, 9, 1)));
    EXPECT_EQ(rowsOf(3), once);
    EXPECT_EQ(rowsOf(9), other);
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// Gauge id 0 is written as the sign of "no such gauge", where an untouched row has NULL. The given
// 9 loses to the interval 6 of type 4, as in the case of a type with an interval and no gauge. The
// second correction passes 1 and still gets 6, because the type stored by the first one is still
// on the row.
TEST_P(VendrixCorrection, AnUnknownIdentKeepsTheChoicesAndTouchesNoDefaultValues) {
    const QString before = defaults(1) + defaults(2);
    EXPECT_TRUE(vendrix::testCorrectTRVData(correction("NEU-1", 6, 4, 3, 9, 2)));
    EXPECT_EQ(staged(2), QString::fromUtf8("0|NEU-1|0|4|1|6|Qualitätssicherung|3|Decabase Kat|6|alt.pdf"))
        << "the type's interval of 6, the certificate left while one file serves all";
    EXPECT_EQ(defaults(1) + defaults(2), before);
    // A catalogue of another format is stored without its name; the empty
    // cost centre and type chose nothing: the row keeps its own, and its
    // type's interval.
    EXPECT_TRUE(vendrix::testCorrectTRVData(correction("NEU-1", 0, 0, 4, 1, 2)));
    EXPECT_EQ(staged(2), QString::fromUtf8("0|NEU-1|0|4|1|6|Qualitätssicherung|4||6|alt.pdf"));
}

// Gauge 2 is on catalogue 1, for which there is nothing to build from. A rebuild that cleared
// first and then inserted nothing would leave the gauge without its default values. The 6 is the
// interval of its type 4, replacing the staged 3.
TEST_P(VendrixCorrection, AGaugeOnAnInternalCatalogueKeepsItsDefaultValues) {
    const QString before = defaults(2);
    EXPECT_TRUE(vendrix::testCorrectTRVData(correction("PM-002", 0, 0, 0, 9, 3)));
    EXPECT_EQ(staged(3), QString::fromUtf8("2|PM-002|1|4|1|2|Dreherei|1||6|alt.pdf"));
    EXPECT_EQ(defaults(2), before) << "no external positions: nothing deleted";
}

TEST_P(VendrixCorrection, TheByNamesCorrectionStoresTheIntervalByTheRowsId) {
    // An unknown cost centre leaves the row's ident alone; the interval still lands.
    const vendrix::NamedCorrectionOutcome out =
        vendrix::CorrectTRVData(byNames(0, "ANDERS", "Gibt es nicht", "Lehrring", "Decabase Kat", "18", 2));
    // The unknown cost centre stops ident and cost centre from being stored, so "ANDERS" does not
    // appear, while type, catalogue and interval are written to data id 2. Here the typed 18
    // stands as it is, although type 4 has an interval of 6. The gauge link and the status stay
    // NULL, because this road doesn't set them for the row.
    EXPECT_EQ(
        staged(2),
        QStringList({"", "NEU-1", "", "4", "", "", "", "3", "Decabase Kat", "18", "alt.pdf"}).join('|'));
    EXPECT_TRUE(out.stood);
    EXPECT_EQ(QStringList({out.kst, out.typ, out.katalog, out.interval}), QStringList({"", "4", "3", "18"}))
        << "what the list shows of the row";
    // A known gauge with the catalogue also gets its default values and its catalogue.
    db->exec("update artikel set pruefkatalog_id = 0 where artikel_id = 1");
    // The gauge's catalogue was set to 0 just above, so the 3 read back can only come from this
    // call. The default values must come out the same as on the other road.
    EXPECT_TRUE(
        vendrix::CorrectTRVData(byNames(1, "PM-001", "Dreherei", "Messschieber", "Decabase Kat", "12", 1))
            .stood);
    EXPECT_EQ(db->field("select pruefkatalog_id from artikel where artikel_id = 1"), "3");
    EXPECT_EQ(defaults(1), QString::fromUtf8("3,70,500,10,-10,3,2,1,8,O'Hara prüft / 3,71,0,0,0,0,,2,0, / "
                                             "9,99,1,1,1,1,1,1,8,"));
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// The names chosen in the popups and a TRVXML step's name find their rows by
// the one rule for names on every back-end: letter case and the blanks
// around a name aside, every other character as written.
TEST_P(VendrixCorrection, NamesChosenAndStepNamesFindTheirRowsByTheOneRule) {
    // Each name is off by letter case, by a blank before or after it, or by both, and all three
    // have to be found for the ids 2, 4 and 3 to appear.
    EXPECT_TRUE(
        vendrix::CorrectTRVData(byNames(0, "NEU-1", " dreherei", "LEHRRING ", "decabase KAT", "18", 2))
            .stood);
    EXPECT_EQ(fields("select kst_id, pmtyp_id, pruefkatalog_id from vendrixdaten where data_id = 2"),
              "2|4|3");
    // A result of 0 means not found. "Bohr" guards against matching the beginning of a name,
    // "Böhrung" against a database collation that treats ö and o as equal, which would make the
    // back-ends disagree.
    const struct {
        const char* name;
        int step;
    } steps[] = {{"Bohrung", 70}, {"bohrung", 70}, {"Bohrung ", 70},
                 {"SICHT", 71},   {"Bohr", 0},     {"Böhrung", 0}};
    for (const auto& c : steps)
        EXPECT_EQ(vendrix::TRVXMLgetpruefposid(QString::fromUtf8(c.name)), c.step) << c.name;
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// Catalogue, position and the row joining them are checked one by one, so the call can run at each
// start. The ids are the next free ones: five catalogues give 6, and positions 70 and 71 give 72.
TEST_P(VendrixCorrection, TheGenericCatalogueIsWrittenOnceAndRepaired) {
    vendrix::UpdateGenericKatalog();
    const QString katalog = db->field("select pruefkatalog_id from pruefkatalog where benennung1 = "
                                      "'Externe Kalibrierung (Allgemein)'");
    const QString position = db->field("select pruefpos_id from pruefpos_extern where benennung1 = "
                                       "'Externe Kalibrierposition (Allgemein)'");
    EXPECT_EQ(katalog, "6");
    EXPECT_EQ(position, "72") << "largest external position plus one";
    EXPECT_EQ(fields("select pruefpos_id, pos, mark from pruefkatalogpos_extern where "
                     "pruefkatalog_id = 6"),
              "72|1|X");
    vendrix::UpdateGenericKatalog();
    EXPECT_EQ(db->field("select count(*) from pruefkatalog"), "6") << "a later start writes nothing";
    EXPECT_EQ(db->field("select count(*) from pruefkatalogpos_extern where pruefkatalog_id = 6"), "1");
    // A catalogue without its position row gets the row back, on the position that is there.
    db->exec("delete from pruefkatalogpos_extern where pruefkatalog_id = 6");
    // Only the joining row is missing now. The count of three positions below, 70, 71 and 72,
    // shows that the existing position was used again and no second one made.
    vendrix::UpdateGenericKatalog();
    EXPECT_EQ(fields("select pruefpos_id, pos from pruefkatalogpos_extern where "
                     "pruefkatalog_id = 6"),
              "72|1");
    EXPECT_EQ(db->field("select count(*) from pruefpos_extern"), "3");
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// The companion's own save while another program writes to the file (a
// sqlite3 shell holding its write lock) and Tarvelo has it open: it waits
// beside the companion's loop up to its bound (played), its box's words
// shown whole, and is refused, nothing written; the words say Tarvelo has
// the file open, not that it writes. Once the shell has committed, the same
// save stands.
TEST_P(VendrixCorrection, TheCompanionsSaveWaitsBesideItsLoopForTheWriterAndSaysTarveloHasTheFileOpen) {
    if (GetParam() != BackendKind::SqliteFile) GTEST_SKIP() << "the file's write lock";
    auto* sqlite = dynamic_cast<trvdb::SqliteConnection*>(core().connectionFor(core().netdb));
    ASSERT_NE(sqlite, nullptr);
    const QString file = sqlite->databaseFile();
    otherprogram::ProgramsLock tarvelo(file, otherprogram::ProgramsLock::Tarvelo);
    // Holds the write lock from here until its commit below. Keeping it in a pointer of the test's
    // scope lets it outlast the block with the played wait.
    auto shell = std::make_unique<otherprogram::WritingShell>(file);
    {
        // Has to exist before the save begins, and its block ends before the second save, which
        // must succeed without a wait being played.
        otherprogram::PlayedWait wait;
        vendrix::UpdateGenericKatalog();
        EXPECT_EQ(wait.boxSaid,
                  QString::fromUtf8("Warte auf ein anderes Programm, das gerade in die "
                                    "Datenbankdatei schreibt (geöffnet hat sie auch Tarvelo) …"));
        EXPECT_FALSE(wait.boxCut) << "the box's words are cut at its edge";
        // The number of looks is checked as a narrow range and not as one value. Fewer would mean
        // giving up early, more would mean waiting past the bound.
        EXPECT_GE(wait.looks, 30);
        EXPECT_LE(wait.looks, 32);
        // One turn of the event loop for each look at the lock, so the window goes on being served
        // while the save waits.
        EXPECT_EQ(wait.turns, wait.looks);
    }
    EXPECT_EQ(vtest::texts(responder),
              QStringList{QString::fromUtf8(
                  "Es wurde nichts gespeichert: Ein anderes Programm schreibt gerade in die Datenbankdatei "
                  "(geöffnet hat sie auch Tarvelo). Ihre Eingaben sind erhalten geblieben; bitte versuchen "
                  "Sie es noch einmal, wenn es fertig ist.")});
    // Still the five catalogues of the start: a refused save must not leave a part of the generic
    // catalogue behind.
    EXPECT_EQ(db->field("select count(*) from pruefkatalog"), "5");
    ASSERT_TRUE(shell->commit());
    responder.shown.clear();
    vendrix::UpdateGenericKatalog();
    EXPECT_EQ(db->field("select count(*) from pruefkatalog"), "6");
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// The results are 0 for added, 1 for a name already there and -1 for refused input. A catalogue's
// name counts within its import type, so "Decabase Kat" is taken for type 1 and free for type 2. A
// position's name counts together with its kind: the seeded "Bohrung" is of kind 0, so kind 1 may
// be added beside it. Empty names, type 3 and kind 7 are refused.
TEST_P(VendrixCorrection, NewExternalCataloguesAndPositionsSayWhatHappened) {
    struct Case {
        bool katalog;
        const char* name;
        int type, kind, result;
        const char* said;
    };
    const Case cases[] = {
        {true, "Decabase Kat", 1, 0, 1, "Prüfkatalog mit diesem Namen bereits vorhanden"},
        {true, "Decabase Kat", 2, 0, 0, "Prüfkatalog erfolgreich hinzugefügt"},
        {true, "Neu'er Kat", 1, 0, 0, "Prüfkatalog erfolgreich hinzugefügt"},
        {true, "", 1, 0, -1, "Ungültige Angaben"},
        {true, "TRV", 3, 0, -1, "Ungültige Angaben"},
        {false, "Bohrung", 0, 1, 0, "Prüfschritt erfolgreich hinzugefügt"},
        {false, "Bohrung", 0, 0, 1, "Prüfschritt mit diesem Namen bereits vorhanden"},
        {false, "Rauheit", 2, 7, -1, "Ungültige Angaben"},
    };
    for (const Case& c : cases) {
        responder.shown.clear();
        // The position cases leave the type at 0 in the table where it doesn't matter to them; it
        // is passed on as 1.
        const int type = c.type == 0 ? 1 : c.type;
        const int result = c.katalog ? vendrix::addpmkatalog(QString::fromUtf8(c.name), type, "B", "S")
                                     : vendrix::addppos(QString::fromUtf8(c.name), type, "B", "S", c.kind);
        EXPECT_EQ(result, c.result) << c.name;
        ASSERT_EQ(responder.shown.size(), 1u) << c.name;
        // Compares just the beginning, so the message may go on with details after these words.
        EXPECT_TRUE(responder.shown[0].text.startsWith(QString::fromUtf8(c.said))) << c.name;
    }
    // Id 7, because the case before it had already added catalogue 6. The name is bound as a
    // parameter on account of its apostrophe.
    EXPECT_EQ(fields("select pruefkatalog_id, versioninfo, intern, imptype_id, ben_code from "
                     "pruefkatalog where benennung1 = ?",
                     {QString::fromUtf8("Neu'er Kat")}),
              "7|decabase|0|1|B");
    // There are two rows named "Bohrung" by now and the helper reads only the first, so the
    // descending order brings up the new one, 72, ahead of the seeded 70.
    EXPECT_EQ(fields("select pruefpos_id, pruefposart, versioninfo from pruefpos_extern where "
                     "benennung1 = 'Bohrung' and intern = '0' and imptype_id = 1 order by pruefpos_id desc"),
              "72|X|decabase");
}

// The values arrive as free text per gauge and are read leniently: '24 Monate' gives 24 and
// '17abc' gives 17. A type unknown by name is created, with the interval of the gauge or with 12
// if that is no use, as for '-3'. A manufacturer is created the same way, and asking again finds
// the row instead of adding another. A cost centre is looked up but not created.
TEST_P(VendrixCorrection, MasterDataFromPerGaugeValues) {
    db->exec(
        "insert into vendrix_pmdaten (ident_nr, ben_extern, wert) values ('G1', 'Benennung', 'Endmaß Neu'), "
        "('G1', 'trvintervall', '24 Monate'), ('G1', 'trvpkid', '17abc'), ('G1', 'Hersteller', 'O''Brien'), "
        "('G1', 'trvkstid', '6'), ('G2', 'Benennung', 'Lehrring'), ('G2', 'trvkstid', '7x'), "
        "('G3', 'trvkstid', '40'), ('G4', 'trvintervall', '-3'), ('G4', 'Benennung', 'Vier')");
    EXPECT_EQ(vendrix::GetPMTyp("G2"), 4);
    EXPECT_EQ(vendrix::GetPMTyp("G1"), 5);
    // Repeating the call matters: the first one inserted type 5, and a lookup that missed its own
    // insert would return a new id here.
    EXPECT_EQ(vendrix::GetPMTyp("G1"), 5) << "found the second time";
    EXPECT_EQ(fields("select benennung1, intervall from artikelart where artikelart_id = 5"),
              QString::fromUtf8("Endmaß Neu|24"));
    EXPECT_EQ(vendrix::GetPMTyp("G4"), 6);
    EXPECT_EQ(db->field("select intervall from artikelart where artikelart_id = 6"), "12");
    EXPECT_EQ(vendrix::GetPK("G1"), 17);
    EXPECT_EQ(vendrix::GetPK("G9"), 0);
    EXPECT_EQ(vendrix::GetIntervall("G1", 1), 12) << "the type's interval";
    EXPECT_EQ(vendrix::GetIntervall("G1", 99), 24) << "else the gauge's own";
    EXPECT_EQ(vendrix::GetHersteller("G1"), 10);
    EXPECT_EQ(vendrix::GetHersteller("G1"), 10);
    EXPECT_EQ(db->field("select notes from hersteller where benennung1 = 'O''Brien'"),
              QString::fromUtf8("Eingefügt mit TarveloVendrix"));
    EXPECT_EQ(vendrix::GetKST("G1"), 6);
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
    // Refused: no type or manufacturer without a name, no nameless cost centre.
    const QString rows = db->field("select count(*) from artikelart") +
                         db->field("select count(*) from hersteller") +
                         db->field("select count(*) from kostenstelle");
    EXPECT_EQ(vendrix::GetPMTyp("G9"), 0);
    EXPECT_EQ(vendrix::GetHersteller("G9"), 0);
    EXPECT_EQ(vendrix::GetKST("G3"), 0);
    EXPECT_EQ(vendrix::GetKST("G2"), 0);
    EXPECT_EQ(db->field("select count(*) from artikelart") + db->field("select count(*) from hersteller") +
                  db->field("select count(*) from kostenstelle"),
              rows);
    // Four refused calls and four messages. The check just before the refusals proved that none
    // was waiting from earlier.
    EXPECT_EQ(vtest::texts(responder).size(), 4);
    EXPECT_EQ(vtest::texts(responder).last(),
              "DEBUG GetKST: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!");
}

// Linking goes by ident and desk: the call names row 1, yet row 4 with the same ident is linked as
// well, while row 5 of 'desk-b' stays NULL. An ident without a gauge is set to 0, and an internal
// gauge leaves the row as it is.
TEST_P(VendrixCorrection, TheTestRunLinksOrUnlinksAndNeverOnAGuess) {
    // The 9 is a value that testrun would not write for these rows. Row 2 changing to 0 is thus a
    // real unlinking, and row 3 still at 9 was really left alone.
    db->exec("update vendrixdaten set pm_id = 9 where data_id in (2, 3)");
    stage(4, "PM-001", 1);
    db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values (5, 'PM-001', 'desk-b')");
    vendrix::testrun(1, "PM-001");
    for (int id : {1, 4})
        EXPECT_EQ(fields("select pm_id, pmtyp_id, kst_id, kostenstelletext, pruefkatalog_id, "
                         "pruefkatalogtext from vendrixdaten where data_id = ?",
                         {id}),
                  "1|1|2|Dreherei|3|Decabase Kat")
            << id;
    EXPECT_EQ(db->field("select pm_id from vendrixdaten where data_id = 5"), "") << "another desk's row";
    vendrix::testrun(2, "NEU-1");
    EXPECT_EQ(db->field("select pm_id from vendrixdaten where data_id = 2"), "0");
    // An internal gauge is left alone.
    db->exec("update artikel set intern = '1' where artikel_id = 2");
    vendrix::testrun(3, "PM-002");
    EXPECT_EQ(db->field("select pm_id from vendrixdaten where data_id = 3"), "9");
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// Types and intervals are found by name whatever the import type, catalogues only within it:
// "Bügel" is catalogue 5 for type 1 and nothing for type 2, "Prokal Kat" the reverse with 4. Each
// lookup answers 0 when the name isn't there.
TEST_P(VendrixCorrection, LookupsByNameAndWhatAFailureShows) {
    struct Case {
        const char* name;
        int type, benennung, intervall, katalog;
    };
    for (const Case& c : {Case{"Lehrring", 1, 4, 6, 0}, Case{"Bügel", 1, 0, 0, 5}, Case{"Bügel", 2, 0, 0, 0},
                          Case{"Katalog Ä", 1, 0, 0, 0}, Case{"Prokal Kat", 2, 0, 0, 4}}) {
        // The catalogue lookup takes the import type from this global and not from an argument, so
        // it has to be set before the calls.
        App.importfiletype = c.type;
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(vendrix::ReadBenennung(name), c.benennung) << c.name;
        EXPECT_EQ(vendrix::ReadIntervall(name), c.intervall) << c.name;
        EXPECT_EQ(vendrix::FindIntervall(name), c.intervall) << c.name;
        EXPECT_EQ(vendrix::ReadKatalogname(name), c.katalog) << c.name << ' ' << c.type;
    }
    EXPECT_EQ(vendrix::findhersteller(QString::fromUtf8("Größ AG")), "Herstellername vorhanden");
    App.sprachversion = 1;
    EXPECT_EQ(vendrix::findhersteller("Nobody"), "Manufacturer not found. Will be created.");
    EXPECT_TRUE(responder.shown.empty());
    // A refused query is told and reads as "not found" (a server keeps its tables while the program reads
    // them).
    if (db->server()) return;
    db->exec("drop table artikelart");
    db->exec("drop table hersteller");
    EXPECT_EQ(vendrix::ReadBenennung("Lehrring"), 0);
    // An empty text, neither "found" nor "not found": after a failed query the function claims
    // nothing about the name.
    EXPECT_EQ(vendrix::findhersteller("M1"), "");
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{QString::fromUtf8("The gauge type “Lehrring” could not be looked up: the database "
                                             "refused the query."),
                           "DEBUG findhersteller: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"}));
}

// Another desk starting at the same moment: its catalogue is in flight while
// this start looks; this one waits for it and then writes nothing.
TEST_P(VendrixCorrection, TwoStartsAtOnceLeaveOneGenericCatalogue) {
    if (!db->server()) GTEST_SKIP() << "one program at a time holds the single-user file";
    auto other = db->direct();
    // Holds the three inserts open on a second connection, with the ids 6 and 72 that this start
    // would choose itself. A start that didn't wait would either collide with them or write a
    // second set.
    vtest::GroupElsewhere inFlight(
        *other, {"insert into pruefkatalog (pruefkatalog_id, benennung1, intern, status_id, pke_id, "
                 "imptype_id, vendor_id) values (6, 'Externe Kalibrierung (Allgemein)', '0', '0', 0, 1, "
                 "94)",
                 "insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart, intern, imptype_id, "
                 "vendor_id) values (72, 'Externe Kalibrierposition (Allgemein)', 'X', '0', 1, 94)",
                 "insert into pruefkatalogpos_extern (pruefkatalog_id, pruefpos_id, pos, mark, intern, "
                 "imptype_id, vendor_id) values (6, 72, 1, 'X', '0', 1, 94)"});
    ASSERT_TRUE(inFlight.stood()) << inFlight.error().message.toStdString();
    // Written by the other thread and read after the join, which orders the two accesses; no
    // atomic is needed as long as the reading stays below the join.
    bool committed = false;
    // The commit must come from another thread, because this one is held up inside the call below.
    // The 400 ms give that call time to run into the open transaction first; with an earlier
    // commit the test would pass without any waiting.
    std::thread commitLater([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        committed = inFlight.let(true);
    });
    vendrix::UpdateGenericKatalog();
    // Must come before the group and its connection go out of scope, since the thread uses them by
    // reference, and a joinable thread destroyed without a join ends the program.
    commitLater.join();
    EXPECT_TRUE(committed);
    EXPECT_EQ(db->field("select count(*) from pruefkatalog where benennung1 like 'Externe%(Allgemein)'"),
              "1");
    EXPECT_EQ(db->field("select count(*) from pruefpos_extern where benennung1 like 'Externe%(Allgemein)'"),
              "1");
    EXPECT_EQ(db->field("select count(*) from pruefkatalogpos_extern where pruefkatalog_id = 6"), "1");
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

// ---- single-user file only -------------------------------------------------

class VendrixCorrectionFile : public VendrixCorrection {};
// A derived fixture is a suite of its own for gtest. It needs its own instantiation, and the tests
// written for the base fixture don't run again under it.
INSTANTIATE_TEST_SUITE_P(SQLite, VendrixCorrectionFile, ::testing::Values(BackendKind::SqliteFile));

// The trigger refuses nothing but the insert into the default values. Whatever the correction
// changed in the staged row or deleted before reaching it must be taken back too, so both are
// compared with their state before. The return value has to be false and the user must be told.
TEST_P(VendrixCorrectionFile, ARefusedStatementLeavesTheRowAndTheDefaultValuesAsBefore) {
    db->exec("create trigger refuse before insert on vorgabewerte begin select raise(abort, 'refused'); end");
    const QString row = staged(1), values = defaults(1);
    EXPECT_FALSE(vendrix::testCorrectTRVData(correction("PM-001", 0, 0, 0, 9, 1)));
    EXPECT_EQ(staged(1), row);
    EXPECT_EQ(defaults(1), values);
    EXPECT_FALSE(responder.shown.empty()) << "the refusal is told";
}

// The insert is valid apart from the trigger, so the function only learns of the trouble from the
// database. It has to answer -1 and must not show the words of success all the same.
TEST_P(VendrixCorrectionFile, ARefusedNewCatalogueIsAFailureNotASuccess) {
    db->exec("create trigger refuse before insert on pruefkatalog begin select raise(abort, 'refused'); end");
    EXPECT_EQ(vendrix::addpmkatalog("Neu", 1, "", ""), -1);
    for (const auto& shown : responder.shown)
        EXPECT_FALSE(shown.text.contains("erfolgreich")) << shown.text.toStdString();
    EXPECT_EQ(db->field("select count(*) from pruefkatalog where benennung1 = 'Neu'"), "0");
}

// With the catalogue's positions unreadable, the correction must stop before it deletes default
// values it could not rebuild. The staged row stays as inserted, its NULL columns reading as
// empty.
TEST_P(VendrixCorrectionFile, FailedQueriesAreToldAndChangeNothing) {
    db->exec("drop table pruefkatalogpos_extern");
    const QString values = defaults(1);
    EXPECT_FALSE(vendrix::testCorrectTRVData(correction("PM-001", 0, 0, 0, 9, 1)));
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{"Error CorrectTRVdata6: Nil cursor",
                           "DEBUG TestCorrectTRVdata: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"}));
    EXPECT_EQ(defaults(1), values);
    EXPECT_EQ(staged(1), QStringList({"", "PM-001", "", "", "", "", "", "", "", "3", "alt.pdf"}).join('|'));
    responder.shown.clear();
    db->exec("drop table artikel");
    vendrix::testrun(1, "PM-001");
    EXPECT_EQ(vtest::texts(responder), QStringList{"Error ClassCheckForErrors23.PMinDB: Nil cursor"});
    // Empty means the link is still NULL. A 0 would say that the gauge doesn't exist, which a
    // failed query can't know.
    EXPECT_EQ(db->field("select pm_id from vendrixdaten where data_id = 1"), "")
        << "not unlinked on a failure";
}

// ---- through the window ----------------------------------------------------

using vtest::flush;

// Adds the open main window to the file fixture. The tests drive its controls and compare what the
// window shows with what the database holds.
class VendrixCorrectionWindow : public VendrixCorrectionFile {
  protected:
    void SetUp() override {
        // Both preference files go before the window starts, so that settings left by an earlier
        // run don't decide how it behaves.
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        VendrixCorrectionFile::SetUp();
        // The start clears this desk's staged rows: they are staged after it.
        w = vendrix::Fenster1::get();
        flush();
        stageRows();
        responder.shown.clear();
        // Set after the start so that nothing the start does to these globals can override them.
        // The popups are filled next, since the tests choose entries from them by text, and the
        // list comes last.
        App.importfiletype = 1;
        App.addnewpm = true;
        App.expertmode = true;
        vendrix::LoadKSTPopup();
        vendrix::LoadKatalogePopup(1);
        vendrix::LoadPMTypPopup();
        vendrix::LoadListboxMain();
    }
    void TearDown() override {
        // Asks isOpen() first, because get() is also the call that opens the window in SetUp. The
        // flush lets the closing finish before the base fixture drops the database.
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        flush();
        VendrixCorrectionFile::TearDown();
        QFile::remove(vendrix::preferencesFilePath());
    }
    // Finds the row by the data id in column 4, or gives -1. A correction rebuilds the list, so
    // the tests ask again each time and don't keep an index.
    int rowOf(int dataId) {
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->cell(r, 4) == QString::number(dataId)) return r;
        return -1;
    }
    // The assertion leaves this helper only; the test itself goes on after a missing entry, with
    // the failure recorded.
    void choose(controls::PopupMenu* p, const QString& text) {
        ASSERT_TRUE(p->setText(text)) << text.toStdString();
    }
    void shot(const char* name) { ctltest::saveShot(w->grab(), QString::fromLatin1(name)); }

    vendrix::Fenster1* w = nullptr;
};
INSTANTIATE_TEST_SUITE_P(SQLite, VendrixCorrectionWindow, ::testing::Values(BackendKind::SqliteFile));

// Walks through one correction by mouse and keyboard, then a second with a known gauge, then one
// with an empty ident. After each correction the window must return to idle, with no row chosen
// and the controls disabled, so that the next click can't hit a row by accident.
TEST_P(VendrixCorrectionWindow, KorrigierenCorrectsTheChosenRowAndReturnsToIdle) {
    ASSERT_EQ(w->ListBox1->listCount(), 3);
    // Choosing the row fills the edit fields from it; the 3 checked below is the staged interval.
    w->ListBox1->setListIndex(rowOf(2));
    EXPECT_EQ(w->EditField1->text(), "NEU-1");
    EXPECT_EQ(w->EditField3->text(), "3");
    // The gauge type proposes its interval; the arrows step it.
    choose(w->popupMenuArtikelart, "Lehrring");
    EXPECT_EQ(w->EditField3->text(), "6");
    // Two steps up from the proposed 6 make 8. This value is there to lose: the stored interval is
    // 6 again, the type's.
    QTest::mouseClick(w->LittleArrows1->upButton(), Qt::LeftButton);
    QTest::mouseClick(w->LittleArrows1->upButton(), Qt::LeftButton);
    EXPECT_EQ(w->EditField3->text(), "8");
    choose(w->popupMenuKST, QString::fromUtf8("Qualitätssicherung"));
    choose(w->popupmenupruefkatalog, "Decabase Kat");
    w->EditField1->setFocus();
    w->EditField1->selectAll();
    QTest::keyClicks(w->EditField1, "NEU-2");
    shot("korrigieren-before.png");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    // An unknown ident: the choices stay, the type's interval of 6 wins over the typed 8.
    EXPECT_EQ(staged(2), QString::fromUtf8("0|NEU-2|0|4|1|6|Qualitätssicherung|3|Decabase Kat|6|alt.pdf"));
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    EXPECT_EQ(w->ListBox1->cell(rowOf(2), 0), "NEU-2") << "the list is rebuilt from the staged rows";
    for (QWidget* c : std::initializer_list<QWidget*>{w->PushButton2, w->PushButtonTransfer, w->EditField1,
                                                      w->EditField3, w->LittleArrows1, w->popupMenuKST,
                                                      w->popupmenupruefkatalog, w->popupMenuArtikelart})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // Entry 0 is the empty one, which a correction takes as "nothing chosen". A popup left on its
    // last entry could carry that choice over to the next row.
    EXPECT_EQ(w->popupMenuKST->listIndex(), 0);
    EXPECT_TRUE(w->EditField1->text().isEmpty());
    EXPECT_TRUE(w->StaticText13->text().isEmpty());
    EXPECT_FALSE(w->selected);
    // A known gauge: its own master data, whatever the popups show.
    w->ListBox1->setListIndex(rowOf(1));
    choose(w->popupMenuKST, QString::fromUtf8("Lager Süd"));
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(staged(1), "1|PM-001|5|1|1|2|Dreherei|3|Decabase Kat|3|alt.pdf");
    EXPECT_EQ(defaults(1), QString::fromUtf8("3,70,500,10,-10,3,2,1,8,O'Hara prüft / 3,71,0,0,0,0,,2,0, / "
                                             "9,99,1,1,1,1,1,1,8,"));
    // An empty ident field calls nothing.
    w->ListBox1->setListIndex(rowOf(1));
    w->EditField1->clear();
    const QString before = staged(1);
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    EXPECT_EQ(staged(1), before);
    // The button is still enabled, so the row is still chosen and the user can fill in the ident
    // and try again.
    EXPECT_TRUE(w->PushButton2->isEnabled());
    shot("korrigieren-after.png");
}

// "Korrigieren" keeps what the last check marked on the other rows; the
// corrected row shows the marks of what is stored for it now, and a row
// whose results wait for a correction stays red.
TEST_P(VendrixCorrectionWindow, KorrigierenKeepsTheListsMarks) {
    auto look = [&](int dataId) {
        const int r = rowOf(dataId);
        return QStringLiteral("%1%2%3%4")
            .arg(w->ListBox1->cellItalic(r, 0) ? "I" : "-")
            .arg(w->ListBox1->cellBold(r, 0) ? "B" : "-")
            .arg(w->ListBox1->cellUnderline(r, 0) ? "U" : "-")
            .arg(w->ListBox1->cellTag(r, 0).isValid() ? "R" : "-");
    };
    // A result without nominal, actual or tolerance values, staged for row 3. It gives that row a
    // reason to be red which the correction of row 2 must not remove.
    db->exec("insert into vendrixvorgang (data_id, pruefkatalog_id, pruefpos_id, hinweistext, stationkey)"
             " values (3, 3, 70, 'I fehlt', 'desk-a')");
    // As a check left them.
    w->ListBox1->setCellBold(rowOf(1), 0, true);
    for (int r : {rowOf(2)}) {
        w->ListBox1->setCellItalic(r, 0, true);
        w->ListBox1->setCellBold(r, 0, true);
        w->ListBox1->setCellUnderline(r, 0, true);
    }
    w->ListBox1->setCellUnderline(rowOf(3), 0, true);
    // The tag isn't set by hand like the other marks but by the program's own rule, so the
    // starting state asserted next is one that really occurs.
    vendrix::markNotReady();
    ASSERT_EQ((QStringList{look(1), look(2), look(3)}), (QStringList{"-B-R", "IBUR", "--UR"}));

    w->ListBox1->setListIndex(rowOf(2));
    choose(w->popupMenuArtikelart, "Lehrring");
    choose(w->popupMenuKST, QString::fromUtf8("Qualitätssicherung"));
    choose(w->popupmenupruefkatalog, "Decabase Kat");
    w->EditField1->setText("NEU-2");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    ASSERT_EQ(w->ListBox1->cell(rowOf(2), 0), "NEU-2");
    // A gauge to be made with type and catalogue: italic; its results, built
    // anew on the catalogue, lack the lab's values: red. The rows the
    // correction did not touch stay red for what the transfer refuses them.
    EXPECT_EQ((QStringList{look(1), look(2), look(3)}), (QStringList{"-B-R", "I--R", "--UR"}));
    shot("korrigieren-keeps-marks.png");
}

// The pointer resting on a greyed button: its tip says what must be done first.
TEST_P(VendrixCorrectionWindow, AGreyedButtonsTipSaysWhy) {
    w->show();
    // The table also settles which reason comes first: the same button names the missing row while
    // nothing runs, and the running work as soon as a job does, although no row is chosen then
    // either.
    const struct {
        int language;
        int jobs; // running
        QWidget* control;
        const char* tip;
    } cases[] = {
        {0, 0, w->PushButton2,
         "Bitte wählen Sie zuerst die Zeile in der Liste, die Sie korrigieren möchten."},
        {0, 0, w->PushButtonPruefen,
         "Erst verfügbar, wenn eine Transferdatei eingelesen ist (Ablage > „Transferdatei öffnen“)."},
        {0, 0, w->PushButtonKorr, "Bitte wählen Sie zuerst in den Stammdaten die Zeile des Herstellers."},
        {0, 1, w->PushButton2, "Erst verfügbar, wenn die laufende Arbeit beendet ist."},
        {1, 0, w->PushButton2, "Please choose the row of the list you want to correct first."},
        {1, 0, w->PushButtonPruefen,
         "Available once a transfer file has been read (Ablage > “Transferdatei öffnen”)."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        // Changed between cases without reloading the window, so the tip has to be worked out when
        // it is asked for.
        App.sprachversion = c.language;
        App.jobsRunning = c.jobs;
        ASSERT_FALSE(c.control->isEnabled());
        EXPECT_EQ(tipOf(c.control), QString::fromUtf8(c.tip));
    }
    // Both are program-wide values. With a job still counted as running, the button checked next
    // would not be available.
    App.jobsRunning = 0;
    App.sprachversion = 0;
    // A chosen row: "Korrigieren" is there, with no tip of its own.
    w->ListBox1->setListIndex(rowOf(2));
    ASSERT_TRUE(w->PushButton2->isEnabled());
    EXPECT_EQ(tipOf(w->PushButton2), QString());
    QToolTip::hideText();
}

// The arrows round into range instead of only refusing a step. Down ends at 1, and from 0 it even
// goes up to 1; up from -5 gives 0 and not -4. An empty field counts as 0. There is no stop at
// 999, which steps on to 1000.
TEST_P(VendrixCorrectionWindow, TheIntervalArrowsKeepTheirBounds) {
    w->ListBox1->setListIndex(0);
    struct Case {
        const char* from;
        bool up;
        const char* to;
    };
    for (const Case& c : {Case{"5", true, "6"}, Case{"5", false, "4"}, Case{"1", false, "1"},
                          Case{"0", false, "1"}, Case{"0", true, "1"}, Case{"-5", true, "0"},
                          Case{"999", true, "1000"}, Case{"", true, "1"}, Case{"", false, "1"}}) {
        w->EditField3->setText(QString::fromLatin1(c.from));
        QTest::mouseClick(c.up ? w->LittleArrows1->upButton() : w->LittleArrows1->downButton(),
                          Qt::LeftButton);
        EXPECT_EQ(w->EditField3->text(), c.to) << c.from << (c.up ? " up" : " down");
    }
    choose(w->popupMenuArtikelart, "Lehrring");
    EXPECT_EQ(w->EditField3->text(), "6");
    // The empty type proposes 0, which replaces the 6 of the type before it. A stale 6 would look
    // like an interval the user had typed.
    choose(w->popupMenuArtikelart, "");
    EXPECT_EQ(w->EditField3->text(), "0");
}

TEST_P(VendrixCorrectionWindow, AMatchedGaugeWithoutResultsShowsItsDefaultValues) {
    // Rows 1 and 3 are both linked to gauge 1, so the results staged for row 3 next are the only
    // thing that sets them apart.
    db->exec("update vendrixdaten set pm_id = 1 where data_id = 1");
    db->exec("update vendrixdaten set pm_id = 1 where data_id = 3");
    db->exec(
        "insert into vendrixvorgang (data_id, pruefpos_id, sollwert, ot, ut, istwert, stationkey) values "
        "(3, 70, 1, 1, 1, 1, 'desk-a')");
    // The link was written by SQL behind the window's back, so the list has to be loaded again
    // before a row is chosen.
    vendrix::LoadListboxMain();
    w->ListBox1->setListIndex(rowOf(1));
    // Gauge 1 also has a value for position 99 under catalogue 9, which isn't listed here.
    EXPECT_EQ(w->ListBox4->listCount(), 1) << "gauge 1's one external default value";
    EXPECT_EQ(w->ListBox4->cell(0, 1), "Bohrung");
    EXPECT_EQ(w->ListBox4->heading(1), "Beschreibung");
    w->ListBox1->setListIndex(rowOf(3));
    ASSERT_EQ(w->ListBox4->listCount(), 1);
    EXPECT_EQ(w->ListBox4->cell(0, 0), "3") << "staged results shown as they are";
    // Under their own headings: an actual value never stands under "Einheit".
    QStringList headings;
    // The headings change with the kind of content: default values and staged results use the same
    // list box, so choosing a row has to replace the headings along with the cells.
    for (int c = 0; c < 7; ++c)
        headings << w->ListBox4->heading(c);
    EXPECT_EQ(headings, (QStringList{"-", "Benennung", "Sollwert", "OT", "UT", "Istwert", "Mark"}));
    w->TabPanel1->setValue(1);
    flush();
    shot("transferdaten-ergebnisse.png");
    w->TabPanel1->setValue(0);
    w->ListBox1->setListIndex(rowOf(2));
    EXPECT_EQ(w->ListBox4->listCount(), 0) << "no gauge, no results";
    w->TabPanel1->setValue(1);
    flush();
}

TEST_P(VendrixCorrectionWindow, OnlyTheManufacturerIsWrittenBackFromTheDetailLists) {
    // Inserts one line of the imported details. The section decides the list it appears in:
    // 'STAMMDATEN' fills ListBox2 and 'MESSDATEN' fills ListBox3.
    auto value = [&](int dataId, const char* name, const QString& wert, const char* section) {
        db->exec(
            "insert into vendrixdatenpos (data_id, benennung, wert, sektion, stationkey) values (?, ?, ?, ?, "
            "'desk-a')",
            {dataId, QString::fromUtf8(name), wert, QString::fromUtf8(section)});
    };
    value(1, "Hersteller", "M1", "STAMMDATEN");
    value(1, "Typ", "Schieber", "STAMMDATEN");
    value(1, "Istwert", "12,5", "MESSDATEN");
    value(2, "Hersteller", "M1", "STAMMDATEN");
    w->ListBox1->setListIndex(rowOf(1));
    w->TabPanel1->setValue(2);
    flush();
    ASSERT_EQ(w->ListBox2->listCount(), 2);
    // The order of the two lines isn't taken for granted. As there are just two, 1 - maker is the
    // other one.
    const int maker = w->ListBox2->cell(0, 0) == "Hersteller" ? 0 : 1;
    w->ListBox2->setListIndex(maker);
    EXPECT_EQ(w->EditField4->text(), "M1");
    EXPECT_EQ(w->StaticText22->text(), "Herstellername vorhanden");
    EXPECT_TRUE(w->PushButtonKorr->isEnabled());
    // The note belongs to the manufacturer row: another row takes it away.
    w->ListBox2->setListIndex(1 - maker);
    EXPECT_EQ(w->StaticText22->text(), "");
    w->ListBox2->setListIndex(maker);
    EXPECT_EQ(w->StaticText22->text(), "Herstellername vorhanden");
    // A measured value is looked at, never written into the manufacturer row.
    w->ListBox3->setListIndex(0);
    EXPECT_EQ(w->EditField4->text(), "12,5");
    EXPECT_FALSE(w->PushButtonKorr->isEnabled());
    EXPECT_EQ(w->StaticText22->text(), "");
    shot("importdetails-messwert-ohne-herstellerhinweis.png");
    // The click goes to a disabled button on purpose: the edit field now holds "12,5", and this
    // must not land in the manufacturer's line, which was the one chosen before.
    QTest::mouseClick(w->PushButtonKorr, Qt::LeftButton);
    EXPECT_EQ(db->field("select wert from vendrixdatenpos where data_id = 1 and benennung = 'Hersteller'"),
              "M1");
    w->ListBox2->setListIndex(1 - maker);
    EXPECT_FALSE(w->PushButtonKorr->isEnabled());
    w->ListBox2->setListIndex(maker);
    w->EditField4->setFocus();
    w->EditField4->selectAll();
    QTest::keyClicks(w->EditField4, "O'Brien & Co");
    QTest::mouseClick(w->PushButtonKorr, Qt::LeftButton);
    EXPECT_EQ(db->field("select wert from vendrixdatenpos where data_id = 1 and benennung = 'Hersteller'"),
              "O'Brien & Co");
    // Row 2 has the same manufacturer "M1". An update that went by name or value instead of by
    // data id would have changed it as well.
    EXPECT_EQ(db->field("select wert from vendrixdatenpos where data_id = 2"), "M1")
        << "another gauge's row stays";
    EXPECT_EQ(w->ListBox2->cell(maker, 1), "O'Brien & Co");
    w->ListBox2->setListIndex(-1);
    EXPECT_FALSE(w->EditField4->isEnabled());
    EXPECT_FALSE(w->PushButtonKorr->isEnabled());
    shot("importdetails-korrektur.png");
    // Another staged gauge: no note of the last one's manufacturer.
    w->ListBox2->setListIndex(maker);
    ASSERT_FALSE(w->StaticText22->text().isEmpty());
    w->ListBox1->setListIndex(rowOf(2));
    EXPECT_EQ(w->StaticText22->text(), "");
}

// Follows one certificate through the edit field, the window's path, the list and the staged rows,
// which have to agree after each step. First one file serves all three rows, then a single row
// gets its own, then a row is refused.
TEST_P(VendrixCorrectionWindow, TheCertificateToolbarItemRecordsOrCancels) {
    const QString dir = testenv::freshDir("ksopen");
    // The blank, the umlaut and the apostrophe test the way through the file dialog, the bound
    // parameters and the list.
    const QString file = dir + "/" + QString::fromUtf8("Schein Ü O'Neil.pdf");
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    w->guielementstatus(4);
    // The answer is queued before the trigger because the dialog is asked inside it. An empty
    // answer, as used further down, stands for a cancelled dialog.
    responder.queueAnswer(file);
    w->Toolbar11->TBOpenKS->trigger();
    EXPECT_EQ(w->EditField2->text(), QString::fromUtf8("Schein Ü O'Neil.pdf"));
    EXPECT_EQ(w->ksfilenameandpath, file);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where ksfilepfad = ?", {file}), "3");
    EXPECT_EQ(w->ListBox1->cell(0, 3), QString::fromUtf8("Schein Ü O'Neil.pdf"));
    shot("kalibrierschein.png");
    // Cancelled: the field and the staged rows keep the choice they agreed on.
    responder.queueAnswer(QString());
    w->Toolbar11->TBOpenKS->trigger();
    EXPECT_EQ(w->EditField2->text(), QString::fromUtf8("Schein Ü O'Neil.pdf"));
    EXPECT_EQ(w->ksfilenameandpath, file);
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where kalib_schein = ? and ksfilepfad = ?",
                        {QString::fromUtf8("Schein Ü O'Neil.pdf"), file}),
              "3");
    // One row with its catalogue: the field shows the file recorded on it.
    db->exec("update vendrixdaten set pruefkatalog_id = 3 where data_id = 1");
    // From here on a file belongs to the chosen row and no longer to all of them, so the row needs
    // its catalogue, which was set just above.
    w->CheckBox2->click();
    w->ListBox1->setListIndex(rowOf(1));
    const QString one = dir + "/eins.pdf";
    QFile(one).open(QIODevice::WriteOnly);
    responder.queueAnswer(one);
    w->menu->DateiKalibrierscheinoeffnen->trigger();
    EXPECT_EQ(w->EditField2->text(), "eins.pdf");
    EXPECT_EQ(w->ListBox1->cell(rowOf(1), 3), "eins.pdf");
    EXPECT_EQ(db->field("select ksfilepfad from vendrixdaten where data_id = 1"), one);
    shot("kalibrierschein-eine-zeile.png");
    // One row without a catalogue: refused aloud, the field does not pretend.
    w->ListBox1->setListIndex(rowOf(2));
    responder.queueAnswer(file);
    w->menu->DateiKalibrierscheinoeffnen->trigger();
    // The refused file must not stay in the field, or the window would show a certificate that no
    // query finds on the row.
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_EQ(responder.shown.back().kind, controls::DialogKind::Message);
    // Cancelled again: nothing chosen stays nothing chosen.
    responder.queueAnswer(QString());
    w->Toolbar11->TBOpenKS->trigger();
    EXPECT_TRUE(w->EditField2->text().isEmpty());
    EXPECT_TRUE(w->ksfilenameandpath.isEmpty());
}

// While a load, check or transfer rewrites the staged rows, none of the
// window's other roads changes them: each says why, and once the job has
// ended they work again.
TEST_P(VendrixCorrectionWindow, WhileAJobRunsTheWindowLeavesTheStagedRowsAlone) {
    const QString dir = testenv::freshDir("ksjob");
    const QString file = dir + "/schein.pdf";
    QFile(file).open(QIODevice::WriteOnly);
    // Gives the manufacturer's correction something to write, so that it is one of the roads tried
    // under the job.
    db->exec("insert into vendrixdatenpos (data_id, benennung, wert, sektion, stationkey) values "
             "(1, 'Hersteller', 'M1', 'STAMMDATEN', 'desk-a')");
    w->guielementstatus(4);
    responder.queueAnswer(file);
    w->Toolbar11->TBOpenKS->trigger();
    ASSERT_TRUE(w->BevelButton1->isEnabled());
    w->ListBox1->setListIndex(rowOf(1));
    w->TabPanel1->setValue(2);
    flush();
    const int maker = w->ListBox2->cell(0, 0) == "Hersteller" ? 0 : 1;
    w->ListBox2->setListIndex(maker);
    ASSERT_TRUE(w->PushButtonKorr->isEnabled());
    // Typed before the job starts and not yet saved. The save is tried under the job and again
    // after it, so M2 in the database tells which of the two went through.
    w->EditField4->setText("M2");
    w->TabPanel1->setValue(0);
    w->ListBox1->treeWidget()->setFocus();
    w->eingelesen = true;
    // Three facts in one text: the number of staged rows, how many carry the certificate's path,
    // and the manufacturer. "3|3|M1" is the state before, and each road tried under the job would
    // change one of these parts if it got through.
    const auto stagedNow = [&] {
        return db->field("select count(*) from vendrixdaten") + "|" +
               db->field("select count(*) from vendrixdaten where ksfilepfad = ?", {file}) + "|" +
               db->field("select wert from vendrixdatenpos where data_id = 1");
    };
    ASSERT_EQ(stagedNow(), "3|3|M1");
    responder.shown.clear();
    {
        // The job counts as running for as long as this object lives, that is, to the end of the
        // block.
        const vendrix::JobWindow<vendrix::Status6> job;
        // The menu brings its entries up to date when it is about to open. Triggering the entry
        // without this signal would test the state from before the job.
        emit w->menu->UntitledMenu5->aboutToShow();
        EXPECT_FALSE(w->menu->EditClear->isEnabled()) << "no staged gauge is deleted under the job";
        // A disabled QAction ignores trigger(), so this one stays silent. The two messages
        // expected below come from the toolbar item and the menu entry for the certificate.
        w->menu->EditClear->trigger();
        w->Toolbar11->TBOpenKS->trigger();
        w->menu->DateiKalibrierscheinoeffnen->trigger();
        vtest::dropOn(w->EditField2, {dir + "/anderer.pdf"});
        QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
        w->TabPanel1->setValue(2);
        flush();
        QTest::mouseClick(w->PushButtonKorr, Qt::LeftButton);
        // The menus say why; the window's own controls take no input while the waiting window shows.
        EXPECT_EQ(vtest::texts(responder),
                  QStringList(
                      2, QString::fromUtf8(
                             "Bitte warten Sie, bis die laufende Arbeit an den Transferdaten beendet ist.")));
        for (QWidget* control :
             std::initializer_list<QWidget*>{w->BevelButton1, w->PushButtonKorr, w->EditField2})
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        EXPECT_EQ(stagedNow(), "3|3|M1");
        EXPECT_EQ(w->EditField2->text(), "schein.pdf");
    }
    flush();
    responder.shown.clear();
    QTest::mouseClick(w->PushButtonKorr, Qt::LeftButton);
    w->TabPanel1->setValue(0);
    flush();
    // The list has the focus as it had under the job, so the job's end is what makes the entry
    // available.
    w->ListBox1->treeWidget()->setFocus();
    emit w->menu->UntitledMenu5->aboutToShow();
    EXPECT_TRUE(w->menu->EditClear->isEnabled());
    QTest::mouseClick(w->BevelButton1, Qt::LeftButton);
    EXPECT_TRUE(responder.shown.empty());
    // The same two clicks now work: the bevel button takes the path off all three rows and the
    // typed M2 is stored.
    EXPECT_EQ(stagedNow(), "3|0|M2");
}

// ---- "Korrigieren" on a loaded file, on every back-end ---------------------

// A TRVXML file as a lab sends it: MS-001, a gauge of the database at the lab
// without a catalogue of its own, whose catalogue the database does not
// know; NEU-7, a gauge the database lacks, on a Decabase catalogue by name.
QByteArray labFile() {
    // The names are written with character references, so "Au&#223;enmessschraube" has to arrive
    // as "Außenmessschraube" once the file is read. Neither gauge has measured values.
    return QString::fromUtf8(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ROOT><HEAD><VERSION>1000</VERSION>"
               "<ORDERNO>A-94</ORDERNO><CUSTOMERNO>K-100</CUSTOMERNO><DATE>2026-11-30</DATE></HEAD><BODY>"
               "<GAGE><GAGEDATA><GAGEID>1</GAGEID><IDENTNO>MS-001</IDENTNO><GAGETYPE>2</GAGETYPE>"
               "<INSPCATALOG>Au&#223;enmessschraube</INSPCATALOG><CERTIFICATEID>NA</CERTIFICATEID>"
               "<INSPECTOR>NA</INSPECTOR><RESULT>2</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA>"
               "</INSPDATA></GAGE>"
               "<GAGE><GAGEDATA><GAGEID>2</GAGEID><IDENTNO>NEU-7</IDENTNO><GAGETYPE>2</GAGETYPE>"
               "<INSPCATALOG>B&#252;gel</INSPCATALOG><CERTIFICATEID>NA</CERTIFICATEID>"
               "<INSPECTOR>NA</INSPECTOR><RESULT>2</RESULT><REMARKS>NA</REMARKS></GAGEDATA><INSPDATA>"
               "</INSPDATA></GAGE></BODY></ROOT>")
        .toUtf8();
}

// The back-end, and whether the preferences set Expert mode (with new gauges).
class VendrixKorrigieren : public ::testing::TestWithParam<std::tuple<BackendKind, bool>> {
  protected:
    // The order is fixed: the preferences name the back-end and the mode and must be on disk
    // before the window starts, and the gauge must exist before the file is loaded, or it could
    // not be matched. The database isn't connected here; the window does that itself, which the
    // assertion on its connected field checks.
    void SetUp() override {
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
        const auto [kind, expert] = GetParam();
        db = std::make_unique<vtest::Database>(kind);
        ASSERT_TRUE(vtest::writeBothPreferences(
            static_cast<int>(kind), QStringLiteral("K-100"),
            expert ? QStringLiteral("<EXPERTMODE>1</EXPERTMODE><ADDNEWPM>1</ADDNEWPM>")
                   : QStringLiteral("<EXPERTMODE>0</EXPERTMODE><ADDNEWPM>0</ADDNEWPM>")));
        db->exec("insert into artikel (artikel_id, ident_nr, benennung1, artikelart_id, kostenstelle_id, "
                 "intervall, status_id, intern) values (10, 'MS-001', 'Messschraube 25', 2, 6, 12, 5, '0')");
        w = vendrix::Fenster1::get();
        flush();
        ASSERT_EQ(w->connected, 1) << vtest::texts(responder).join('|').toStdString();
        ASSERT_EQ(App.expertmode, expert);
        const QString path = dir.filePath(QStringLiteral("good.trvxml"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(labFile());
        // Closed before the program opens it, so that the whole text has left the buffer.
        f.close();
        // Updates the menu's entries first, because triggering an entry that is still disabled
        // would do nothing and leave the queued answer unused.
        emit w->menu->UntitledMenu5->aboutToShow();
        responder.queueAnswer(path);
        w->menu->OpenTRVXML->trigger();
        // The file is read in a job, so the list is complete only after the wait and the flush.
        ASSERT_TRUE(controls::waitForAllJobs());
        flush();
        if (vendrix::DialogStatus::isOpen())
            QTest::mouseClick(vendrix::DialogStatus::get()->PushButton1, Qt::LeftButton);
        flush();
        ASSERT_EQ(w->ListBox1->listCount(), 2) << vtest::texts(responder).join('|').toStdString();
        responder.shown.clear();
    }
    // Jobs first, since one still running would use the window and the database. Then the windows
    // close, and the database and the preference files go last.
    void TearDown() override {
        controls::waitForAllJobs();
        if (vendrix::Fenster1::isOpen()) vendrix::Fenster1::get()->close();
        vtest::closeReportWindows();
        flush();
        db.reset();
        QFile::remove(vendrix::preferencesFilePath());
        QFile::remove(vtest::prefsFile("Tarvelo.preferences"));
    }
    // Looks for the ident in column 0 and gives -1 if it isn't listed. Data ids are no help here,
    // because the load assigns them.
    int rowOf(const char* ident) const {
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            if (w->ListBox1->cell(r, 0) == QLatin1String(ident)) return r;
        return -1;
    }
    // A click on the listed row, as a user selects it.
    void click(const char* ident) {
        const int row = rowOf(ident);
        ASSERT_GE(row, 0) << ident;
        QTreeView* view = w->ListBox1->treeWidget();
        const QModelIndex index = view->model()->index(row, 0);
        // Scrolls first, because the rectangle of a row outside the visible part would put the
        // click beside the viewport.
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
        flush();
        ASSERT_EQ(w->ListBox1->listIndex(), row);
    }
    // The staged row as another desk reads it.
    QString staged(const char* ident) {
        // "10|6|Qualitätssicherung|2|0|Außenmessschraube" reads as gauge 10, cost centre 6 with
        // its name, type 2, and catalogue 0 with the lab's name for it: no catalogue was found,
        // yet the name is kept.
        auto c = db->direct();
        auto cur =
            c->query("select pm_id, kst_id, kostenstelletext, pmtyp_id, pruefkatalog_id, "
                     "pruefkatalogtext from vendrixdaten where pmidentnr = ? and stationkey = 'desk-a'",
                     {QString::fromLatin1(ident)});
        if (cur.isNil() || cur.eof()) return QStringLiteral("<none>");
        QStringList out;
        for (int f = 1; f <= 6; ++f)
            out << (cur.isNull(f) ? QString() : cur.text(f));
        return out.join('|');
    }

    // Declared in the same order as in the first fixture and for the same reason. This fixture
    // can't derive from that one, because its parameter is a pair of back-end and mode.
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    QTemporaryDir dir;
    vendrix::Fenster1* w = nullptr;
};

// "Korrigieren" with nothing chosen keeps every value of the row and the
// lab's catalogue name; a choice the user makes is written.
TEST_P(VendrixKorrigieren, APopupNotChosenChangesNothingOfTheRow) {
    const auto [kind, expert] = GetParam();
    (void)kind;
    const QString ms = QString::fromUtf8("10|6|Qualitätssicherung|2|0|Außenmessschraube");
    // The unknown gauge has id 0 and catalogue 5, found by the name "Bügel". The lab's file gives
    // no cost centre; the 1 with "PMA" was filled in by the load.
    const QString neu = QString::fromUtf8("0|1|PMA|2|5|Bügel");
    ASSERT_EQ(staged("MS-001"), ms);
    ASSERT_EQ(staged("NEU-7"), neu);
    ASSERT_EQ(w->ListBox1->cell(rowOf("MS-001"), 2), QString::fromUtf8("Außenmessschraube"));

    // Runs in both modes, so the button has to work even where the popups are closed. Writing the
    // popups' empty entries would turn cost centre, type and catalogue to 0 here.
    for (const char* ident : {"MS-001", "NEU-7"}) {
        click(ident);
        ASSERT_TRUE(w->PushButton2->isEnabled()) << ident;
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        flush();
    }
    EXPECT_EQ(staged("MS-001"), ms);
    EXPECT_EQ(staged("NEU-7"), neu);
    EXPECT_EQ(w->ListBox1->cell(rowOf("MS-001"), 2), QString::fromUtf8("Außenmessschraube"));
    EXPECT_EQ(w->ListBox1->cell(rowOf("NEU-7"), 2), QString::fromUtf8("Bügel"));
    EXPECT_EQ(w->ListBox1->cell(rowOf("NEU-7"), 1), "PMA");
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();

    // In plain mode the popups can't be used, so the rest has nothing to choose from.
    if (!expert) return;
    // Where the popups are open, what the user picks is written, and only that.
    click("NEU-7");
    ASSERT_TRUE(w->popupMenuKST->isEnabled());
    w->popupMenuKST->setFocus();
    QTest::keyClick(w->popupMenuKST, Qt::Key_Home);
    // Steps down from the first entry as a user would. The count of entries bounds the loop, so a
    // missing "Dreherei" ends in the assertion below and not in an endless loop.
    for (int i = 0; i < w->popupMenuKST->listCount() && w->popupMenuKST->text() != u"Dreherei"; ++i)
        QTest::keyClick(w->popupMenuKST, Qt::Key_Down);
    ASSERT_EQ(w->popupMenuKST->text(), "Dreherei");
    QTest::mouseClick(w->PushButton2, Qt::LeftButton);
    flush();
    // Compared with the state before, "1|PMA" has become "2|Dreherei" and the other four fields
    // are the same.
    EXPECT_EQ(staged("NEU-7"), QString::fromUtf8("0|2|Dreherei|2|5|Bügel"));
}

// Three back-ends and two modes make six runs of each test.
INSTANTIATE_TEST_SUITE_P(AllBackends, VendrixKorrigieren,
                         ::testing::Combine(::testing::Values(BackendKind::SqliteFile, BackendKind::Odbc,
                                                              BackendKind::Mysql),
                                            ::testing::Bool()),
                         [](const auto& info) {
                             // The name joins both parameters, such as "SQLiteExpert" or
                             // "ODBCPlain". gtest wants these names unique and made of letters,
                             // digits and underscores.
                             const BackendKind kind = std::get<0>(info.param);
                             return std::string(kind == BackendKind::SqliteFile ? "SQLite"
                                                : kind == BackendKind::Odbc     ? "ODBC"
                                                                                : "MySQL") +
                                    (std::get<1>(info.param) ? "Expert" : "Plain");
                         });

} // namespace
