// The global searches into the main list, on every back-end.
#include "mainwindow/GlobalSearch.h"

#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/DWSearchField.h"
#include "mainwindow/GaugeEditTab.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QTest>
#include <QThread>
#include <QTimer>
#include <functional>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// A list load that runs something at its first turn.
class TurnTakingLoad : public ClassLoadListboxMain {
  public:
    // Runs at the load's first turn and then not again; left empty, the load behaves like its base
    // class.
    std::function<void()> atFirstTurn;

  protected:
    void yieldTurn() override {
        if (atFirstTurn) {
            // Moved out and cleared before the call, so that a turn taken while f runs finds
            // nothing left to start. The explicit nullptr is needed because a moved-from
            // std::function need not be empty.
            auto f = std::move(atFirstTurn);
            atFirstTurn = nullptr;
            f();
        }
        ClassLoadListboxMain::yieldTurn();
    }
};

} // namespace

// The list gauges (fixtures::addListGauges) with a few texts to find and an
// index built for them.
class GlobalSearch : public testenv::AppDatabaseTest {
  protected:
    // The order matters: a window left from an earlier test goes before the database is opened,
    // and the texts are written before the index is built from them. Notes go to gauges 10
    // (A-100), 14 (B-200) and 20 (C-301), the second designation to 16 (B-202).
    void SetUp() override {
        if (Window1::exists()) delete Window1::get();
        openDatabase(QStringLiteral("gs"));
        fixtures::addListGauges(*conn);
        exec(QStringLiteral("update artikel set notes = ? where artikel_id in (10, 14, 20)"),
             {u("Gewinde M8")});
        exec(QStringLiteral("update artikel set benennung2 = ?, benennung1 = ? where artikel_id = 16"),
             {u("Gewinde Süd"), u("Ring")});
        // "Edelstahl" at gauge 11 is there to be found by "Stahl": a value matches anywhere inside
        // it and without regard to case.
        exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values"
                            " (10, 1, 0, 0, ?), (11, 2, 0, 0, ?), (14, 1, 0, 0, ?), (20, 1, 0, 0, ?),"
                            " (12, 1, 0, 0, ?), (12, 2, 0, 0, ?)"),
             {u("Stahl"), u("Edelstahl"), u("Stahl"), u("Stahl"), u("Messing"), u("Größe 2")});
        // View 6 lists gauges of every state; a test that sets no view of its own, such as the
        // status line one, relies on it.
        App.findtype = 6;
        // The index holds copies of the gauges' texts, so a test that changes a gauge later has to
        // write its rows again before searching.
        CreateMetasearchData();
        w = Window1::get();
    }
    // Jobs are waited for first, since one still running could use the window that is deleted
    // below.
    void TearDown() override {
        controls::waitForAllJobs(5000);
        Status0::closeIt();
        if (Window1::exists()) delete Window1::get();
        AppDatabaseTest::TearDown();
    }
    // In list order, so comparing with an expected list checks the sorting and any duplicate row
    // as well as the hits.
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, gaugelist::Ident);
        return out;
    }
    // Gives -1 for a gauge that is not listed.
    int rowOf(const QString& ident) const { return idents().indexOf(ident); }

    // Window1's single instance, fetched in SetUp and deleted in TearDown through Window1 itself,
    // not through this pointer.
    Window1* w = nullptr;
};
TARVELO_ON_ALL_BACKENDS(GlobalSearch);

TEST_P(GlobalSearch, FindsByIndexTextViewTypeAndKinds) {
    const struct {
        const char* term;
        // Comma-separated metadata_id values in any order; empty sets no limit. "8" is the notes,
        // which leaves A-100 and B-200; "6,5" is the two designations, which leaves B-202 with its
        // "Gewinde Süd".
        const char* kinds;
        // A number that is no known view, such as 42, searches like view 6.
        int findtype;
        // Both 0 and -1 stand for every type.
        int type;
        QStringList idents;
    } cases[] = {
        // C-301 has the text but no interval; the scrapped B-200 shows only where scrapped gauges do.
        {"Gewinde", "", 6, 0, {"A-100", "B-200", "B-202"}},
        {"Gewinde", "", 0, 0, {"A-100"}},
        {"Gewinde", "", 1, 0, {"A-100"}},
        {"Gewinde", "", 9, 0, {"B-200"}},
        {"Gewinde", "", 8, 0, {"B-202"}},
        {"Gewinde", "", 42, 0, {"A-100", "B-200", "B-202"}},
        {"Gewinde", "8", 6, 0, {"A-100", "B-200"}},
        {"Gewinde", "6,5", 6, 0, {"B-202"}},
        {"Gewinde", "", 6, 4, {"B-202"}},
        {"Gewinde", "", 6, -1, {"A-100", "B-200", "B-202"}},
        // Every gauge without checks has "100" as its rating score (kind 15): never searched.
        {"100", "", 6, 0, {"A-100"}},
        {"100", "15,16", 6, 0, {}},
        {"Süd", "", 6, 0, {"B-200", "B-202"}},
        {"A-1_0", "1", 6, 0, {"A-100"}},
        {"O'Brien", "", 6, 0, {"A-103"}},
        {"zzz", "", 6, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " kinds " + c.kinds + " view " + std::to_string(c.findtype) +
                     " type " + std::to_string(c.type));
        // The search takes its view from App and not from an argument, so this has to be set
        // before the call.
        App.findtype = c.findtype;
        DCFMetaSearchGlobal(u(c.term), c.type, QString::fromLatin1(c.kinds));
        EXPECT_EQ(idents(), c.idents);
    }
    // Finding nothing is no error: the cases without hits must not bring up a message either.
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(GlobalSearch, FindsByCharacteristicValue) {
    const struct {
        const char* term;
        // Comma-separated merkmal_id values, empty for all. "1,3" finds "Stahl" at gauges 10 and
        // 14 but not the "Edelstahl" of gauge 11, which is under 2; gauge 20 has the value too,
        // but is C-301 and not listed.
        const char* merkmale;
        int findtype;
        int type;
        // An empty term matches any value. A-102 has two of them, "Messing" and "Größe 2", and
        // must still appear once.
        QStringList idents;
    } cases[] = {
        // Views 1 and 2 list every state here.
        {"Stahl", "", 1, 0, {"A-100", "A-101", "B-200"}},
        {"Stahl", "", 0, 0, {"A-100"}},
        {"Stahl", "", 4, 0, {"A-101"}},
        {"Stahl", "2", 6, 0, {"A-101"}},
        {"Stahl", "1,3", 6, 0, {"A-100", "B-200"}},
        {"Größe", "", 6, 2, {"A-102"}},
        {"", "", 3, 0, {"A-102"}},
        {"Kupfer", "", 6, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " merkmale " + c.merkmale + " view " + std::to_string(c.findtype));
        App.findtype = c.findtype;
        DCFMetaSearchGlobalPref(u(c.term), c.type, QString::fromLatin1(c.merkmale));
        EXPECT_EQ(idents(), c.idents);
    }
    EXPECT_TRUE(shownTexts().isEmpty());
}

// Every view's states, for both searches: a gauge of each state carries the
// text in its designation and in a characteristic value.
TEST_P(GlobalSearch, EveryViewSearchesItsOwnStates) {
    // Gauge 20 is C-301: it gets both texts too, so that its absence from the lists below shows
    // the missing interval at work and not a missing text.
    for (int id : {10, 11, 12, 14, 15, 16, 17, 18, 20}) {
        exec(QStringLiteral("update artikel set benennung1 = ? where artikel_id = ?"), {u("Lagerort"), id});
        exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert)"
                            " values (?, 4, 0, 0, ?)"),
             {id, u("Lagerort")});
    }
    // Without this the index would still hold the old designations, and the index search would not
    // find "Lagerort".
    CreateMetasearchData();
    // C-301 (in use, no interval) is never listed.
    const QStringList all = {"A-100", "A-101", "A-102", "B-200", "B-201", "B-202", "B-203", "B-204"};
    const QStringList active = {"A-100", "A-101", "A-102"};
    const struct {
        int findtype;
        // Two lists because the searches differ in views 1 and 2: there the index search keeps to
        // the three active gauges, while the characteristic search lists all eight.
        QStringList index, characteristic;
    } cases[] = {
        {0, {"A-100"}, {"A-100"}}, // PM-Typ: in use
        {1, active, all},          // Ident-Nr.
        {2, active, all},          // Kostenstelle
        {3, {"A-102"}, {"A-102"}}, // Ausgegeben
        {4, {"A-101"}, {"A-101"}}, // Gesperrt
        {5, {"B-201"}, {"B-201"}}, // Extern
        {6, all, all},             // Kalibrierschein
        {7, {"A-100"}, {"A-100"}}, // Fällig
        {8, {"B-202"}, {"B-202"}}, // Ausgelagert
        {9, {"B-200"}, {"B-200"}}, // Verschrottet
        {10, all, all},            // SmartSearch
        {11, all, all},            // a stored search
        {-1, all, all},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("view " + std::to_string(c.findtype));
        App.findtype = c.findtype;
        DCFMetaSearchGlobal(u("Lagerort"), 0, QString());
        EXPECT_EQ(idents(), c.index);
        DCFMetaSearchGlobalPref(u("Lagerort"), 0, QString());
        EXPECT_EQ(idents(), c.characteristic);
        // Neither search may leave another view behind, not even for the numbers that are no view
        // of the list.
        EXPECT_EQ(App.findtype, c.findtype);
    }
    EXPECT_TRUE(shownTexts().isEmpty());
}

TEST_P(GlobalSearch, HitRowsUseTheListLayout) {
    App.findtype = 6;
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    controls::ListBox* list = w->ListeListBox1;
    const int a100 = rowOf("A-100");
    ASSERT_GE(a100, 0);
    const QStringList expected = {"10",  "A-100", u("Messschieber"), "Dreherei", "M1",
                                  "007", "",      "2024-03-05",      "12"};
    for (int c = 0; c < expected.size(); ++c)
        EXPECT_EQ(list->cell(a100, c), expected[c]) << "cell " << c;
    // From cell 9 on: benennung1, benennung2, type, cost centre and manufacturer ids, ...
    EXPECT_EQ(list->cell(a100, gaugelist::SearchFields + 2), "1");
    // The notes, which SetUp wrote; they are the reason this row is a hit.
    EXPECT_EQ(list->cell(a100, gaugelist::SearchFields + 6), u("Gewinde M8"));
    EXPECT_EQ(list->cell(a100, gaugelist::SearchFields + 10), "1");
    EXPECT_EQ(list->cell(a100, gaugelist::SearchFields + 16), "KS-100.pdf");
    const int b202 = rowOf("B-202");
    EXPECT_EQ(list->cell(b202, gaugelist::SearchFields + 1), u("Gewinde Süd"));
    EXPECT_EQ(list->cell(b202, gaugelist::SearchFields + 11), u("Ausgelagert"));
    // Scrapped: the four visible cells in italics, the rest upright.
    const int b200 = rowOf("B-200");
    // Runs one cell past the nine list cells, so the first search field is checked too. Cells 1 to
    // 4 are expected in italics; 0 and 5 to 9 are not.
    for (int c = 0; c < 10; ++c) {
        const bool marked = c >= gaugelist::Ident && c <= gaugelist::Manufacturer;
        EXPECT_EQ(list->cellItalic(b200, c), marked) << "cell " << c;
        EXPECT_FALSE(list->cellItalic(a100, c)) << "cell " << c;
    }
}

TEST_P(GlobalSearch, StatusLineAndNoGaugeSelected) {
    const struct {
        int language;
        const char* term;
        const char* status;
    } cases[] = {
        {0, "Gewinde", "3 Prüfmittel gefunden"},
        {1, "Gewinde", "3 gages found"},
        {0, "zzz", "Keine Prüfmittel gefunden"},
        {1, "zzz", "No gages found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        App.sprachversion = c.language;
        // The state of a selected gauge, set again for every case: the search before has cleared
        // it, and without this the later cases would pass even if their search reset nothing.
        App.index = 10;
        App.statuspm = 1;
        App.katalogchanged = true;
        w->EditierenEditField1->setText("A-100");
        w->Toolbar11->TBCheckout->setEnabled(true);
        w->Toolbar11->TBExtern->setEnabled(true);
        DCFMetaSearchGlobal(u(c.term), 0, QString());
        EXPECT_EQ(w->StatusText1->text(), u(c.status));
        EXPECT_EQ(App.index, 0);
        EXPECT_EQ(App.statuspm, 0);
        EXPECT_FALSE(App.katalogchanged);
        EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
        EXPECT_FALSE(w->Toolbar11->TBCheckout->isEnabled());
        // The reset is not a general one: checking out needs a selected gauge and is switched off,
        // while this button keeps its state.
        EXPECT_TRUE(w->Toolbar11->TBExtern->isEnabled());
        EXPECT_EQ(w->ListeListBox1->listIndex(), -1);
    }
}

// The search lifts App.newmax to the highest artikel_id among its hits and does not lower it.
// "Stahl" lists gauges 10, 11 and 14, so 12 becomes 14 while 120 stays; gauge 20 has the value but
// is not listed and does not count.
TEST_P(GlobalSearch, CharacteristicSearchRaisesNewmax) {
    App.findtype = 6;
    App.newmax = 12;
    DCFMetaSearchGlobalPref(u("Stahl"), 0, QString());
    EXPECT_EQ(App.newmax, 14);
    App.newmax = 120;
    DCFMetaSearchGlobalPref(u("Stahl"), 0, QString());
    EXPECT_EQ(App.newmax, 120);
}

TEST_P(GlobalSearch, AFailedQueryEmptiesTheDisplayAndSaysSo) {
    App.findtype = 6;
    // Fills the list first, so that the empty list after the failure shows that the rows were
    // taken out.
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    App.index = 10;
    App.statuspm = 1;
    w->EditierenEditField1->setText("A-100");
    // With the table gone under its name, the next search fails on every back-end.
    exec(QStringLiteral("alter table metasearch rename to metasearch_alt"));
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Error NIL Cursor");
    EXPECT_EQ(responder.shown[0].text, "Error DCFLoadListboxMain: Nil cursor");
    EXPECT_EQ(w->ListeListBox1->listCount(), 0);
    EXPECT_EQ(w->StatusText1->text(), "Keine Daten gefunden:DCFMetaSearchGlobal");
    EXPECT_EQ(App.index, 0);
    EXPECT_EQ(App.statuspm, 0);
    EXPECT_TRUE(w->EditierenEditField1->text().isEmpty());
}

TEST_P(GlobalSearch, ASearchStartedDuringALoadOwnsTheList) {
    App.findtype = 0;
    auto* load = new TurnTakingLoad;
    // The search needs view 6 to find three gauges; view 0 is put back so that the interrupted
    // load goes on with the view it was started in.
    load->atFirstTurn = [] {
        App.findtype = 6;
        DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
        App.findtype = 0;
    };
    load->Run();
    // The overtaken load has to end before the list is looked at, since rows it added late would
    // show only then.
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_EQ(idents(), (QStringList{"A-100", "B-200", "B-202"}));
    EXPECT_EQ(w->StatusText1->text(), u("3 Prüfmittel gefunden"));
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(GlobalSearch, ALoadStartedDuringASearchOwnsTheList) {
    App.findtype = 7; // the due gauges in use or issued; the search lists A-100 alone
    // Started from the search's first turn, so the load is the newer one.
    QObject thisTest;
    // A zero timer fires when events are processed, which first happens inside the search.
    // thisTest is its context object, so the call is dropped if the test ends before it fires.
    QTimer::singleShot(0, &thisTest, [] { startMainListLoad(); });
    // Processes no events, so the load cannot start here; the timer is merely overdue by the time
    // the search takes its first turn.
    QThread::msleep(30);
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    const int n = w->ListeListBox1->listCount();
    // The search alone would leave one row, so more than one means the load's rows won.
    EXPECT_GT(n, 1);
    EXPECT_TRUE(idents().contains("C-305"));
    EXPECT_EQ(w->StatusText1->text(), QString::number(n) + u(" Prüfmittel gefunden"));
}

TEST_P(GlobalSearch, SavingAGaugeWhileTheFieldHoldsTextShowsTheSearchAgain) {
    App.findtype = 6;
    w->DWSearchField1->setText(u("Gewinde"));
    exec(QStringLiteral("update artikel set notes = ? where artikel_id = 12"), {u("Gewinde neu")});
    // Rewrites the index rows of gauge 12 alone; without it the new notes would not be found.
    CreateMetasearchDataItem(12);
    // With text in the field this repeats the search instead of listing the view, so A-102 joins
    // the three earlier hits.
    LoadListboxMainAfterSave(false);
    EXPECT_EQ(idents(), (QStringList{"A-100", "A-102", "B-200", "B-202"}));
    EXPECT_EQ(w->StatusText1->text(), u("4 Prüfmittel gefunden"));
}

// Typed into the search field: a backslash is a plain character on every
// back-end (the server's LIKE would take it as its escape), while "%" and "_"
// stay wildcards. No text here puts an umlaut where a backslash is looked
// for: the server's latin1 collation ranks "Ä" with the backslash.
TEST_P(GlobalSearch, BackslashInTheSearchFieldIsAPlainCharacter) {
    // Gauge 21 is the counterpart of 19: were the backslash an escape, "C:\temp" would be read as
    // "C:temp" and find C-302 instead of C-300. The characteristic values "D:\Mess" and "D:Mess"
    // form the same pair.
    const struct {
        int id;
        const char* notes;
    } notes[] = {{19, "C:\\temp\\x"}, {21, "C:temp"}, {22, "x\\y"}, {23, "Rabatt 50% a!b"}, {26, "50 Stück"}};
    for (const auto& n : notes)
        exec(QStringLiteral("update artikel set notes = ? where artikel_id = ?"), {u(n.notes), n.id});
    exec(QStringLiteral("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values"
                        " (19, 3, 0, 0, ?), (21, 3, 0, 0, ?)"),
         {u("D:\\Mess"), u("D:Mess")});
    CreateMetasearchData();
    App.connected = 0;
    App.dwsearchfieldmode = 0;
    App.findtype = 0;
    const struct {
        // A leading "@" searches the characteristic values instead of the index. "_" needs exactly
        // one character, so "C:_temp" passes over "C:temp"; "%" also matches nothing at all, so
        // "@D:%Mess" finds both values.
        const char* typed;
        QStringList idents;
    } cases[] = {
        {"C:\\temp", {"C-300"}},
        {"x\\y", {"C-303"}},
        {"p\\x", {"C-300"}},
        {"C:_temp", {"C-300"}},                // "_" stands for the backslash
        {"50%", {"C-304", "C-306", "PM-001"}}, // PM-001 is a "Messschieber 150"
        {"a!b", {"C-304"}},
        {"!", {"C-304"}},
        {"@D:\\Mess", {"C-300"}},
        {"@D:%Mess", {"C-300", "C-302"}},
    };
    DWSearchField* field = w->DWSearchField1;
    // A disabled field takes neither the focus nor the typed keys.
    field->setEnabled(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, u(c.typed));
        QTest::keyClick(field, Qt::Key_Return);
        EXPECT_EQ(idents(), c.idents);
    }
    EXPECT_TRUE(shownTexts().isEmpty());
}

// On a server the search rows are read in one pass before any gauge: the
// plan cannot become a look-up of the search rows per gauge, whatever the
// table's statistics say.
TEST_P(GlobalSearch, OnAServerTheSearchRowsAreReadOnceBeforeTheGauges) {
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a server's plan";
    for (const auto& [name, statement] :
         {std::pair{"index", globalsearch::indexQuery(u("Gewinde"), 0, QString(), 6, true)},
          std::pair{"characteristic",
                    globalsearch::characteristicQuery(u("Stahl"), 0, QString(), 6, true)}}) {
        SCOPED_TRACE(name);
        // Explains the very statement and parameters the search uses, so the plan checked is the
        // one that runs.
        trvdb::Cursor plan = conn->query(QStringLiteral("explain ") + statement.sql, statement.params);
        ASSERT_FALSE(plan.isNil()) << conn->lastError().message.toStdString();
        QStringList tables, kinds;
        for (; !plan.eof(); plan.moveNext()) {
            // Cursor columns count from 1: of the server's explain output, 2 is the select type
            // and 3 the table.
            kinds << plan.text(2);
            tables << plan.text(3);
        }
        plan.close();
        conn->endIdleReads();
        ASSERT_FALSE(tables.isEmpty());
        // The rows of a plan stand in the order the tables are read, and "<derivedN>" is the
        // result of a subquery: here the search rows, gathered before any gauge is looked at.
        EXPECT_TRUE(tables.first().startsWith(QStringLiteral("<derived"))) << tables.join(',').toStdString();
        // A lateral derived table would be filled anew for each outer row, the very look-up per
        // gauge that must not happen.
        EXPECT_FALSE(kinds.join(',').contains(QStringLiteral("LATERAL"))) << kinds.join(',').toStdString();
        EXPECT_EQ(tables.indexOf(QStringLiteral("artikel")), 1) << tables.join(',').toStdString();
    }
    // The order of reading must not change what is found.
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    EXPECT_EQ(idents(), (QStringList{"A-100", "B-200", "B-202"}));
}

// A search held past its bound (here by another desk's lock on the search
// rows) ends with words and an empty list, not with a list that looks whole.
TEST_P(GlobalSearch, ASearchPastItsBoundIsStoppedInWords) {
    if (GetParam() != trvdb::BackendKind::Mysql) GTEST_SKIP() << "a bound of the server's own";
    const int before = searchTimeLimit();
    // searchTimeLimit() hands out a reference to the limit in seconds, so this assignment changes
    // it for every later search until it is put back.
    searchTimeLimit() = 1;
    // A write lock held by a second connection makes even plain reads of the table wait, so the
    // search cannot finish within its second.
    ASSERT_TRUE(otherDesk().execute(QStringLiteral("lock tables metasearch write")))
        << otherDesk().lastError().message.toStdString();
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_TRUE(otherDesk().execute(QStringLiteral("unlock tables")));
    searchTimeLimit() = before;
    EXPECT_EQ(shownTexts(),
              QStringList{u("Die Suche dauert zu lange und wurde nach 1 Sekunde abgebrochen. Bitte "
                            "grenzen Sie den Suchbegriff ein.")});
    EXPECT_EQ(w->ListeListBox1->listCount(), 0);
    EXPECT_EQ(w->StatusText1->text(), "Suche nach 1 Sekunde abgebrochen");
    // With the lock gone and the old limit back, the same connection must search normally again.
    DCFMetaSearchGlobal(u("Gewinde"), 0, QString());
    EXPECT_EQ(idents(), (QStringList{"A-100", "B-200", "B-202"}));
}
