// The "MetaSearch" window, offscreen.
#include "search/Window2.h"

#include "app/Application.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/GaugeList.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"
#include "search/ops/MetaSearch.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"

#include <QCoreApplication>
#include <QTest>
#include <QTreeView>

namespace {
QString u(const char* s) {
    return QString::fromUtf8(s);
}
// Deletions asked for with deleteLater() wait for an event loop, and these test bodies run none
// after a close. Delivering them here lets Window2::exists() and the next Window2::get() see the
// window as gone.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

TEST(Window2, TextsInBothLanguagesAndTheIdOrder) {
    // The language is set before get(), since the window's texts are checked as soon as it is
    // made.
    App.sprachversion = 1;
    Window2* w = Window2::get();
    EXPECT_EQ(w->windowTitle(), u("MetaSearch"));
    EXPECT_EQ(w->StaticText1->text(), u("Search for:"));
    EXPECT_EQ(w->CheckBox3->text(), u("Notes"));
    EXPECT_EQ(w->PushButton1->text(), u("Find"));
    EXPECT_EQ(w->PushButton2->text(), u("Abbrechen"));
    // The default button is the one Return presses from the edit field; the key click at the end
    // of this test relies on it.
    EXPECT_TRUE(w->PushButton2->isDefault());
    EXPECT_FALSE(w->PushButton1->isDefault());
    // The ids follow the order of the boxes, not of the numbers: with the third and fifth box
    // ticked the list is "8,6". With no box ticked it is empty.
    const struct {
        bool ticks[5];
        const char* ids;
    } cases[] = {
        {{true, true, true, true, true}, "1,5,8,4,6"}, {{true, false, false, true, false}, "1,4"},
        {{false, true, false, false, false}, "5"},     {{false, false, false, false, true}, "6"},
        {{false, false, true, false, true}, "8,6"},    {{false, false, false, false, false}, ""},
    };
    controls::CheckBox* boxes[] = {w->CheckBox1, w->CheckBox2, w->CheckBox3, w->CheckBox4, w->CheckBox5};
    for (const auto& c : cases) {
        // Each box is set in every round, the unticked ones too, so no tick of the round before
        // stays in the list.
        for (int i = 0; i < 5; ++i)
            boxes[i]->setValue(c.ticks[i]);
        EXPECT_EQ(w->idList(), u(c.ids));
    }
    // The English window has to be gone before the language changes, or the German texts below
    // would be checked on the old one.
    w->close();
    flushDeletes();
    App.sprachversion = 0;
    w = Window2::get();
    EXPECT_EQ(w->StaticText1->text(), u("Suchbegriff:"));
    EXPECT_EQ(w->CheckBox2->text(), u("Benennung1"));
    EXPECT_EQ(w->PushButton1->text(), u("Finden"));
    EXPECT_FALSE(w->CheckBox1->value());
    // Return presses "Abbrechen": closed, nothing searched.
    QTest::keyClick(w->EditField1, Qt::Key_Return);
    flushDeletes();
    EXPECT_FALSE(Window2::exists());
}

// A suite of its own, because googletest does not let plain TEST cases and fixture-based ones
// share a suite name.
class Window2Search : public testenv::AppDatabaseTest {};
TARVELO_ON_ALL_BACKENDS(Window2Search);

TEST_P(Window2Search, FindRunsTheGlobalSearchOnceAndCloses) {
    if (Window1::exists()) delete Window1::get();
    openDatabase(QStringLiteral("w2"));
    fixtures::addListGauges(*conn);
    App.findtype = 6;
    CreateMetasearchData();
    Window1* main = Window1::get();
    // A view of the tree chosen before the search.
    LoadHListbox();
    main->ListBox1->setListIndex(0);
    ASSERT_TRUE(controls::waitForAllJobs());
    // Makes sure a row really is chosen; otherwise the check for -1 after the search would pass
    // without the search having cleared anything.
    ASSERT_EQ(main->ListBox1->listIndex(), 0);
    // An earlier quick search, its term still in "Suchen:".
    main->DWSearchField1->setFocus();
    QTest::keyClicks(main->DWSearchField1, u("Gewinde"));
    QTest::keyClick(main->DWSearchField1, Qt::Key_Return);
    ASSERT_TRUE(controls::waitForAllJobs());
    ASSERT_EQ(main->DWSearchField1->text(), u("Gewinde"));
    // The window is opened directly here, so the test sets App.findtype itself. The next test goes
    // through the menu and leaves it alone.
    App.findtype = 6;
    Window2* w = Window2::get();
    w->EditField1->setText(u("A-10"));
    w->CheckBox1->setValue(true);
    w->PushButton1->click();
    // No wait for jobs follows: the rows are read right after the click, so the search has to be
    // complete when click() returns.
    flushDeletes();
    EXPECT_FALSE(Window2::exists());
    QStringList idents;
    for (int r = 0; r < main->ListeListBox1->listCount(); ++r)
        idents << main->ListeListBox1->cell(r, gaugelist::Ident);
    EXPECT_EQ(idents, (QStringList{u("A-100"), u("A-101"), u("A-102"), u("A-103")}));
    // The list is the search's, no view of the tree's: no row chosen, and the status line says so.
    EXPECT_EQ(main->ListBox1->listIndex(), -1);
    // The whole text is compared, so an added note on states, as the next test expects for some
    // views, would fail here.
    EXPECT_EQ(main->StatusText1->text(), u("MetaSearch „A-10“: 4 Prüfmittel gefunden"));
    // Nor does the quick search's term stand beside rows it did not find.
    EXPECT_EQ(main->DWSearchField1->text(), QString());
    delete Window1::get();
}

// The view chosen in the tree before the search still limits it to its
// states: the status line says which, in the language of the tree.
TEST_P(Window2Search, TheStatusLineNamesTheStatesTheSearchKept) {
    if (Window1::exists()) delete Window1::get();
    openDatabase(QStringLiteral("w2states"));
    fixtures::addListGauges(*conn);
    CreateMetasearchData();
    App.metasearchtab = true; // the index is there: the menu offers the search
    // The rows together show each gauge's state: A-100 is in use, A-101 locked, A-102 and A-103
    // checked out. "PM-Typ" keeps only those in use and so finds A-100 alone, while "Ident-Nr."
    // keeps three states and finds all four. "Kalibrierschein" limits nothing, so its status line
    // ends without a note.
    const struct {
        int language;
        const char* view; // the tree's row chosen before the search
        QStringList found;
        const char* status;
    } rows[] = {
        {0, "Gesperrt", {u("A-101")}, "MetaSearch „A-10“: 1 Prüfmittel gefunden (nur Status „Gesperrt“)"},
        {0,
         "Ident-Nr.",
         {u("A-100"), u("A-101"), u("A-102"), u("A-103")},
         "MetaSearch „A-10“: 4 Prüfmittel gefunden (nur Status „Im Gebrauch“, „Gesperrt“, „Ausgegeben“)"},
        {0, "PM-Typ", {u("A-100")}, "MetaSearch „A-10“: 1 Prüfmittel gefunden (nur Status „Im Gebrauch“)"},
        {0, "Ausgelagert", {}, "MetaSearch „A-10“: Keine Prüfmittel gefunden (nur Status „Ausgelagert“)"},
        {0,
         "Kalibrierschein",
         {u("A-100"), u("A-101"), u("A-102"), u("A-103")},
         "MetaSearch „A-10“: 4 Prüfmittel gefunden"},
        {1,
         "Checked out",
         {u("A-102"), u("A-103")},
         "MetaSearch \"A-10\": 2 gages found (only state \"Checked out\")"},
        {1,
         "Location",
         {u("A-100"), u("A-101"), u("A-102"), u("A-103")},
         "MetaSearch \"A-10\": 4 gages found (only states \"In use\", \"Locked\", \"Checked out\")"},
        {1, "Scaped", {}, "MetaSearch \"A-10\": No gages found (only state \"Scrapped\")"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.view);
        // Set before the window and its tree are made, because the view is looked up by its name
        // in this language.
        App.sprachversion = row.language;
        Window1* main = Window1::get();
        main->show();
        LoadHListbox();
        ASSERT_TRUE(controls::waitForAllJobs());
        // A click on the view's row, as the user chooses it.
        int at = -1;
        for (int r = 0; r < main->ListBox1->listCount(); ++r)
            if (main->ListBox1->RowName(r) == u(row.view)) at = r;
        // A name the tree does not hold leaves -1, and the test stops before using it as a row.
        ASSERT_GE(at, 0);
        QTreeView* tree = main->ListBox1->treeWidget();
        // visualRect() answers in the viewport's coordinates, so the click goes to the viewport
        // and not to the tree itself.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualRect(main->ListBox1->rowIndex(at)).center());
        ASSERT_TRUE(controls::waitForAllJobs());
        ASSERT_EQ(main->ListBox1->listIndex(), at);
        // Bearbeiten > Suchen, the term, "Ident-Nr." ticked, "Finden".
        main->Event_EnableMenuItems();
        QAction* find = Menu::get()->item(u("BearbeitenFinden"));
        ASSERT_TRUE(find && find->isEnabled());
        find->trigger();
        // Asked before get(), which would make the window itself and hide that the menu had opened
        // none.
        ASSERT_TRUE(Window2::exists());
        Window2* w = Window2::get();
        QTest::keyClicks(w->EditField1, u("A-10"));
        QTest::mouseClick(w->CheckBox1, Qt::LeftButton);
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        flushDeletes();
        ASSERT_TRUE(controls::waitForAllJobs());
        QStringList idents;
        for (int r = 0; r < main->ListeListBox1->listCount(); ++r)
            idents << main->ListeListBox1->cell(r, gaugelist::Ident);
        EXPECT_EQ(idents, row.found);
        EXPECT_EQ(main->StatusText1->text(), u(row.status));
        // The hint is the width the text needs; the longest line, with three states named, must
        // fit the label uncut.
        EXPECT_LE(main->StatusText1->sizeHint().width(), main->StatusText1->width()) << "whole in its place";
        // The next round needs a new main window, made in its own language and with no view
        // chosen.
        delete Window1::get();
    }
    // App outlives the test, so the language goes back to German for whichever test runs next.
    App.sprachversion = 0;
}
