// The master-data, test-catalogue and external-data list loaders on the three
// back-ends.
#include "MasterDataTest.h"

#include "controls/Buttons.h"
#include "masterdata/ListLoaders.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"
#include "transactions/DlgExtern.h"
#include "transactions/MasterDataFills.h"

#include <algorithm>
#include <functional>

using namespace mdtest;

namespace {

// One row of the table that drives both the fill test and the dropped-table test. The loader and
// the controls are held as functions, so a window is fetched when a test calls them and not while
// the table is being built.
struct ListCase {
    const char* name;
    std::function<void()> load;
    std::function<controls::ListBox*()> list;
    std::function<controls::PushButton*()> addButton; // empty: the list has none
    int* counter;                                     // nullptr: the loader keeps none
    // The counter's expected value after loading; read only when counter is set.
    int counterAfter;
    bool sortedByName; // false: the rows stay in the query's order
    // Expected cells as texts, with the id in the first cell of the name-sorted lists. It must not
    // be empty and its rows must be equally wide, because the fill test takes the number of cells
    // to read from the first row.
    std::vector<QStringList> rows;
};

// Orders rows by id as a number and falls back to comparing the whole row, so the result does not
// depend on the incoming order. Works on its own copy; a row without a first cell would break the
// comparison.
std::vector<QStringList> sortedById(std::vector<QStringList> rows) {
    std::sort(rows.begin(), rows.end(), [](const QStringList& a, const QStringList& b) {
        return a[0].toInt() != b[0].toInt() ? a[0].toInt() < b[0].toInt() : a < b;
    });
    return rows;
}

// Picks cell k of each row, in row order; k must exist in all of them.
QStringList column(const std::vector<QStringList>& rows, int k) {
    QStringList texts;
    for (const QStringList& r : rows)
        texts << r[k];
    return texts;
}

// Builds the expected contents of ten lists from the fixture data. The dropped-table test pairs
// these cases with its messages by position, so a case added, removed or moved here needs the same
// change there.
std::vector<ListCase> fixtureCases() {
    return {
        {"User",
         LoadUserListbox,
         [] { return WindowPref::get()->UserListBox1; },
         [] { return WindowPref::get()->PushAddUser; },
         &App.newmaxuser,
         7,
         true,
         {{"2", "Anders", "", "2", "", ""},
          {"7", "Anders", "", "1", "", "2"},
          {"4", "Baum", "", "20", "", ""},
          {"5", "Clausen", "", "", "", ""},
          {"6", "Dietz", "", "", "", ""},
          {"1", u("Müller"), "Werk 1", "1", "mueller@example.com", "5"},
          {"3", u("Zöllner"), "", "3", "zoellner@example.com", "7"}}},
        {"Hersteller",
         LoadHerstellerListbox,
         [] { return WindowPref::get()->HerstellerListBox1; },
         [] { return WindowPref::get()->PushAddHersteller; },
         &App.newmaxhersteller,
         9,
         true,
         {{"9", u("Größ AG"), "Lieferant", "1"},
          {"3", "M1", "", "1"},
          {"7", "M2", "", "1"},
          {"5", "M3", "", "2"}}},
        {"KST",
         LoadKSTListbox,
         [] { return WindowPref::get()->KSTListBox1; },
         [] { return WindowPref::get()->PushAddKst; },
         &App.newmaxkst,
         6,
         true,
         {{"4", "Alt-Werk", "", "geschlossen", "2", "9"},
          {"2", "Dreherei", "Halle 2", "", "1", "4"},
          {"3", u("Lager Süd"), "", "", "3", ""},
          {"1", "PMA", u("Prüfmittelausgabe"), "", "1", ""},
          {"6", u("Qualitätssicherung"), "", "", "1", "6"}}},
        {"PMTyp",
         LoadPMTypListbox,
         [] { return WindowPref::get()->PMTypListBox1; },
         [] { return WindowPref::get()->PushAddPMTyp; },
         &App.newmaxpmtyp,
         4,
         true,
         {{"2", u("Bügelmessschraube"), "", "24"},
          {"4", "Lehrring", "", "6"},
          {"1", "Messschieber", "Caliper", "12"}}},
        {"Pruefer",
         LoadPrueferListbox,
         [] { return WindowPref1::get()->PrueferListBox1; },
         [] { return WindowPref1::get()->PushAddPruefer; },
         &App.newmaxpruefer,
         4,
         true,
         {{"3", "Alt", "", "2", "1"},
          {"4", u("Bähr"), "", "1", "1"},
          {"2", "Extern GmbH", "", "1", "0"},
          {"1", u("Prüfer Weiß"), "Labor", "1", "1"}}},
        // Evaluation 0/1/2 shows as S/NF/PF with the stored text beside it;
        // none reads as 0; 3 shows nothing. The external step 7 is left out.
        {"Testpos",
         LoadTestposListbox,
         [] { return WindowPref1::get()->TestposListBox1; },
         [] { return WindowPref1::get()->PushAddTestpos; },
         &App.newmaxtestpos,
         6,
         true,
         {{"2", "Bohrung", "-", "NF", "1"},
          {"4", "Ebenheit", "-", "S", ""},
          {"6", "Rundlauf", "-", "", ""},
          {"3", u("Sichtprüfung"), "X", "PF", "2"},
          {"1", "Zylinder", "-", "S", "0"}}},
        {"Katalog",
         LoadKatalogListbox,
         [] { return WindowKataloge::get()->ListBoxKatalog; },
         [] { return WindowKataloge::get()->PushAddKatalog; },
         &App.newmaxkatalog,
         2,
         true,
         {{"2", u("Bügel"), "", "1"}, {"1", u("Katalog Ä"), "eigener", "1"}}},
        // Position 12's step is gone: not listed, but its number is taken.
        {"KatalogPos",
         [] { LoadKatalogPosListbox(1); },
         [] { return WindowKataloge::get()->ListBoxKatalogpos; },
         {},
         &App.newmaxkatalogpos,
         12,
         true,
         {{"10", "Bohrung", "N", "2", "", ""}, {"2", "Zylinder", "J", "1", u("Hinweis ä"), "R1"}}},
        {"KatalogeExtern",
         [] { LoadListboxKatalogeExtern(1); },
         [] { return DlgExtern::get()->ListBoxKataloge; },
         {},
         nullptr,
         0,
         false,
         {{u("Bügel"), u("Bügel extern")}, {"Decabase Kat", "extern"}}},
        {"Transfers",
         LoadListboxTransfers,
         [] { return DlgExtern::get()->ListBoxVendrix; },
         {},
         nullptr,
         0,
         false,
         {{"101", "2024-01-10", "PM-002", "Vorgang war erfolgreich", "2", "12"},
          {"100", "2024-03-05", "PM-001", "Vorgang war erfolgreich", "1", "11"}}},
    };
}

// Adds nothing to the base fixture; it gives these parameterised tests a suite name of their own.
class ListLoaders : public MasterDataDb {};

TEST_P(ListLoaders, FillEveryCellKeepTheCounterAndEnableTheAddButton) {
    for (const ListCase& c : fixtureCases()) {
        SCOPED_TRACE(c.name);
        const int cells = int(c.rows.front().size());
        // Disabled beforehand, so that finding the button enabled later can only come from the
        // loader.
        if (c.addButton) c.addButton()->setEnabled(false);
        // A stale row that the load has to remove; if it stayed, the comparison with the expected
        // rows would fail.
        c.list()->addRow(QStringList{"left over"});
        c.load();
        // The second load shows that a repeated fill replaces the rows instead of appending them
        // again.
        c.load();
        const std::vector<QStringList> rows = rowsOf(c.list(), cells);
        if (c.sortedByName) {
            // Rows with the same name may come in either order.
            EXPECT_EQ(column(rows, 1), column(c.rows, 1));
            // The name column alone has proved the sorting; this compares the full rows regardless
            // of ties. Users 2 and 7 are both "Anders": either may come first on screen, but by id
            // the order is always 2, then 7.
            EXPECT_EQ(sortedById(rows), sortedById(c.rows));
        } else {
            // Here the order itself is part of the expectation: transfer 101 comes before 100.
            EXPECT_EQ(rows, c.rows);
        }
        // No row may be selected after a load.
        EXPECT_EQ(c.list()->listIndex(), -1);
        if (c.addButton) {
            EXPECT_TRUE(c.addButton()->isEnabled());
        }
        if (c.counter) {
            // The counter follows the highest id, not the last row shown: the user list ends with
            // id 3, yet 7 is expected.
            EXPECT_EQ(*c.counter, c.counterAfter);
        }
    }
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

TEST_P(ListLoaders, CountersRiseByNumberAndAreNeverLowered) {
    // "10" is above "9" as a number, not as a text.
    exec(QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id) values (?, ?, ?)"),
         {10, QStringLiteral("M10"), QStringLiteral("1")});
    // The fixture's highest id is 9. Compared as texts, "10" would sort below "9" and the counter
    // would stay at 9.
    LoadHerstellerListbox();
    EXPECT_EQ(App.newmaxhersteller, 10);
    // Deleting the highest row keeps its id taken for this run.
    exec(QStringLiteral("delete from hersteller where hersteller_id = ?"), {10});
    LoadHerstellerListbox();
    EXPECT_EQ(App.newmaxhersteller, 10);
    // The deleted row is gone from the list, which is back to the four fixture rows, while the
    // counter still says 10.
    EXPECT_EQ(WindowPref::get()->HerstellerListBox1->listCount(), 4);

    // Far above the highest stored id, 6, so a loader that simply assigned the maximum would be
    // caught.
    App.newmaxkst = 20;
    LoadKSTListbox();
    EXPECT_EQ(App.newmaxkst, 20);

    // The catalogue's change handler resets the position counter first; a
    // catalogue without positions then leaves it at 0.
    App.newmaxkatalogpos = 0;
    LoadKatalogPosListbox(2);
    EXPECT_EQ(App.newmaxkatalogpos, 0);
    EXPECT_EQ(WindowKataloge::get()->ListBoxKatalogpos->listCount(), 0);
}

// Another desk took the next id after this one's list load: the insert with
// the counter's next id is refused and reported, not stored twice.
TEST_P(ListLoaders, IdTakenByAnotherDeskIsReportedNotStored) {
    LoadHerstellerListbox();
    // After the load the counter is not below any stored id, so this id is still free until the
    // second connection takes it.
    const int next = App.newmaxhersteller + 1;
    auto otherDesk = db->backend->connect();
    ASSERT_TRUE(trvdb::executeAlone(
        *otherDesk,
        QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id) values (?, ?, ?)"),
        {next, QStringLiteral("Desk B"), QStringLiteral("1")}));
    otherDesk.reset();

    EXPECT_FALSE(App.SQLEXE(kind,
                            QStringLiteral("insert into hersteller (hersteller_id, benennung1, status_id)"
                                           " values (?, ?, ?)"),
                            1, {next, QStringLiteral("Desk A"), QStringLiteral("1")}));
    // Must stop the test on failure, because the next line reads the first entry.
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
    // A fresh connection reads what is really stored, independent of the one that had its insert
    // refused.
    auto check = db->backend->connect();
    EXPECT_EQ(check->query(QStringLiteral("select count(*) from hersteller where hersteller_id = ?"), {next})
                  .integer(1),
              1);
}

TEST_P(ListLoaders, PositionListClearsTheStepFields) {
    WindowKataloge* w = WindowKataloge::get();
    w->PopupMenuPruefPos->deleteAllRows();
    // Row 0 is a blank entry and row 1 a real step. Selecting row 1 gives the load something to
    // undo.
    w->PopupMenuPruefPos->addRow(QString());
    w->PopupMenuPruefPos->addRow(QStringLiteral("Zylinder"), 1.0);
    w->PopupMenuPruefPos->setListIndex(1);
    w->StaticKatalogPos->setText(QStringLiteral("10"));
    w->EditFieldHints->setPlainText(QStringLiteral("alt"));
    LoadKatalogPosListbox(1);
    EXPECT_EQ(w->StaticKatalogPos->text(), "");
    EXPECT_EQ(w->EditFieldHints->toPlainText(), "");
    // The selection goes back to the blank row 0, not to -1, which would mean no row at all.
    EXPECT_EQ(w->PopupMenuPruefPos->listIndex(), 0);
}

// This loader fills the same list box as LoadPrueferListbox, but with one row more and with a
// heading that depends on App.sprachversion: 1 gives "Name", 0 gives "Benennung".
TEST_P(ListLoaders, InspectorListWithIdAndNameOnly) {
    controls::ListBox* list = WindowPref1::get()->PrueferListBox1;
    App.sprachversion = 1;
    LoadListboxPrefPruefer();
    EXPECT_EQ(list->heading(1), "Name");
    // No condition: the guard inspector 0 is listed too.
    EXPECT_EQ(list->listCount(), 5);
    EXPECT_EQ(App.newmaxpruefer, 4);
    App.sprachversion = 0;
    // Loading again over the "Name" heading shows that it is written anew by each load.
    LoadListboxPrefPruefer();
    EXPECT_EQ(list->heading(1), "Benennung");
}

TEST_P(ListLoaders, ExternalCataloguesOfAnyImportType) {
    controls::ListBox* list = DlgExtern::get()->ListBoxKataloge;
    LoadListboxKatalogeExtern(2);
    EXPECT_EQ(rowsOf(list, 2), (std::vector<QStringList>{{"Prokal Kat", ""}}));
    LoadListboxKatalogeExtern(3);
    // A type without catalogues gives an empty list and, as the last check confirms, no message;
    // the message belongs to a query that cannot be opened.
    EXPECT_EQ(list->listCount(), 0);
    exec(QStringLiteral("update pruefkatalog set imptype_id = ? where pruefkatalog_id = ?"), {-1, 4});
    // -1 is matched like any other type and does not mean "all". Types 1 and 2 held three
    // catalogues before the update, so at least two others remain, yet just one is listed.
    LoadListboxKatalogeExtern(-1);
    EXPECT_EQ(list->listCount(), 1);
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(ListLoaders, NoCursorShowsTheMessageAndLeavesTheListEmpty) {
    // Opening a master-data window loads its lists: open them while the
    // tables are still there.
    WindowPref::get();
    WindowPref1::get();
    DlgExtern::get();
    WindowKataloge::get();
    for (const char* t : {"user", "hersteller", "kostenstelle", "artikelart", "pruefer", "pruefpos",
                          "pruefkatalog", "pruefkatalogpos", "vendrix"})
        dropTable(t);
    // The message texts are expected exactly as written here; several differ from the loader's
    // function name, such as LoadVendrixListbox for LoadListboxTransfers.
    const std::vector<std::pair<const char*, const char*>> messagesByCase{
        {"User", "LoadUserListbox"},
        {"Hersteller", "LoadHerstellerListbox"},
        {"KST", "LoadKSTListbox"},
        {"PMTyp", "LoadPMListbox"},
        {"Pruefer", "LoadPrueferListbox"},
        {"Testpos", "LoadTestposListbox"},
        {"Katalog", "LoadKatalogListbox"},
        {"KatalogPos", "LoadKatalogposListbox"},
        {"KatalogeExtern", "LoadListboxKatalogeExtern"},
        {"Transfers", "LoadVendrixListbox"},
    };
    const std::vector<ListCase> cases = fixtureCases();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ListCase& c = cases[i];
        SCOPED_TRACE(c.name);
        // Guards the pairing by position: if the two tables drift apart, the test stops here
        // instead of checking a list against another one's message.
        ASSERT_STREQ(messagesByCase[i].first, c.name);
        // Cleared for each case, so the comparison below proves that this load showed exactly one
        // message.
        responder.shown.clear();
        if (c.addButton) c.addButton()->setEnabled(false);
        // A known value other than 0, so both a reset and a recount would show.
        if (c.counter) *c.counter = 3;
        c.list()->addRow(QStringList{"left over"});
        c.load();
        // The stale row is gone even though no data could be read: a failed load leaves an empty
        // list, not the old contents.
        EXPECT_EQ(c.list()->listCount(), 0);
        if (c.addButton) {
            // The button is enabled on the failure path as well.
            EXPECT_TRUE(c.addButton()->isEnabled());
        }
        if (c.counter) {
            EXPECT_EQ(*c.counter, 3);
        }
        EXPECT_EQ(shownTexts(),
                  QStringList{QStringLiteral("Keine Daten gefunden:") + messagesByCase[i].second});
    }

    // The inspector heading is set only once the rows are in.
    controls::ListBox* inspectors = WindowPref1::get()->PrueferListBox1;
    // A marker neither language would produce, so a heading set too early would be noticed.
    inspectors->setHeading(1, QStringLiteral("-"));
    responder.shown.clear();
    LoadListboxPrefPruefer();
    EXPECT_EQ(inspectors->heading(1), "-");
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadListboxPrefPruefer"});
}

// Parameterised tests run only for the parameters they are instantiated with; this line supplies
// the back-ends.
TARVELO_ON_ALL_BACKENDS(ListLoaders);

} // namespace
