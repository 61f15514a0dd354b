/*
 * Checks the functions that fill the window's list boxes and popups from the staged tables, set
 * certificate names, and copy certificate files. A test writes rows for station desk-a, calls a
 * loader, then compares the cells of a FakeWindow and the messages the RecordingResponder caught;
 * rows of desk-b are there to show that other stations stay out. VendrixLists runs on several
 * back-ends, VendrixListFills and the certificate tests on SQLite alone. The loaders are free
 * functions that find the window and the settings in shared state such as App, so a test sets
 * App's fields before it calls them.
 */
#include "vendrix/VendrixTestSupport.h"

#include "controls/Buttons.h"
#include "controls/CheckBox.h"
#include "controls/EditField.h"
#include "controls/ListBox.h"
#include "controls/LittleArrows.h"
#include "controls/PopupMenu.h"
#include "controls/StaticText.h"
#include "core/NumberDisplay.h"
#include "vendrix/app/Application.h"
#include "vendrix/face/Fenster1Face.h"
#include "vendrix/list/ListFill.h"
#include "vendrix/list/Lists.h"
#include "vendrix/list/StagedRows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTimer>

#include <sys/resource.h>

#include <csignal>
#include <vector>

using trvdb::BackendKind;
using vendrix::App;

namespace {

using FakeWindow = vtest::FaceOnly;

// Cells come back as text, so one comparison covers a whole row and a failure prints all of it.
QStringList row(const controls::ListBox* l, int r, int columns) {
    QStringList out;
    for (int c = 0; c < columns; ++c)
        out << l->cell(r, c);
    return out;
}

// Joins each entry's text with its row tag, the id behind it: "Dreherei" with tag 2 reads
// "Dreherei=2", the blank entry with tag 0 reads "=0".
QStringList popupEntries(const controls::PopupMenu* p) {
    QStringList out;
    for (int i = 0; i < p->listCount(); ++i)
        out << p->list(i) + "=" + QString::number(p->rowTag(i).toInt());
    return out;
}

// The members' order matters at the end: scope is declared after responder and so is destroyed
// before it, while the responder it points to still exists.
class VendrixLists : public ::testing::TestWithParam<BackendKind> {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(GetParam());
        ASSERT_EQ(db->connect(), 0) << vtest::texts(responder).join('|').toStdString();
        // What connecting may have shown is dropped, so that a test can expect an empty responder
        // after its own calls.
        responder.shown.clear();
        window = std::make_unique<FakeWindow>();
    }
    void TearDown() override {
        // The window goes before the database, the reverse of SetUp.
        window.reset();
        db.reset();
    }
    // A staged row of this desk (or of another one).
    void stage(int dataId, const QString& ident, const QVariant& kst, const QVariant& katalog, int pmId = 0,
               const QString& station = "desk-a") {
        // The fixed values 4, 2, 12, 'A-7', 1 and 5 come back in the expected cells of the
        // transfer list. The katalog argument sets only pruefkatalog_id; the catalogue's text is
        // "Decabase Kat" for every row, even where the id is null.
        db->exec(
            "insert into vendrixdaten (data_id, pmidentnr, kostenstelletext, pruefkatalogtext, kalib_schein, "
            "pm_id, pmtyp_id, kst_id, pruefkatalog_id, intervall, auftrag, extern, status_id, stationkey) "
            "values (?, ?, ?, ?, null, ?, 4, 2, ?, 12, 'A-7', 1, 5, ?)",
            {dataId, ident, kst, QStringLiteral("Decabase Kat"), pmId, katalog, station});
    }
    void value(int dataId, const char* name, const QString& wert, const char* section,
               const QString& station = "desk-a") {
        // Names and sections arrive as UTF-8 bytes and are converted here; wert is stored as
        // handed in, blanks included.
        db->exec("insert into vendrixdatenpos (data_id, benennung, wert, sektion, stationkey) values (?, ?, "
                 "?, ?, ?)",
                 {dataId, QString::fromUtf8(name), wert, QString::fromUtf8(section), station});
    }

    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    std::unique_ptr<FakeWindow> window;
};

VENDRIX_ON_ALL_BACKENDS(VendrixLists);

TEST_P(VendrixLists, TheTransferListHasOneRowPerOwnStagedRowWithItsThirteenCells) {
    // An apostrophe, an umlaut and a line break in one text show that it passes through storing
    // and loading unchanged.
    const QString odd = QString::fromUtf8("Qualitäts'prüfung\nHalle Süd");
    stage(1, "PM-001", odd, 3, 1);
    // Null cost centre and null catalogue id: the list has to show both as empty cells.
    stage(2, QString::fromUtf8("PM-ÄÖ"), QVariant(), QVariant());
    stage(3, "PM-X", "Dreherei", 0, 0, "desk-b");
    controls::ListBox* l = window->ListBox1;
    // Leftovers of a check (cells, bold) go with the rebuild.
    l->addRow(QStringList{"old"});
    l->setCellBold(0, 0, true);
    // The leftover row is selected too, so that the -1 expected below proves the rebuild clears
    // the selection.
    l->setListIndex(0);
    vendrix::LoadListboxMain();
    vendrix::LoadListboxMain();
    ASSERT_EQ(l->listCount(), 2) << "one row per own staged row, rebuilt not added";
    EXPECT_EQ(l->listIndex(), -1);
    // The order of the two rows is left open. Cell 4 holds the data_id, and the other row is then
    // 1 - first.
    const int first = l->cell(0, 4) == "1" ? 0 : 1;
    EXPECT_EQ(row(l, first, 13), (QStringList{"PM-001", odd, "Decabase Kat", "", "1", "1", "4", "2", "3",
                                              "12", "A-7", "1", "5"}));
    // The null cost centre and catalogue id read as "" in cells 1 and 8, whereas the pm_id of 0
    // stays "0" in cell 5.
    EXPECT_EQ(row(l, 1 - first, 13), (QStringList{QString::fromUtf8("PM-ÄÖ"), "", "Decabase Kat", "", "2",
                                                  "0", "4", "2", "", "12", "A-7", "1", "5"}));
    EXPECT_FALSE(l->cellBold(0, 0));
    EXPECT_EQ(l->heading(8), "pk_id");
    EXPECT_EQ(l->heading(2), QString::fromUtf8("Prüfkatalog"));
    EXPECT_TRUE(responder.shown.empty()) << vtest::texts(responder).join('|').toStdString();
}

TEST_P(VendrixLists, DeletePMTakesTheRowWithItsValuesAndResultsOfThisDeskOnly) {
    stage(1, "A", "K", 3);
    stage(2, "B", "K", 3);
    // The same data_id on another desk: data_id alone does not name a row, only together with
    // stationkey.
    stage(1, "A", "K", 3, 0, "desk-b");
    value(1, "Hersteller", "M1", "STAMMDATEN");
    value(2, "Hersteller", "M2", "STAMMDATEN");
    db->exec("insert into vendrixvorgang (data_id, pruefpos_id, stationkey) values (1, 7, 'desk-a'), "
             "(2, 7, 'desk-a'), (1, 7, 'desk-b')");
    vendrix::DeletePM(1);
    // A data_id without a row is deleted quietly; the responder is still expected to be empty
    // below.
    vendrix::DeletePM(99);
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"}) {
        EXPECT_EQ(
            db->field(QStringLiteral("select count(*) from %1 where data_id = 1 and stationkey = 'desk-a'")
                          .arg(QLatin1String(table))),
            "0")
            << table;
        // Row 2 exists only on desk-a, so no station is needed in the condition; its count of 1
        // shows that the neighbour was not touched.
        EXPECT_EQ(
            db->field(QStringLiteral("select count(*) from %1 where data_id = 2").arg(QLatin1String(table))),
            "1")
            << table;
    }
    EXPECT_EQ(db->field("select count(*) from vendrixdaten where stationkey = 'desk-b'"), "1");
    EXPECT_TRUE(responder.shown.empty());

    // A delete the database refuses keeps the row whole, in all three tables, and says so.
    if (db->server())
        db->exec("create trigger keep_results before delete on vendrixvorgang for each row"
                 " signal sqlstate '45000' set message_text = 'refused'");
    else
        db->exec("create trigger keep_results before delete on vendrixvorgang begin select raise(abort, "
                 "'refused'); end");
    EXPECT_FALSE(vendrix::DeletePM(2));
    for (const char* table : {"vendrixdaten", "vendrixdatenpos", "vendrixvorgang"})
        EXPECT_EQ(
            db->field(QStringLiteral("select count(*) from %1 where data_id = 2").arg(QLatin1String(table))),
            "1")
            << table;
    EXPECT_FALSE(responder.shown.empty());
}

TEST_P(VendrixLists, StatusCodesOfStagedRows) {
    struct Case {
        QVariant pm, status, ext, katalog, typ;
        int code;
    };
    // An invalid QVariant is bound as SQL NULL, which gives the last case a row with nothing but
    // its keys.
    const QVariant null;
    // Read as pm, status, extern, catalogue, type. With a gauge (pm 12), status 5 gives 1 for
    // extern 1 and 2 for extern 2, while status 1 gives 3 for extern 1 and 4 for extern 0. With pm
    // 0, catalogue and type together give 5, the catalogue alone 6, the type alone 7. A negative
    // pm, or nulls throughout, give 8.
    const Case cases[] = {
        {12, 5, 1, 0, 0, 1}, {12, 5, 2, 4, 3, 2}, {12, 1, 1, 0, 0, 3},
        {12, 1, 0, 0, 0, 4}, {0, 0, 0, 4, 3, 5},  {0, 5, 1, 4, 0, 6},
        {0, 0, 0, 0, 3, 7},  {-3, 5, 1, 0, 0, 8}, {null, null, null, null, null, 8},
    };
    // Each case gets its own data_id, 1 to 9, so the failure text "case n" names the position in
    // the table.
    int id = 0;
    for (const Case& c : cases) {
        ++id;
        db->exec("insert into vendrixdaten (data_id, pm_id, status_id, extern, pruefkatalog_id, pmtyp_id, "
                 "stationkey) "
                 "values (?, ?, ?, ?, ?, ?, 'desk-a')",
                 {id, c.pm, c.status, c.ext, c.katalog, c.typ});
        EXPECT_EQ(vendrix::outputstatus(id), c.code) << "case " << id;
    }
    EXPECT_EQ(vendrix::outputstatus(999), 8) << "a row that is not there reads as an empty one";
    db->exec("insert into vendrixdaten (data_id, pm_id, status_id, extern, stationkey) values (50, 7, 5, 1, "
             "'desk-b')");
    EXPECT_EQ(vendrix::outputstatus(50), 8) << "another desk's row is not this desk's";
}

TEST_P(VendrixLists, PopupsOfferTheirMasterRowsBehindABlankEntry) {
    // Two catalogues of import type 3 that differ in intern: only number 20, with intern '0', is
    // expected in the popup below.
    db->exec("insert into pruefkatalog (pruefkatalog_id, benennung1, intern, imptype_id) values "
             "(20, 'TRV Kat', '0', 3), (21, 'Eigener TRV', '1', 3)");
    // Names as the user's language sorts them, whatever the back-end's order.
    db->exec("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values (40, ?, 1), "
             "(41, 'abnahme', 1)",
             {QString::fromUtf8("Ölprüfstand")});
    // Filled twice: never twice the entries.
    for (int i = 0; i < 2; ++i) {
        vendrix::LoadKSTPopup();
        vendrix::LoadKatalogePopup(1);
        vendrix::LoadPMTypPopup();
    }
    // Sorting ignores case and puts Ö with O: "abnahme" comes before "Dreherei", and "Ölprüfstand"
    // stands between "Lager Süd" and "PMA". An order by bytes would put both behind the capital
    // letters A to Z.
    EXPECT_EQ(popupEntries(window->popupMenuKST),
              (QStringList{"=0", "abnahme=41", "Dreherei=2", QString::fromUtf8("Lager Süd=3"),
                           QString::fromUtf8("Ölprüfstand=40"), "PMA=1",
                           QString::fromUtf8("Qualitätssicherung=6")}))
        << "inactive cost centres stay out, issuing points are in";
    EXPECT_EQ(popupEntries(window->popupmenupruefkatalog),
              (QStringList{"=0", QString::fromUtf8("Bügel=5"), "Decabase Kat=3"}));
    EXPECT_EQ(popupEntries(window->popupMenuArtikelart),
              (QStringList{"=0", QString::fromUtf8("Bügelmessschraube=2"), "Lehrring=4", "Messschieber=1"}));
    vendrix::LoadKatalogePopup(3);
    EXPECT_EQ(popupEntries(window->popupmenupruefkatalog), (QStringList{"=0", "TRV Kat=20"}));
    // No catalogue has import type 7. The blank entry stays, and the entries of type 3 are gone,
    // so a fill replaces what was there.
    vendrix::LoadKatalogePopup(7);
    EXPECT_EQ(popupEntries(window->popupmenupruefkatalog), (QStringList{"=0"}));
    // The entry is chosen by its tag, not by its place in the list: id 3 shows "Lager Süd", id 0
    // the blank entry.
    vendrix::DisplayKSTPopup(3);
    EXPECT_EQ(window->popupMenuKST->text(), QString::fromUtf8("Lager Süd"));
    vendrix::DisplayKSTPopup(0);
    EXPECT_EQ(window->popupMenuKST->text(), "");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(VendrixLists, DetailListsShowTheSectionsOfTheImportFormat) {
    stage(1, "A", "K", 3);
    stage(2, "B", "K", 3);
    value(1, "Hersteller", "M1", "STAMMDATEN");
    value(1, "Messwert", " 12,50 ", "MESSDATEN");
    value(1, "Typ", "Schieber", "PMSTAMM");
    value(1, "Typ2", "x", "PMSTAMMM");
    value(1, "Temp", "20", "KALDATEN1");
    // Sections with a number behind their name, such as KALDATEN2_3 and MESSWERT_1, count to the
    // same group as the others of their kind.
    value(1, "Temp", "21", "KALDATEN2_3");
    value(1, "Ist", "4,2", "MESSWERT_1");
    value(1, "Fremd", "y", "ANDERES");
    // Another gauge's values and another desk's value for data_id 1: either would add a name to
    // the lists and break the comparison.
    value(2, "Hersteller", "M2", "STAMMDATEN");
    value(2, "Ist", "1", "MESSWERT_1");
    value(1, "Hersteller", "M9", "STAMMDATEN", "desk-b");
    struct Case {
        int type;
        QStringList master, measured;
    };
    // Type 1 splits STAMMDATEN from MESSDATEN. Type 2 takes PMSTAMM and PMSTAMMM as master data
    // and the KALDATEN and MESSWERT sections as measured. Type 3 shows all eight values in both
    // lists, "Fremd" from an unknown section among them; its empty third column is replaced by the
    // second in the loop.
    const Case cases[] = {
        {1, {"Hersteller"}, {"Messwert"}},
        {2, {"Typ", "Typ2"}, {"Temp", "Temp", "Ist"}},
        {3, {"Hersteller", "Messwert", "Typ", "Typ2", "Temp", "Temp", "Ist", "Fremd"}, {}},
    };
    // Sorted, because the order is not under test; repeated names are kept, so both "Temp" values
    // have to be there.
    auto names = [](const controls::ListBox* l) {
        QStringList out;
        for (int r = 0; r < l->listCount(); ++r)
            out << l->cell(r, 0);
        out.sort();
        return out;
    };
    for (const Case& c : cases) {
        // The loaders take the format from App and not from an argument, so it has to be set
        // before them.
        App.importfiletype = c.type;
        vendrix::LoadListboxDetails(1);
        vendrix::LoadListboxMessdaten(1);
        QStringList master = c.master, measured = c.type == 3 ? c.master : c.measured;
        master.sort();
        measured.sort();
        EXPECT_EQ(names(window->ListBox2), master) << c.type;
        EXPECT_EQ(names(window->ListBox3), measured) << c.type;
    }
    // Back to type 1, which leaves a single measured value, so that row 0 is known without
    // searching.
    App.importfiletype = 1;
    vendrix::LoadListboxMessdaten(1);
    EXPECT_EQ(row(window->ListBox3, 0, 3), (QStringList{"Messwert", " 12,50 ", "MESSDATEN"}))
        << "stored text as is";
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(VendrixLists, StagedResultsShowFixedPointNumbersMarksAndUnknownPositions) {
    const QString dot = numbers::decimalMark();
    // Expected numbers are written with a point and turned to the decimal mark in use, so the test
    // holds under any locale.
    auto n = [&](const char* s) { return QString::fromLatin1(s).replace('.', dot); };
    db->exec("insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart) values (70, ?, '-'), (71, "
             "'Sicht', 'X')",
             {QString::fromUtf8("Durchmesser Ø")});
    // Numbers are stored as whole hundred-thousandths: 50000 shows as .50000, -250000 as -2.50000
    // and 50 as .00050. The value 2147483648 is one more than a signed 32-bit integer holds and
    // has to come out as 21474.83648.
    db->exec(
        "insert into vendrixvorgang (data_id, pruefpos_id, sollwert, ot, ut, istwert, mark, stationkey) "
        "values "
        "(5, 70, 50000, -250000, 50, 2147483648, null, 'desk-a'), (5, 71, 0, 0, 0, 0, 'i.O.', 'desk-a'), "
        "(5, 0, 100000, 0, 0, 0, '', 'desk-a'), (5, 70, 1, 1, 1, 1, null, 'desk-b')");
    // The second pass shows that a load replaces the rows: appending would leave six instead of
    // three.
    for (int pass = 0; pass < 2; ++pass)
        vendrix::LoadListboxTransfers(5);
    controls::ListBox* l = window->ListBox4;
    ASSERT_EQ(l->listCount(), 3) << "a result without a known position is listed too";
    // Keyed by the name in cell 1, since no order is promised; the result with pruefpos_id 0 has
    // no name and lands under "".
    QMap<QString, QStringList> rows;
    for (int r = 0; r < 3; ++r)
        rows[l->cell(r, 1)] = row(l, r, 7);
    EXPECT_EQ(rows[QString::fromUtf8("Durchmesser Ø")],
              (QStringList{"5", QString::fromUtf8("Durchmesser Ø"), n(".50000"), n("-2.50000"), n(".00050"),
                           n("21474.83648"), ""}));
    // A position of kind X shows its kind in place of the nominal value and leaves the other
    // number cells empty, although zeros are stored.
    EXPECT_EQ(rows["Sicht"], (QStringList{"5", "Sicht", "X", "", "", "", "i.O."}));
    // Without a known position there is no kind either, and the stored numbers are shown, zeros as
    // .00000.
    EXPECT_EQ(rows[""], (QStringList{"5", "", n("1.00000"), n(".00000"), n(".00000"), n(".00000"), ""}));
    EXPECT_EQ(l->columnAlignment(3) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(l->heading(1), "Benennung");
}

TEST_P(VendrixLists, StagedResultsRoundStoredFractionsToTheLastDecimal) {
    const QString dot = numbers::decimalMark();
    struct Case {
        double stored;
        const char* shown;
    };
    // Halves round away from zero: 1234.5 becomes 1235 and shows .01235, -0.5 becomes -1 and shows
    // -.00001. 99999.99 rounds up to 100000, thus 1.00000, and -0.4 rounds to zero and loses its
    // sign.
    const Case cases[] = {
        {1234.5, ".01235"},          {-0.5, "-.00001"},   {-7, "-.00007"},
        {99999.99, "1.00000"},       {0.4, ".00000"},     {-0.4, ".00000"},
        {-123456789, "-1234.56789"}, {100000, "1.00000"},
    };
    int position = 0;
    for (const Case& c : cases)
        db->exec(
            "insert into vendrixvorgang (data_id, pruefpos_id, sollwert, ot, ut, istwert, stationkey) values "
            "(5, ?, ?, 0, 0, 0, 'desk-a')",
            {++position, c.stored});
    vendrix::LoadListboxTransfers(5);
    controls::ListBox* l = window->ListBox4;
    ASSERT_EQ(l->listCount(), position);
    QStringList shown, expected;
    for (int r = 0; r < l->listCount(); ++r)
        shown << l->cell(r, 2);
    for (const Case& c : cases)
        expected << QString::fromLatin1(c.shown).replace('.', dot);
    // Both sides are sorted because the row order is open. Sorting keeps duplicates, so the two
    // cases that show 1.00000 need two rows.
    shown.sort();
    expected.sort();
    EXPECT_EQ(shown, expected);
}

TEST_P(VendrixLists, DefaultValuesOfAGaugeWithTheirHiddenCells) {
    const QString dot = numbers::decimalMark();
    auto n = [&](const char* s) { return QString::fromLatin1(s).replace('.', dot); };
    db->exec(
        "insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart) values (70, 'Bohrung', '-'), "
        "(71, 'Sicht', 'X'), (72, 'Sonder', '')");
    // Gauge 1 has four positions, but 99 has no row in pruefpos_extern and drops out. The row of
    // artikel_id 2 must not appear at all.
    db->exec(
        "insert into vorgabewerte (artikel_id, pruefpos_id, einheiten_id, sollwert, ot, ut, mu, evaluation, "
        "ezone) values (1, 71, 8, 5, 5, 5, 5, 2, null), (1, 70, 8, 1234567, 50000, -250000, 50, 1, 3), "
        "(1, 72, 8, 0, 0, 0, 0, 0, 0), (1, 99, 8, 1, 1, 1, 1, 1, 1), (2, 70, 8, 1, 1, 1, 1, 1, 1)");
    // A row already in the list has to vanish with the load, or the count of three would be four.
    window->ListBox4->addRow(QStringList{"stale"});
    vendrix::loadvorgabewertelistbox(1);
    controls::ListBox* l = window->ListBox4;
    ASSERT_EQ(l->listCount(), 3) << "a position that is not external is not listed";
    // Grouped by kind, in the order of its text.
    EXPECT_EQ((QStringList{l->cell(0, 0), l->cell(1, 0), l->cell(2, 0)}), (QStringList{"", "-", "X"}));
    // Cells 2 to 4 hold the nominal value and the tolerances, 1234567 shown as 12.34567. The
    // uncertainty 50 comes in cell 10 as .00050, and ezone in the last cell.
    EXPECT_EQ(row(l, 1, 12), (QStringList{"-", "Bohrung", n("12.34567"), n(".50000"), n("-2.50000"),
                                          QString::fromUtf8("µm"), "8", "1", "70", "1", n(".00050"), "3"}));
    // Rows 0 and 2 have the kinds "" and "X". Numbers are stored for both, 5 in each field of
    // "Sicht", yet only the kind "-" shows them.
    for (int r : {0, 2}) {
        EXPECT_EQ(l->cell(r, 2), "") << "an attribute position has no numbers, whatever its kind";
        EXPECT_EQ(l->cell(r, 10), "") << r;
    }
    EXPECT_EQ(l->cell(2, 1), "Sicht");
    EXPECT_EQ(l->columnAlignment(2) & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(l->columnAlignment(5) & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    EXPECT_EQ(l->heading(1), "Beschreibung");
    EXPECT_EQ(l->heading(5), "Einheit");
    EXPECT_EQ(l->heading(6), "Mark") << "the seventh heading stays";
    // An id of 0 finds no default values: the list is emptied and nothing is said.
    vendrix::loadvorgabewertelistbox(0);
    EXPECT_EQ(l->listCount(), 0);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(VendrixLists, CertificateNamesAreRecordedWholeOnAllRowsOrOne) {
    stage(1, "A", "K", 3);
    stage(2, "B", "K", 0);
    stage(1, "A", "K", 3, 0, "desk-b");
    const QString name = QString::fromUtf8("Prüf schein O'Neil.pdf");
    const QString path = "/tmp/ks dir/" + name;
    // Writes name and path to every row of this desk, also to row 2, which has no catalogue.
    EXPECT_TRUE(vendrix::AddKSFilenameToAll(name, path));
    vendrix::LoadListboxMain();
    // Either own row may stand first; both carry the same name by now, so row 0 will do.
    EXPECT_EQ(window->ListBox1->cell(0, 3), name);
    EXPECT_EQ(db->field("select ksfilepfad from vendrixdaten where data_id = 2 and stationkey = 'desk-a'"),
              path);
    EXPECT_EQ(
        db->field("select count(*) from vendrixdaten where stationkey = 'desk-b' and kalib_schein is null"),
        "1");
    // One row: name and path as handed in; a row without catalogue is refused aloud.
    EXPECT_TRUE(vendrix::AddKSFilenameToItem(1, "eins.pdf", "/p/eins.pdf"));
    // Two refusals, one for catalogue id 0 and one for a data_id that does not exist. Each shows a
    // message, which makes the two counted below.
    EXPECT_FALSE(vendrix::AddKSFilenameToItem(2, "eins.pdf", "/p/eins.pdf"));
    EXPECT_FALSE(vendrix::AddKSFilenameToItem(77, "eins.pdf", "/p/eins.pdf"));
    EXPECT_EQ(db->field("select kalib_schein from vendrixdaten where data_id = 1 and stationkey = 'desk-a'"),
              "eins.pdf");
    EXPECT_EQ(db->field("select kalib_schein from vendrixdaten where data_id = 2"), name);
    // An ASSERT, because the next line reads shown[0] and must not run on an empty list.
    ASSERT_EQ(responder.shown.size(), 2u);
    EXPECT_TRUE(responder.shown[0].text.contains("Prüfkatalog"));
    // Called without arguments, it sets kalib_schein to an empty text on both own rows, while
    // ksfilepfad keeps its path.
    EXPECT_TRUE(vendrix::AddKSFilenameToOne());
    EXPECT_EQ(
        db->field("select count(*) from vendrixdaten where stationkey = 'desk-a' and kalib_schein = ''"),
        "2");
    EXPECT_EQ(db->field("select ksfilepfad from vendrixdaten where data_id = 1 and stationkey = 'desk-a'"),
              "/p/eins.pdf");
}

// ---- without a back-end ----------------------------------------------------

class VendrixListFills : public ::testing::Test {
  protected:
    void SetUp() override {
        db = std::make_unique<vtest::Database>(BackendKind::SqliteFile);
        ASSERT_EQ(db->connect(), 0);
    }
    void TearDown() override {
        // The interval is shared by all fills in the process, so the 0 some tests set is put back
        // to 5 here.
        vendrix::ControlFill::setTurnInterval(5);
        window.reset();
        db.reset();
    }
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
    std::unique_ptr<vtest::Database> db;
    std::unique_ptr<FakeWindow> window = std::make_unique<FakeWindow>();
};

TEST_F(VendrixListFills, ARebuildStartedWhileOneGivesWaySupersedesIt) {
    for (int i = 1; i <= 40; ++i)
        db->exec("insert into vendrixdaten (data_id, pmidentnr, stationkey) values (?, ?, 'desk-a')",
                 {i, QStringLiteral("P-%1").arg(i)});
    // With 0 the fill gives way as often as it can. The probe depends on that: its timer fires
    // only when control returns to the event loop during the load.
    vendrix::ControlFill::setTurnInterval(0);
    int seenIncomplete = 0;
    bool started = false;
    // A job's rebuild starts while the first one gives way; rows seen in
    // between are always whole.
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        // Column 4 holds the data_id, which every row has, so an empty cell there means a row seen
        // half filled.
        controls::ListBox* l = window->ListBox1;
        for (int r = 0; r < l->listCount(); ++r)
            if (l->cell(r, 4).isEmpty()) ++seenIncomplete;
        // The first turn comes while the first rebuild runs.
        if (!started) {
            // Set before the nested load, because that load gives way as well and the timer would
            // otherwise start one inside the other without end.
            started = true;
            vendrix::LoadListboxMain();
        }
    });
    probe.start(0);
    vendrix::LoadListboxMain();
    // Stopped before the checks, so that no further tick starts work after the outer load has
    // returned.
    probe.stop();
    EXPECT_TRUE(started);
    // The inner load finishes first. The outer one then has to drop the rows it still holds, or
    // the list would have more than 40.
    EXPECT_EQ(window->ListBox1->listCount(), 40) << "exactly the rows of the table, none twice";
    EXPECT_EQ(seenIncomplete, 0);
}

TEST_F(VendrixListFills, ADefaultValuesLoadStartedWhileOneGivesWaySupersedesIt) {
    db->exec("insert into einheiten (einheiten_id, benennung1) values (900, 'mm')");
    for (int i = 1; i <= 30; ++i) {
        // Every third position is of kind X, which makes 10 of them and 20 of kind "-" among the
        // 30.
        db->exec(
            "insert into pruefpos_extern (pruefpos_id, benennung1, pruefposart) values (?, ?, ?)",
            {900 + i, QStringLiteral("Pos %1").arg(i), i % 3 ? QStringLiteral("-") : QStringLiteral("X")});
        db->exec("insert into vorgabewerte (artikel_id, pruefpos_id, einheiten_id, sollwert, ot, ut, mu, "
                 "evaluation, "
                 "ezone) values (4, ?, 900, 1, 1, 1, 1, 1, 1)",
                 {900 + i});
    }
    vendrix::ControlFill::setTurnInterval(0);
    bool started = false;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (!started) {
            started = true;
            vendrix::loadvorgabewertelistbox(4);
        }
    });
    probe.start(0);
    vendrix::loadvorgabewertelistbox(4);
    probe.stop();
    EXPECT_TRUE(started);
    controls::ListBox* l = window->ListBox4;
    ASSERT_EQ(l->listCount(), 30) << "exactly the positions of the gauge, none twice";
    // Rows are ordered by kind and "-" sorts before "X", so the first 20 rows are "-" and the last
    // ten "X".
    for (int r = 0; r < 30; ++r)
        EXPECT_EQ(l->cell(r, 0), r < 20 ? "-" : "X") << r;
    EXPECT_EQ(l->heading(5), "Einheit");
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(VendrixListFills, NoWindowOrNoCursorIsToldAndEndsTheLoader) {
    // The fixture makes a window at the start, so it has to be taken away before the first loader
    // is called.
    window.reset();
    vendrix::LoadListboxMain();
    EXPECT_EQ(vtest::texts(responder),
              QStringList{"DEBUG Loadlistboxmessdaten: Sie haben versucht, auf ein Nil-Objekt zuzugreifen!"});
    window = std::make_unique<FakeWindow>();
    responder.shown.clear();
    // Without its table the query gives no cursor, which is the failure LoadListboxDetails has to
    // report.
    db->exec("drop table vendrixdatenpos");
    App.importfiletype = 1;
    vendrix::LoadListboxDetails(1);
    // Needs none of the dropped tables yet and loads silently. Only the call after einheiten is
    // dropped adds a message, hence exactly two texts at the end.
    vendrix::loadvorgabewertelistbox(1);
    db->exec("drop table einheiten");
    vendrix::loadvorgabewertelistbox(1);
    EXPECT_EQ(vtest::texts(responder),
              (QStringList{"Error LoadListboxDetails: Nil cursor", "LoadVorgabewerteListbox"}));
}

TEST_F(VendrixListFills, CheckAndOutputStatusCases) {
    struct Case {
        int pm, ext, state;
        bool sameCatalogue;
        const char* text;
        QColor colour;
        bool enabled;
    };
    const char* created =
        "Achtung! Prüfmittel nicht vorhanden. Prüfmittel wird beim Meßdatenimport neu angelegt.";
    // A pm of 0 decides alone; the 7 and 9 beside it have no effect. With pm 7 and ext 1, state 5
    // is green, or orange when the catalogues differ, while state 2 is refused and state 0 reads
    // as not there. With ext 0, state 1 is an error and state 0 means a new gauge. The controls
    // are enabled only in the black cases.
    const Case cases[] = {
        {0, 7, 9, true, created, QColor(0, 0, 0), true},
        {7, 1, 5, true, "Die Prüfergebnisse können korrekt importiert werden.", QColor(0, 128, 0), false},
        {7, 1, 5, false,
         "Die Prüfergebnisse können korrekt importiert werden. Achtung, die Prüfkatalogbezeichnung stimmt "
         "nicht "
         "überein.",
         QColor(255, 128, 0), false},
        {7, 1, 2, true, "Prüfmittel ist nicht auf Status EXTERN gesetzt.", QColor(128, 0, 0), false},
        {7, 1, 0, true, "Achtung! Prüfmittel nicht vorhanden oder die Ident-Nr ist fehlerhaft.",
         QColor(0, 0, 0), true},
        {7, 0, 1, true, "Fehler! Prüfmittel nur für interne Prüfung bestimmt.", QColor(128, 0, 0), false},
        {7, 0, 0, true, created, QColor(0, 0, 0), true},
    };
    FakeWindow& w = *window;
    // The third cell is the catalogue name of the staged row, which the status compares with the
    // popup's chosen entry.
    w.ListBox1->addRow(QStringList{"P", "K", "Decabase Kat"});
    w.ListBox1->setListIndex(0);
    w.popupmenupruefkatalog->addRow("", 0);
    w.popupmenupruefkatalog->addRow("Decabase Kat", 3);
    w.popupmenupruefkatalog->addRow("Andere", 4);
    QWidget* controls[] = {w.popupMenuKST, w.popupMenuArtikelart, w.popupmenupruefkatalog, w.EditField3,
                           w.LittleArrows1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Entry 1 has the same text as the row's third cell, entry 2 another; entry 0 is the blank
        // one.
        w.popupmenupruefkatalog->setListIndex(c.sameCatalogue ? 1 : 2);
        vendrix::checkandoutputstatus(c.pm, c.ext, c.state);
        EXPECT_EQ(w.StaticText13->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(w.StaticText13->palette().color(QPalette::WindowText), c.colour);
        for (QWidget* x : controls)
            EXPECT_EQ(x->isEnabled(), c.enabled);
    }
    // viii: any other flag leaves the text and disables the five.
    vendrix::checkandoutputstatus(0, 0, 0);
    vendrix::checkandoutputstatus(7, 2, 5);
    EXPECT_EQ(w.StaticText13->text(), QString::fromUtf8(created));
    for (QWidget* x : controls)
        EXPECT_FALSE(x->isEnabled());
}

// ---- certificate copies ------------------------------------------------------

class VendrixCertificateCopies : public VendrixListFills {
  protected:
    QString write(const QString& folder, const QString& name, const QByteArray& content) {
        QDir().mkpath(folder);
        QFile f(folder + "/" + name);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        // The file is closed when f goes out of scope on return, so its content is written out
        // before the caller uses the path.
        return f.fileName();
    }
    QByteArray read(const QString& file) {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
};

TEST_F(VendrixCertificateCopies, FilesWithAnyNameArriveWithoutOverwritingAndFailuresAreTold) {
    const QString base = testenv::freshDir("kscopy");
    const QString src = base + "/quelle";
    // The folder ends in a slash, as the tests join file names to it directly.
    App.pref_kspath = base + "/KS/";
    const QStringList names{"Schein 1.pdf", QString::fromUtf8("Prüfschein Größe.pdf"), "O'Neil.ll"};
    for (const QString& n : names) {
        QString why;
        // Each file holds its own name as content, so a copy that arrived under the wrong name
        // would show.
        EXPECT_TRUE(vendrix::CopyKSFileItem(write(src, n, n.toUtf8()), &why)) << why.toStdString();
        EXPECT_EQ(read(App.pref_kspath + n), n.toUtf8())
            << "the folder is made, the file arrives under its name";
    }
    // Copied again: the same file counts as there.
    EXPECT_TRUE(vendrix::CopyKSFileItem(src + "/" + names[0]));
    EXPECT_TRUE(responder.shown.empty());

    struct Failure {
        QString source, folder;
        const char* said;
    };
    // A name already in the certificate folder, but with other content: that copy has to be
    // refused, unlike the repeated copy of the same file above.
    write(base + "/other", names[1], "different");
    const QString aFile = write(base, "KS-als-Datei", "x");
    // In order: the source does not exist, the folder's parent does not exist, a plain file stands
    // where the folder should be, a different file has the name, and the folder takes no files.
    const Failure failures[] = {
        {src + "/weg.pdf", App.pref_kspath, "konnte nicht gefunden"},
        {src + "/" + names[0], base + "/kein/eltern/KS/", "konnte nicht gefunden"},
        {src + "/" + names[0], aFile + "/", "kann nicht angelegt werden"},
        {base + "/other/" + names[1], App.pref_kspath, "nicht überschrieben"},
        // A folder no one may write into, root included.
        {src + "/" + names[0], "/proc/", "nicht in den Kalibrierscheinordner kopiert"},
    };
    for (const Failure& f : failures) {
        responder.shown.clear();
        App.pref_kspath = f.folder;
        QString why;
        EXPECT_FALSE(vendrix::CopyKSFileItem(f.source, &why)) << f.said;
        // One message per failure, with the same words handed back through why, so the caller need
        // not build its own.
        ASSERT_EQ(responder.shown.size(), 1u) << f.said;
        EXPECT_TRUE(responder.shown[0].text.contains(QString::fromUtf8(f.said)))
            << responder.shown[0].text.toStdString();
        EXPECT_EQ(why, responder.shown[0].text);
    }
    EXPECT_EQ(read(base + "/KS/" + names[1]), names[1].toUtf8()) << "nothing overwritten";
    // Only the last level of the folder is made; when its parents do not exist, none of them is
    // created.
    EXPECT_FALSE(QFileInfo::exists(base + "/kein"));

    // No folder set, or no file chosen: nothing to copy, nothing said.
    responder.shown.clear();
    App.pref_kspath.clear();
    // Returns true although nothing is copied: an unset folder or an empty source counts as
    // nothing to do, not as a failure.
    EXPECT_TRUE(vendrix::CopyKSFileItem(src + "/" + names[0]));
    App.pref_kspath = base + "/KS2/";
    EXPECT_TRUE(vendrix::CopyKSFileItem(QString()));
    // The folder is not made for an empty source either; the first real file below creates it.
    EXPECT_FALSE(QFileInfo::exists(base + "/KS2"));
    EXPECT_TRUE(vendrix::CopyKSFileItem(src + "/" + names[2]));
    EXPECT_TRUE(QFileInfo::exists(base + "/KS2/" + names[2]));
    EXPECT_TRUE(responder.shown.empty());
}

// A copy the disk would not hold, measured just before it, and one that
// fails midway (a size limit the system sets on the file): nothing of either
// is left in the folder, not even under a temporary name, and the reason
// names the file. Lifted, the same copy lands whole, its progress told part
// by part and at its end.
TEST_F(VendrixCertificateCopies, ACopyWithoutRoomOrThatFailsMidwayLeavesNothingInTheFolder) {
    const QString base = testenv::freshDir("kspart");
    App.pref_kspath = base + "/KS/";
    // Four parts of 1 MB and five bytes more, so the copy ends with a short part and reports five
    // times.
    QByteArray bytes(4 * 1024 * 1024 + 5, Qt::Uninitialized);
    // The i / 1021 term keeps the bytes from repeating every 256, so a part written twice or in
    // the wrong place would not compare equal.
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char((i * 13 + i / 1021) & 0xff);
    const QString source = write(base + "/lab", "Schein 4711.pdf", bytes);
    vendrix::stagedFromLabFile(base + "/lab/lab.dat");
    // Lists hidden files as well, which would reveal a temporary file. A folder that does not
    // exist gives an empty list.
    const auto inFolder = [&] {
        return QDir(App.pref_kspath).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    };

    // The file would fit into 10 MB, but only about 6 MB would stay free, and that is less than
    // the margin the copy demands.
    App.freeSpace = [](const QString&) { return qint64(10) * 1024 * 1024; };
    vendrix::PlacedCertificate placed = vendrix::placeCertificate(source);
    EXPECT_FALSE(placed.placed);
    EXPECT_EQ(placed.why, QString::fromUtf8("Der Kalibrierschein „Schein 4711.pdf“ (4 MB) hat im "
                                            "Kalibrierscheinordner „%1“ keinen Platz: dort sind nur 10 MB "
                                            "frei.")
                              .arg(QDir::toNativeSeparators(QDir(App.pref_kspath).absolutePath())));
    EXPECT_EQ(inFolder(), QStringList());
    // Takes the substitute measure away, so that the next failure comes from the writing and not
    // from the check before it.
    App.freeSpace = {};

    // Writes past 2.5 MB fail, as a full disk fails them.
    struct rlimit was {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write past the
    // limit return an error, which the copy can report.
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = was;
    // 5 * 512 * 1024 bytes are 2.5 MB. Only the soft limit is lowered, so it can be raised again
    // without special rights.
    limited.rlim_cur = 5 * 512 * 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    std::vector<qint64> parts;
    placed = vendrix::placeCertificate(source,
                                       [&](const QString&, qint64 done, qint64) { parts.push_back(done); });
    // The limit holds for every file the process writes, so it is lifted right after the copy and
    // before any check.
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);
    EXPECT_FALSE(placed.placed);
    EXPECT_TRUE(placed.why.startsWith(QString::fromUtf8(
        "Der Kalibrierschein konnte nicht in den Kalibrierscheinordner kopiert werden: Schein 4711.pdf (")))
        << placed.why.toStdString();
    EXPECT_EQ(inFolder(), QStringList());
    // Two parts went, the third failed; told as ended.
    const qint64 MB = 1024 * 1024;
    // The third part would reach 3 MB and crosses the limit. The last report still gives the full
    // size, so a progress display comes to its end.
    EXPECT_EQ(parts, (std::vector<qint64>{MB, 2 * MB, bytes.size()}));

    parts.clear();
    placed = vendrix::placeCertificate(source,
                                       [&](const QString&, qint64 done, qint64) { parts.push_back(done); });
    EXPECT_TRUE(placed.placed) << placed.why.toStdString();
    EXPECT_EQ(placed.name, "Schein 4711.pdf");
    EXPECT_EQ(inFolder(), QStringList{"Schein 4711.pdf"});
    // Compared inside EXPECT_TRUE, so that a failure does not print 4 MB of bytes twice.
    EXPECT_TRUE(read(App.pref_kspath + "Schein 4711.pdf") == bytes);
    EXPECT_EQ(parts, (std::vector<qint64>{MB, 2 * MB, 3 * MB, 4 * MB, bytes.size()}));
}

// The room a run's certificates take on the folder's disk, file by file in
// the order the rows stand: a file many rows name counts once, one already
// in the folder under its name and size not at all, and a disk the system
// cannot measure refuses none.
TEST_F(VendrixCertificateCopies, TheCertificatesOfARunTakeTheirRoomOnceInTheOrderOfTheRows) {
    const QString base = testenv::freshDir("ksroom");
    App.pref_kspath = base + "/KS/";
    const qint64 MB = 1024 * 1024;
    const QString a = write(base + "/lab", "a.pdf", QByteArray(4 * MB, 'a'));
    const QString b = write(base + "/lab", "b.pdf", QByteArray(4 * MB, 'b'));
    const QString c = write(base + "/lab", "c.pdf", QByteArray(1 * MB, 'c'));
    // Same name and size as the lab's b.pdf, so b takes no room in the cases below.
    write(App.pref_kspath, "b.pdf", QByteArray(4 * MB, 'b'));
    vendrix::stagedFromLabFile(base + "/lab/lab.dat");
    struct Case {
        const char* what;
        qint64 free;
        QStringList paths;
        QStringList refused;
    } cases[] = {
        {"all fit with the margin", 14 * MB, {a, a, b, c}, {}},
        {"the one too many", 13 * MB - 1, {a, c, b, a}, {c}},
        {"counted once however many rows name it", 12 * MB + 1, {a, a, a}, {}},
        {"already in the folder", 8 * MB, {b}, {}},
        {"not measurable", -1, {a, c}, {}},
    };
    for (const Case& k : cases) {
        // The lambda refers to k, so it must not be called after its round; the next round, or the
        // assignment after the loop, replaces it.
        App.freeSpace = [&k](const QString&) { return k.free; };
        const QHash<QString, QString> refused = vendrix::certificatesWithoutRoom(k.paths);
        QStringList keys = refused.keys();
        // A QHash has no fixed order, so its keys are sorted before they are compared.
        keys.sort();
        EXPECT_EQ(keys, k.refused) << k.what;
    }
    App.freeSpace = [](const QString&) { return qint64(13) * 1024 * 1024 - 1; };
    // The sizes in the text are whole megabytes rounded down: one byte less than 13 MB reads as 12
    // MB. The 4 MB are those of a, which stands before c.
    EXPECT_EQ(vendrix::certificatesWithoutRoom({a, c}).value(c),
              QString::fromUtf8("Der Kalibrierschein „c.pdf“ (1 MB) hat im Kalibrierscheinordner „%1“ keinen "
                                "Platz: dort sind nur 12 MB frei, davon 4 MB für die Kalibrierscheine davor. "
                                "Schaffen Sie Platz und drücken Sie erneut „Prüfen“.")
                  .arg(QDir::toNativeSeparators(QDir(App.pref_kspath).absolutePath())));
}

TEST_F(VendrixCertificateCopies, TheDefaultFolderIsKSInTheDocuments) {
    vendrix::CreateDefaultKSFolder();
    EXPECT_TRUE(App.pref_kspath.endsWith("/KS/")) << App.pref_kspath.toStdString();
    // This holds only while the documents folder has no KS folder from elsewhere.
    EXPECT_FALSE(QFileInfo::exists(App.pref_kspath)) << "named, not made";
}

} // namespace
