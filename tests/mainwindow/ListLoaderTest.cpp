// The main gauge-list loader: every view on the three back-ends, the rows it
// writes, the window after a load and after a failure, overlapping loads.
#include "mainwindow/ListLoader.h"
#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/Schema.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The day handed to the loader in place of the real one, so the fixtures' due dates stay on the
// same side of every limit: A-102 at 2024-03-06 is tomorrow, C-303 at 2024-03-31 the last day of
// this month and C-304 at 2024-04-01 the first of the next.
const QDate kToday(2024, 3, 5); // a Tuesday

QDate fixedToday() {
    return kToday;
}

// Gives the event loop a turn after every row, however quick the rows are,
// and can run something at its first turn.
class TurnTakingLoad : public ClassLoadListboxMain {
  public:
    std::function<void()> atFirstTurn;

    TurnTakingLoad() : ClassLoadListboxMain(fixedToday) {}

  protected:
    void yieldTurn() override {
        if (atFirstTurn) {
            // The hook is moved out and cleared before it is called, because it may start another
            // load whose turns could lead back here. Moving alone leaves a std::function in an
            // unspecified state, so the null is set explicitly.
            auto f = std::move(atFirstTurn);
            atFirstTurn = nullptr;
            f();
        }
        QThread::msleep(6);
        ClassLoadListboxMain::yieldTurn();
    }
};

// Throws a plain C++ exception from the step that a load with findtype 0 reaches, to get to the
// handling of errors that no database reported.
class ThrowingLoad : public ClassLoadListboxMain {
  protected:
    void LoadListboxMain1(int, const QString&, int, const QString&) override {
        throw std::runtime_error("disk on fire");
    }
};

// Each test has its own database, App values and window. load() puts the choice of view into App
// and runs the loader to its end; the tests then read the list, the status line, App and the
// recorded dialogs.
class ListLoaderTest : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    void SetUp() override {
        if (Window1::exists()) delete Window1::get();
        App.reset();
        App.applyStartValues();
        App.connected = 0;
        App.pmapref = 1;
        db = std::make_unique<testenv::FixtureDatabase>(GetParam(), QStringLiteral("ll"));
        conn = db->conn;
        fixtures::addListGauges(*conn);
        w = Window1::get();
    }
    // Jobs may still use the window and the connection, so they are waited for first and the
    // database goes last.
    void TearDown() override {
        controls::waitForAllJobs(5000);
        Status0::closeIt();
        if (Window1::exists()) delete Window1::get();
        App.reset();
        db.reset();
    }

    // A timeout marks the test failed but only returns from here, since ASSERT leaves just the
    // function it stands in; the caller goes on to its own checks.
    void run(ClassLoadListboxMain* job) {
        job->Run();
        ASSERT_TRUE(controls::waitForAllJobs(20000));
    }
    // All three values are written each time, so the defaults clear what an earlier load left.
    // Other settings, such as sortby, due or the language, stay as the test set them.
    void load(int findtype, int pmtypid = 0, const QString& finditem = QString()) {
        App.findtype = findtype;
        App.pmtypid = pmtypid;
        App.finditem = finditem;
        run(new ClassLoadListboxMain(fixedToday));
    }
    // Idents in display order, so comparing the result checks the sorting as well as the
    // selection.
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, 1);
        return out;
    }
    int rowOf(const QString& ident) const { return idents().indexOf(ident); }
    QStringList messages() const {
        QStringList out;
        for (const auto& r : responder.shown)
            out << r.text;
        return out;
    }

    std::unique_ptr<testenv::FixtureDatabase> db;
    trvdb::Connection* conn = nullptr;
    Window1* w = nullptr;
    controls::RecordingResponder responder;
    controls::ScopedResponder scope{&responder};
};

// Fourteen idents in ascending order. The locked A-101 and the issued A-102 count as active; the B
// gauges, which are external, stored or scrapped, do not.
const QStringList kActive = {"A-100", "A-101", "A-102", "A-103", "C-300",  "C-301",  "C-302",
                             "C-303", "C-304", "C-305", "C-306", "PM-001", "PM-002", u("PM-ÄÖ")};

TEST_P(ListLoaderTest, EveryViewListsItsGauges) {
    // findtype picks the view. For findtype 7, option picks the period, and with option 0 due
    // moves the limit from today to the end of the month. C-305 tells the periods apart: it is
    // listed up to today and for this month, but not for today or this week, so its date lies
    // earlier in March.
    const struct {
        const char* name;
        int findtype, pmtypid;
        QString finditem;
        int option = 0, due = 0;
        bool withLocked = false;
        QStringList expected;
    } cases[] = {
        {"all active", 0, 0, "", 0, 0, false, kActive},
        {"all active ignores the search text", 0, 0, "A-10", 0, 0, false, kActive},
        {"type 2", 0, 2, "", 0, 0, false, {"A-102", "C-305", u("PM-ÄÖ")}},
        {"type 4", 0, 4, "", 0, 0, false, {"A-103", "PM-002"}},
        {"type that is gone", 0, 99, "", 0, 0, false, {}},
        {"ident contains", 1, 0, "10", 0, 0, false, {"A-100", "A-101", "A-102", "A-103"}},
        {"ident with underscore", 1, 0, "1_2", 0, 0, false, {"A-102"}},
        {"ident empty text", 1, 0, "", 0, 0, false, kActive},
        {"cost centre",
         2,
         0,
         "Dreherei",
         0,
         0,
         false,
         {"A-100", "A-101", "C-300", "C-301", "C-304", "C-306", "PM-001", "PM-002"}},
        {"cost centre umlaut", 2, 0, u("ät"), 0, 0, false, {"A-103", "C-302", "C-303", u("PM-ÄÖ")}},
        {"cost centre long name", 2, 0, "Halle", 0, 0, false, {}},
        {"issued at the issue point", 3, 0, "", 0, 0, false, {"A-102"}},
        {"locked", 4, 0, "", 0, 0, false, {"A-101"}},
        {"external", 5, 0, "", 0, 0, false, {"B-201"}},
        {"certificate", 6, 0, "KS", 0, 0, false, {"A-100", "A-101", "B-202"}},
        {"certificate apostrophe", 6, 0, "O'B", 0, 0, false, {"A-103"}},
        {"certificate wildcard", 6, 0, "KS_2", 0, 0, false, {"B-202"}},
        {"certificate empty text", 6, 0, "", 0, 0, false, {"A-100", "A-101", "A-102", "A-103", "B-202"}},
        // C-302's due date is the empty text an older version stored, PM-001's
        // and PM-ÄÖ's is NULL: neither has one, so no period lists them.
        {"due up to today", 7, 0, "", 0, 0, false, {"A-100", "C-305"}},
        {"due with locked", 7, 0, "", 0, 0, true, {"A-100", "A-101", "C-305"}},
        {"due up to month end",
         7,
         0,
         "",
         0,
         1,
         false,
         {"A-100", "A-102", "A-103", "C-303", "C-305", "C-306"}},
        {"due negative period", 7, 0, "", -1, 0, false, {"A-100", "C-305"}},
        {"today", 7, 0, "", 1, 0, false, {"A-100"}},
        {"tomorrow", 7, 0, "", 2, 0, false, {"A-102"}},
        {"this week", 7, 0, "", 3, 0, false, {"A-100", "A-102", "A-103"}},
        {"next week", 7, 0, "", 4, 0, false, {"C-306"}},
        {"this month", 7, 0, "", 5, 0, false, {"A-100", "A-102", "A-103", "C-303", "C-305", "C-306"}},
        {"next month", 7, 0, "", 6, 0, false, {"C-304"}},
        // Without a date test an empty or missing date is no bar.
        {"no date test",
         7,
         0,
         "",
         7,
         0,
         false,
         {"A-100", "A-102", "A-103", "C-302", "C-303", "C-304", "C-305", "C-306", "PM-001", u("PM-ÄÖ")}},
        {"stored", 8, 0, "", 0, 0, false, {"B-202"}},
        {"scrapped", 9, 0, "", 0, 0, false, {"B-200"}},
    };
    for (const auto& c : cases) {
        App.selecttypeoption = c.option;
        App.due = c.due;
        App.pref_viewinuseoption = c.withLocked;
        load(c.findtype, c.pmtypid, c.finditem);
        EXPECT_EQ(idents(), c.expected) << c.name;
        EXPECT_EQ(w->StatusText1->text(),
                  c.expected.isEmpty() ? u("Keine Prüfmittel gefunden")
                                       : QString::number(c.expected.size()) + u(" Prüfmittel gefunden"))
            << c.name;
        // The recorder is not cleared between cases: one unexpected dialog fails its own case and
        // all that follow, so look at the first failure.
        EXPECT_TRUE(messages().isEmpty()) << c.name;
        EXPECT_FALSE(Status0::isOpen()) << c.name;
    }
}

TEST_P(ListLoaderTest, RowsHoldTheLayoutAndMarkTheirState) {
    App.newmax = 3;
    load(0);
    // The id, ident and name come first, the rating stands in column 5 and the due date in column
    // 7. The rating is padded to three digits, so C-304's 000 is a rating of zero, while C-303's
    // empty cell means there is none.
    const struct {
        QString ident;
        QStringList cells;
        bool italic;
    } rows[] = {
        {"A-100", {"10", "A-100", "Messschieber", "Dreherei", "M1", "007", "", "2024-03-05", "12"}, false},
        {"A-101", {"11", "A-101", "Messschieber", "Dreherei", "M2", "042", "", "2024-03-05", "12"}, true},
        {"A-102",
         {"12", "A-102", u("Bügelmessschraube"), "PMA", u("Größ AG"), "100", "", "2024-03-06", "24"},
         false},
        {"C-303",
         {"22", "C-303", "Messschieber", u("Qualitätssicherung"), "M1", "", "", "2024-03-31", "12"},
         false},
        {"C-304", {"23", "C-304", "Messschieber", "Dreherei", "M1", "000", "", "2024-04-01", "12"}, false},
        {u("PM-ÄÖ"),
         {"3", u("PM-ÄÖ"), u("Bügelmessschraube"), u("Qualitätssicherung"), u("Größ AG"), "", "", "", "3"},
         false},
    };
    controls::ListBox* list = w->ListeListBox1;
    for (const auto& r : rows) {
        const int row = rowOf(r.ident);
        ASSERT_GE(row, 0) << r.ident;
        QStringList cells;
        for (int c = 0; c < 9; ++c)
            cells << list->cell(row, c);
        EXPECT_EQ(cells, r.cells);
        for (int c = 0; c < 9; ++c) {
            // Only the locked A-101 is italic, and only in columns 1 to 4; its id, rating, date
            // and the rest stay plain.
            EXPECT_EQ(list->cellItalic(row, c), r.italic && c >= 1 && c <= 4) << r.ident << " cell " << c;
            EXPECT_FALSE(list->cellBold(row, c)) << r.ident << " cell " << c;
        }
    }
    EXPECT_EQ(App.newmax, 26); // the largest id listed, raised from below

    // The scrapped view marks bold, never italic, and leaves App.newmax alone.
    App.newmax = 0;
    load(9);
    ASSERT_EQ(idents(), QStringList{"B-200"});
    for (int c = 1; c <= 4; ++c) {
        EXPECT_TRUE(list->cellBold(0, c));
        EXPECT_FALSE(list->cellItalic(0, c));
    }
    EXPECT_FALSE(list->cellBold(0, 0));
    EXPECT_EQ(App.newmax, 0);
}

TEST_P(ListLoaderTest, StatusLineSpeaksTheLanguage) {
    const struct {
        int language, findtype, pmtypid;
        QString text;
    } cases[] = {
        {0, 0, 4, u("2 Prüfmittel gefunden")},
        {1, 0, 4, "2 gages found"},
        {2, 0, 4, "2 gages found"},
        {0, 0, 99, u("Keine Prüfmittel gefunden")},
        {1, 0, 99, "No gages found"},
        {0, 4, 0, u("1 Prüfmittel gefunden")}, // one gauge: the wording stays plural
        {1, 4, 0, "1 gages found"},
    };
    for (const auto& c : cases) {
        App.sprachversion = c.language;
        load(c.findtype, c.pmtypid);
        EXPECT_EQ(w->StatusText1->text(), c.text) << c.language << "/" << c.findtype << "/" << c.pmtypid;
    }
}

// The stale values set first are the opposite of what is expected after the load, so those checks
// pass only if the load itself reset the controls and App.
TEST_P(ListLoaderTest, WindowAfterALoad) {
    // A gauge shown before the load, and a pending catalogue change.
    w->EditierenEditField1->setText("PM-OLD");
    w->EditFieldKalibschein->setText("old.pdf");
    w->StaticText18->setText("PM-OLD");
    w->CheckBoxIntern->setValue(false);
    w->PushButtonDelete->setEnabled(true);
    for (QAction* a : {w->Toolbar11->TBCheckout, w->Toolbar11->TBExtern, w->Toolbar11->TBAuslagern})
        a->setEnabled(true);
    w->PushButton4->setEnabled(true);
    App.katalogchanged = true;
    App.index = 77;
    App.statuspm = 2;

    // Type 99 has no gauges, so no row is selected afterwards; a selection would fill the fields
    // again and hide whether the load had emptied them.
    load(0, 99); // nothing found
    EXPECT_EQ(w->ListeListBox1->listIndex(), -1);
    EXPECT_EQ(App.index, 0);
    EXPECT_FALSE(App.katalogchanged);
    EXPECT_EQ(App.statuspm, 0);
    EXPECT_EQ(w->EditierenEditField1->text(), "");
    EXPECT_EQ(w->EditFieldKalibschein->text(), "");
    EXPECT_EQ(w->StaticText18->text(), ""); // the type view empties every tab's label
    EXPECT_TRUE(w->CheckBoxIntern->value());
    EXPECT_FALSE(w->PushButtonDelete->isEnabled());
    EXPECT_FALSE(w->PopupMenuKST->isEnabled());
    for (QAction* a : {w->Toolbar11->TBCheckout, w->Toolbar11->TBExtern, w->Toolbar11->TBAuslagern})
        EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(w->PushButton4->isEnabled());
    EXPECT_FALSE(Status0::isOpen());

    // A view of the later ones keeps the labels of the values and expenses tabs.
    w->StaticText18->setText("PM-OLD");
    load(4);
    EXPECT_EQ(w->StaticText18->text(), "A-101"); // shown again by the selection
    w->ListeListBox1->setListIndex(-1);
    w->StaticText18->setText("PM-OLD");
    load(2, 0, "nothing like this");
    EXPECT_EQ(w->StaticText18->text(), "PM-OLD");

    // With rows, the first is selected and shown, whatever the order.
    load(0);
    EXPECT_EQ(w->ListeListBox1->listIndex(), 0);
    // App.index holds the gauge's id, 10 for A-100, not its row number 0.
    EXPECT_EQ(App.index, 10);
    EXPECT_TRUE(w->ListePopupMenu1->isEnabled());
}

TEST_P(ListLoaderTest, TheLoadsFirstGaugeShowsItsCharacteristics) {
    {
        // Both characteristics belong to gauge 10, the A-100 that a load of all active gauges
        // selects first. One has art and typ 0, the other has 1 in both, and each must land alone
        // in its own list. The block ends the guard before the load begins.
        trvdb::TransactionGuard g(*conn);
        ASSERT_TRUE(
            g.execute("insert into merkmale (merkmal_id, benennung1, art) values (1, ?, 0), (2, 'Farbe', 1)",
                      {u("Länge")}));
        ASSERT_TRUE(g.execute("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert)"
                              " values (10, 1, 0, 0, '150'), (10, 2, 1, 1, 'rot')"));
        ASSERT_TRUE(g.commit());
    }
    load(0);
    ASSERT_EQ(App.index, 10);
    ASSERT_EQ(w->ListBoxprop1->listCount(), 1);
    EXPECT_EQ(w->ListBoxprop1->cell(0, 2), "150");
    ASSERT_EQ(w->ListBoxprop2->listCount(), 1);
    EXPECT_EQ(w->ListBoxprop2->cell(0, 1), "Farbe");
}

TEST_P(ListLoaderTest, FailedQueryReportsAndResetsTheWindow) {
    ASSERT_TRUE(trvdb::executeAlone(*conn, "drop table status"));
    load(0); // all active: fills nothing
    w->EditierenEditField1->setText("PM-OLD");
    w->StaticText17->setText("PM-OLD");
    App.index = 10;
    App.katalogchanged = true;
    // Order and menu items start away from their defaults, so the reset after the failure can be
    // seen: sortby goes back to 0 and the check mark moves from rating to ident number.
    App.sortby = 4;
    w->sortbysortbyrating->setChecked(true);
    w->sortierennachidentnr->setChecked(false);
    w->menuviewmenupropertyview->setChecked(true);
    w->menuviewmenuhistoryview->setChecked(true);
    // The load above may have recorded a message of its own; the next check wants exactly one.
    responder.shown.clear();

    load(0, 2);
    // The number at the end tells which step failed: 3 for the type view here, 12 for the scrapped
    // view below.
    EXPECT_EQ(messages(), QStringList{"Keine Daten gefunden:LoadListboxMain3"});
    EXPECT_EQ(App.sortby, 0);
    EXPECT_TRUE(w->sortierennachidentnr->isChecked());
    EXPECT_FALSE(w->sortbysortbyrating->isChecked());
    EXPECT_TRUE(w->menuviewmenulistview->isChecked());
    EXPECT_FALSE(w->menuviewmenuhistoryview->isChecked());
    EXPECT_TRUE(w->menuviewmenupropertyview->isChecked()); // not one of the reset items
    // The list is empty, and the window no longer shows the gauge before it.
    EXPECT_EQ(w->ListeListBox1->listCount(), 0);
    EXPECT_EQ(w->StatusText1->text(), "Keine Daten gefunden:LoadListboxMain3");
    EXPECT_EQ(w->EditierenEditField1->text(), "");
    EXPECT_EQ(w->StaticText17->text(), "");
    EXPECT_EQ(App.index, 0);
    EXPECT_FALSE(App.katalogchanged);
    EXPECT_FALSE(Status0::isOpen());

    responder.shown.clear();
    w->menuviewmenupropertyview->setChecked(true);
    App.findtype = 9;
    run(new ClassLoadListboxMain(fixedToday));
    EXPECT_EQ(messages(), QStringList{"Keine Daten gefunden:LoadListboxMain12"});
    // The later views clear every view item but the list's.
    EXPECT_FALSE(w->menuviewmenupropertyview->isChecked());
    EXPECT_TRUE(w->menuviewmenulistview->isChecked());
}

TEST_P(ListLoaderTest, SortingNeverFiltersAndTheLoadKeepsTheChosenOrder) {
    App.sortby = 4;
    load(0);
    // Only the number is compared, because the order now follows the rating; a join that dropped
    // gauges without one would give fewer than 14.
    EXPECT_EQ(idents().size(), kActive.size()); // gauges without a calibration stay
    // Highest rating first: 100, 042, 007, 000, then the gauges without one.
    EXPECT_EQ(idents().mid(0, 4), (QStringList{"A-102", "A-101", "A-100", "C-304"}));

    App.sortby = 2;
    load(0, 2);
    EXPECT_EQ(idents(), (QStringList{"A-102", "C-305", u("PM-ÄÖ")})); // all Größ AG: ties keep order
    App.sortby = 3;
    load(2, 0, "e"); // Dreherei, Lager Süd, Alt-Werk, Qualitätssicherung: by cost centre
    QStringList centres;
    for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
        centres << w->ListeListBox1->cell(r, 3);
    QStringList expected = centres;
    // The expected order is computed from the rows themselves. QString compares by code unit, and
    // the first letters of the four centres, A, D, L and Q, already settle the order, so the
    // umlauts inside them never decide.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(centres, expected);
    EXPECT_EQ(App.sortby, 3);
}

TEST_P(ListLoaderTest, NewerLoadSupersedesTheOneStillRunning) {
    // The older load lists all active gauges and is overtaken at its first turn: the hook changes
    // App.findtype to 4 and starts a second loader while the first is still on the stack.
    auto* older = new TurnTakingLoad;
    older->atFirstTurn = [] {
        App.findtype = 4; // the newer load lists the locked gauges
        (new ClassLoadListboxMain(fixedToday))->Run();
    };
    App.findtype = 0;
    App.pmtypid = 0;
    run(older);
    // One row from the newer load and none of the fourteen: the older one must neither add rows
    // nor write its count or selection once it has been overtaken.
    EXPECT_EQ(idents(), QStringList{"A-101"});
    EXPECT_EQ(w->StatusText1->text(), u("1 Prüfmittel gefunden"));
    EXPECT_EQ(w->ListeListBox1->listIndex(), 0);
    EXPECT_EQ(App.index, 11);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(ListLoaderTest, WindowGetsTurnsDuringALoad) {
    auto* job = new TurnTakingLoad;
    bool ranDuringTheLoad = false;
    bool progressShown = false;
    App.findtype = 0;
    // Run() returns before the load is done, and the timer has to be set between that and the
    // wait; run() would leave no room for it.
    job->Run();
    const QObject thisTest; // the call goes with the test, fired or not
    // A zero timer fires at the next turn of the event loop. If the load held the loop to its end,
    // the call would come too late and find no job running.
    QTimer::singleShot(0, &thisTest, [&] {
        ranDuringTheLoad = controls::Job::runningCount() > 0;
        progressShown = Status0::isOpen() && Status0::get()->isVisible();
    });
    ASSERT_TRUE(controls::waitForAllJobs(20000));
    EXPECT_TRUE(ranDuringTheLoad);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(idents(), kActive);
    EXPECT_FALSE(Status0::isOpen());
}

TEST_P(ListLoaderTest, UnknownListModeKeepsTheListAndClosesTheProgressWindow) {
    load(4);
    load(10);
    EXPECT_EQ(idents(), QStringList{"A-101"});
    // The waiting text still stands because no view ran to replace it with a count.
    EXPECT_EQ(w->StatusText1->text(), "Fordere die Daten an. Bitte warten...");
    EXPECT_FALSE(Status0::isOpen());
    App.sprachversion = 1;
    load(-1);
    EXPECT_EQ(w->StatusText1->text(), "Fetching Data. Please wait...");
    // Language 2 gets no waiting text, so the English one from the load before stays, although the
    // line with the number found does have wording for 2.
    App.sprachversion = 2;
    load(-1);
    EXPECT_EQ(w->StatusText1->text(), "Fetching Data. Please wait..."); // left as it was
}

TEST_P(ListLoaderTest, OtherFailureIsReportedAndTheProgressWindowCloses) {
    App.findtype = 0;
    run(new ThrowingLoad);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "disk on fire");
    EXPECT_FALSE(Status0::isOpen());
}

// On a server a view of the gauges' own conditions reads the gauges first
// and finds each name by its key (or a small table once), even where the
// statistics of a large inventory over many cost centres make the server
// read the centres first and find their gauges by the centre's index. The
// rows stay those of every back-end (EveryViewListsItsGauges).
TEST_P(ListLoaderTest, OnAServerTheGaugesAreReadBeforeTheirNames) {
    // The column positions read below fit a server's explain; SQLite answers explain in another
    // form.
    if (GetParam() == trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "a server's plan";
    {
        trvdb::TransactionGuard g(*conn);
        trvdb::Params centres;
        QString marks;
        for (int k = 0; k < 40; ++k) {
            centres << 100 + k << QStringLiteral("Halle %1").arg(k) << 1;
            marks += k == 0 ? QStringLiteral("(?,?,?)") : QStringLiteral(",(?,?,?)");
        }
        ASSERT_TRUE(g.execute(
            QStringLiteral("insert into kostenstelle (kostenstelle_id, benennung1, status_id) values ") +
                marks,
            centres));
        // Twelve statements of 500 gauges, four bound values per row. The 6000 gauges spread
        // evenly over the forty centres, 150 to each, and a third of them have status 4.
        for (int first = 0; first < 6000; first += 500) {
            trvdb::Params rows;
            QString gauges;
            for (int i = first; i < first + 500; ++i) {
                // 7919 and 6007 share no divisor and i stays below 6007, so each ident is distinct
                // yet out of id order: i = 0, 1, 2 give Z-00000, Z-01912, Z-03824, and i = 4 gives
                // Z-01641.
                rows << 1000 + i << QStringLiteral("Z-%1").arg((i * 7919) % 6007, 5, 10, QLatin1Char('0'))
                     << 100 + i % 40 << (i % 3 == 0 ? 4 : 1);
                gauges += i == first ? QStringLiteral("(?,?,1,3,?,12,?,'2024-03-05')")
                                     : QStringLiteral(",(?,?,1,3,?,12,?,'2024-03-05')");
            }
            ASSERT_TRUE(g.execute(QStringLiteral("insert into artikel (artikel_id, ident_nr, artikelart_id, "
                                                 "hersteller_id, kostenstelle_id, intervall, status_id, "
                                                 "nextkal) values ") +
                                      gauges,
                                  rows));
        }
        ASSERT_TRUE(g.commit());
    }
    // The server chooses its plan from stored statistics, so they are refreshed after the mass
    // insert; otherwise the plans could rest on the small fixture tables.
    for (const char* table : {"artikel", "kostenstelle", "hersteller", "artikelart", "status"})
        ASSERT_TRUE(trvdb::executeAlone(*conn, QStringLiteral("analyze table ") + QLatin1String(table)));
    App.selecttypeoption = 0;
    App.due = 1;
    // 105 is one of the centres inserted above, Halle 5 with 150 gauges, so a view that looks for
    // this centre finds many.
    App.pmapref = 105;
    for (int view : {1, 3, 4, 6, 7, 8, 9, 10, 11, 12}) {
        SCOPED_TRACE(view);
        const listload::Statement s = listload::viewStatement(view, 1, QStringLiteral("Z-1"), kToday, true);
        trvdb::Cursor plan = conn->query(QStringLiteral("explain ") + s.sql, s.params);
        ASSERT_FALSE(plan.isNil()) << conn->lastError().message.toStdString();
        QStringList read;
        // One plan row per table, in the order the server reads them; each entry kept is the
        // table, the access type and what the key is compared with.
        for (; !plan.eof(); plan.moveNext())
            // A table of one row (found by a constant key) is read before any.
            if (plan.text(4) != QLatin1String("const") && plan.text(4) != QLatin1String("system"))
                read << QStringList{plan.text(3), plan.text(4), plan.text(8)}.join(' ');
        plan.close();
        conn->endIdleReads();
        ASSERT_FALSE(read.isEmpty());
        // Read by their own conditions (or a centre's gauges by its constant
        // key), not centre after centre.
        EXPECT_TRUE(read.first().startsWith(QLatin1String("artikel "))) << read.join(',').toStdString();
        // An entry "artikel ref const" passes, since a constant key finds the gauges. "artikel
        // ref" followed by a column of another table fails, because the gauges would then be
        // fetched anew for each row of that table. A scan or a range over artikel passes as well.
        EXPECT_TRUE(!read.first().startsWith(QLatin1String("artikel ref ")) ||
                    read.first().endsWith(" const"))
            << read.join(',').toStdString();
    }
}

std::string backendName(const ::testing::TestParamInfo<trvdb::BackendKind>& info) {
    return testenv::kindName(info.param);
}

// Each test above runs once per back-end, and GetParam() carries the kind to SetUp().
INSTANTIATE_TEST_SUITE_P(AllBackends, ListLoaderTest,
                         ::testing::Values(trvdb::BackendKind::SqliteFile, trvdb::BackendKind::Odbc,
                                           trvdb::BackendKind::Mysql),
                         backendName);

} // namespace
