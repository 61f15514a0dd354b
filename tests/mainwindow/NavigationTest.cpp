// Finding gauges: the navigation tree's rows in both languages, the search
// field, the gauge-type filter, the sort menu, the tab change, the
// stored-search buttons and the status-line count, on the three back-ends.
#include "mainwindow/Navigation.h"
#include "../controls/Screenshots.h"
#include "app/Application.h"
#include "certificates/Status0.h"
#include "controls/JobTestHelper.h"
#include "controls/TestResponder.h"
#include "core/NewIds.h"
#include "mainwindow/HListbox.h"
#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/RefreshListbox.h"
#include "mainwindow/Window1.h"
#include "support/AppDatabase.h"
#include "support/Fixtures.h"
#include "support/OtherProgram.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QTest>
#include <QTreeView>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Turns a UTF-8 literal into a QString. Names such as "Fällig" and "PM-ÄÖ" and the SQL texts go
// through here, so the umlauts arrive whole on both sides of a comparison.
QString u(const char* s) {
    return QString::fromUtf8(s);
}

// The fourteen gauges that the unfiltered views list, written in the order in which a view sorted
// by ident returns them. Tests compare whole lists with it, so the order matters as much as the
// content; the ident with umlauts comes last, after "PM-002".
const QStringList kActive = {"A-100", "A-101", "A-102", "A-103", "C-300",  "C-301",  "C-302",
                             "C-303", "C-304", "C-305", "C-306", "PM-001", "PM-002", u("PM-ÄÖ")};

// One call of a search hook with the arguments it was given. The defaulted comparison goes member
// by member, which lets a test compare a whole vector of calls and so check their number, order
// and arguments at once.
struct Call {
    QString text;
    int type;
    QString ids;
    bool operator==(const Call&) const = default;
};

// Forwards to the program's connection and counts the gauge display's
// query, which the list's selection handler sends each time it runs.
class DisplayCounter : public trvdb::Connection {
  public:
    // Shares ownership of the wrapped connection, so that connection lives at least as long as the
    // counter does.
    explicit DisplayCounter(std::shared_ptr<trvdb::Connection> to) : to_(std::move(to)) {}
    // Atomic, because the connection may be used from a worker thread while the test thread resets
    // and reads the count.
    std::atomic<int> displays = 0;

    trvdb::BackendKind kind() const override { return to_->kind(); }
    const trvdb::BackendRules& rules() const override { return to_->rules(); }
    bool isOpen() const override { return to_->isOpen(); }
    trvdb::Cursor query(const QString& sql, const trvdb::Params& params = {}) override {
        note(sql);
        return to_->query(sql, params);
    }
    trvdb::Cursor tableList() override { return to_->tableList(); }
    bool servesAnyThread() const override { return to_->servesAnyThread(); }
    // The second way a query can be sent. It notes the text just as query() does, because a
    // display query sent by this way would otherwise go uncounted.
    trvdb::Cursor queryReporting(const QString& sql, const trvdb::Params& params, trvdb::DbError& error,
                                 const Filling& filling = {}) override {
        note(sql);
        return to_->queryReporting(sql, params, error, filling);
    }
    void close() override { to_->close(); }

  protected:
    // The three work steps reach the wrapped connection through executeOn, commitOn and
    // rollbackOn. They are forwarded without a note, since the display query only reads.
    bool executeWork(const QString& sql, const trvdb::Params& params) override {
        return executeOn(*to_, sql, params);
    }
    bool commitWork() override { return commitOn(*to_); }
    bool rollbackWork() override { return rollbackOn(*to_); }

  private:
    // Recognises the display query by three neighbouring columns of its select list. Whoever
    // changes those columns or their spacing in the query must change this text too; otherwise the
    // count stays 0 and the test that expects 1 fails.
    void note(const QString& sql) {
        if (sql.contains(QLatin1String("artikel.user_geaendert, artikel.score, artikel.nextkal_score")))
            ++displays;
    }
    std::shared_ptr<trvdb::Connection> to_;
};

// The parameter is the back-end, so each test body runs against a fresh fixture database of that
// kind. Tests drive the real window and read its widgets and the global App state; the two search
// hooks and the message boxes are replaced by recorders.
class NavigationTest : public ::testing::TestWithParam<trvdb::BackendKind> {
  protected:
    // Builds the state in a fixed order: the old window goes, App gets its start values and then
    // the values these tests rely on, the database is filled, and only then is the window created.
    // Tests still have to call openIn() to fill the popup and the tree.
    void SetUp() override {
        if (Window1::exists()) delete Window1::get();
        App.reset();
        App.applyStartValues();
        // 0 stands for an open database here; the tests that set 1 or -1 play a failed or absent
        // connection.
        App.connected = 0;
        App.pmapref = 1;
        App.due = 0;
        App.pref_viewinuseoption = false;
        // Gives the German tree its "Verschrottet" row. The English tree has "Scaped" whatever
        // this value is.
        App.pref_optionverschrottet = true;
        // Stored searches belong to one installation by this key. The rows inserted below with
        // "station-A" appear in the tree, the one with "station-B" does not.
        App.stationkey = QStringLiteral("station-A");
        db = std::make_unique<testenv::FixtureDatabase>(GetParam(), QStringLiteral("nav"));
        conn = db->conn;
        fixtures::addListGauges(*conn);
        // This stored search bears the name of the fixed row "Gesperrt" on purpose, so tests can
        // show that a node is known by its folder and not by its name alone.
        exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
             {1, u("station-A"), u("Gesperrt")});
        exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
             {2, u("station-A"), u("Meine Suche")});
        exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
             {3, u("station-B"), u("Fremd")});
        w = Window1::get();
        // Replaces the index search by a recorder. The lambda holds the fixture's address, which
        // stays valid because TearDown deletes the window before the fixture itself goes.
        w->indexSearch = [this](const QString& t, int type, const QString& ids) {
            indexCalls.push_back({t, type, ids});
        };
        w->characteristicSearch = [this](const QString& t, int type, const QString& ids) {
            characteristicCalls.push_back({t, type, ids});
        };
    }
    // Takes things down against the order of use: running jobs end first, then the windows close,
    // App is reset, and the database goes last, so that no job or window is left to use a closed
    // connection.
    void TearDown() override {
        controls::waitForAllJobs(5000);
        Status0::closeIt();
        if (Window1::exists()) delete Window1::get();
        App.reset();
        db.reset();
    }

    // Runs one statement outside a larger group and reports its text with the database's message
    // on failure. The assertion leaves only this helper; the calling test records a failure and
    // goes on.
    void exec(const char* sql, const trvdb::Params& params = {}) {
        trvdb::DbError error;
        ASSERT_TRUE(trvdb::executeAlone(*conn, u(sql), params, &error))
            << sql << ": " << error.message.toStdString();
    }
    // Returns the first column of the first row, as columns are numbered from 1. A query that
    // fails gives -1, so it can't be mistaken for a count of 0.
    int count(const char* sql) {
        trvdb::Cursor c = conn->query(u(sql));
        return c.isNil() ? -1 : c.integer(1);
    }
    // The window as the database open leaves it, in one language.
    void openIn(int language) {
        // 0 is German and 1 is English. The language is set before the loads because they take
        // their texts from it.
        App.sprachversion = language;
        LoadListePopupMenu1();
        LoadHListbox();
        // Has to follow LoadHListbox(), which rebuilds the tree and drops the stored searches in
        // it.
        DCFAddCustomMenuItems();
        wait();
        // Forgets boxes shown while loading, so a test that counts boxes counts only those it
        // caused itself.
        responder.shown.clear();
    }
    void wait() { ASSERT_TRUE(controls::waitForAllJobs(20000)); }
    // The row of a node, opening its folder first.
    int rowOf(const QString& name, const QString& parent = QString()) {
        // Looks a row up by name and parent together, which tells the fixed "Gesperrt" from the
        // stored search of that name. A closed folder's children have no row numbers, so the
        // folder is found by a recursive call and opened first. Opening a folder shifts the rows
        // below it, so a number found earlier may no longer fit. A missing row is reported and
        // gives -1.
        NavigationTree* t = w->ListBox1;
        if (!parent.isEmpty()) {
            const int folder = rowOf(parent);
            if (!t->expanded(folder)) t->setExpanded(folder, true);
        }
        for (int r = 0; r < t->listCount(); ++r)
            if (t->RowName(r) == name && t->RowParent(r) == parent) return r;
        ADD_FAILURE() << "no row " << name.toStdString();
        return -1;
    }
    // Selects a node as a click would and waits for the load it starts, so the list can be read on
    // return. Tests that need two selections in quick succession call setListIndex() themselves.
    void choose(const QString& name, const QString& parent = QString()) {
        w->ListBox1->setListIndex(rowOf(name, parent));
        wait();
    }
    // Column 1 holds the ident. The others used here are 2 for the type, 3 for the location, 4 for
    // the manufacturer and 5 for the rating.
    QStringList idents() const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, 1);
        return out;
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < w->ListeListBox1->listCount(); ++r)
            out << w->ListeListBox1->cell(r, c);
        return out;
    }
    // The marks are ordered so that the position matches App.sortby: 0 ident, 2 manufacturer, 3
    // location, 4 rating. Comparing the whole list also proves that no second mark is left on.
    QList<bool> sortMarks() const {
        return {w->sortierennachidentnr->isChecked(), w->sortierennachpmtyp->isChecked(),
                w->sortierennachsortbyhersteller->isChecked(), w->sortbysortbykst->isChecked(),
                w->sortbysortbyrating->isChecked()};
    }
    // Ordered like the tabs, so tab 3 goes with the history mark at position 3 and tab 5 with the
    // expenses mark at the end.
    QList<bool> viewMarks() const {
        return {w->menuviewmenulistview->isChecked(),     w->menuviewmenueditview->isChecked(),
                w->menuviewmenupropertyview->isChecked(), w->menuviewmenuhistoryview->isChecked(),
                w->menuviewmenuvaluesview->isChecked(),   w->menuviewmenuexpensesview->isChecked()};
    }
    // Lists the rows as shown from top to bottom. Children are included only while their folder is
    // open.
    QStringList treeRows() const {
        QStringList out;
        for (int r = 0; r < w->ListBox1->listCount(); ++r)
            out << w->ListBox1->RowName(r);
        return out;
    }

    std::unique_ptr<testenv::FixtureDatabase> db;
    // Borrowed from db and valid only until TearDown resets it.
    trvdb::Connection* conn = nullptr;
    Window1* w = nullptr;
    std::vector<Call> indexCalls;
    std::vector<Call> characteristicCalls;
    controls::RecordingResponder responder;
    // Declared after the responder it points to: members are destroyed in reverse order, so the
    // responder is uninstalled before it ceases to exist.
    controls::ScopedResponder scope{&responder};
};

// The active gauges that name a certificate file, and the stored-away one.
const QStringList kWithCertificate = {"A-100", "A-101", "A-102", "A-103", "B-202"};

const QList<bool> kIdentMarked{true, false, false, false, false};
const QList<bool> kListMarked{true, false, false, false, false, false};

enum class Status { Kept, Count };
// What a tree row does to the list. Kept leaves list and status line as they were, Listed loads
// the gauges named in the table line, and Stored runs a stored search, which finds nothing here.
enum class Listing { Kept, Listed, Stored };

// Selects each node of the table from the same disturbed starting state and checks the state it
// leaves: view number, period, search mode, enabled controls, tab, sort, list and status line.
TEST_P(NavigationTest, EveryTreeRowSetsItsViewInBothLanguages) {
    const QString kept = QStringLiteral("status before");
    // C-302's due date is the empty text an older version stored: not due.
    const QStringList due = {"A-100", "A-102", "A-103", "C-303", "C-304", "C-305", "C-306"};
    // Below, kind is the view number expected in both findtype and selecttype, period the
    // selecttypeoption, search whether the search field is enabled, mode the dwsearchfieldmode,
    // popup whether the type popup is enabled, and minus whether the delete button is.
    const struct {
        const char* german;
        const char* english;
        int parent; // 0 top level, 1 the due folder, 2 "SmartSearch"
        int kind, period;
        bool search;
        int mode;
        bool popup, minus;
        Listing listing;
        QStringList idents;
    } rows[] = {
        {"PM-Typ", "Gage-Type", 0, 0, 0, true, 0, true, false, Listing::Listed, kActive},
        // The search categories list their view for the empty text.
        {"Ident-Nr.", "Ident-No.", 0, 1, 0, true, 1, false, false, Listing::Listed, kActive},
        {"Kostenstelle", "Location", 0, 2, 0, true, 1, false, false, Listing::Listed, kActive},
        {"Ausgegeben", "Checked out", 0, 3, 0, false, 0, false, false, Listing::Listed, {"A-102"}},
        {"Gesperrt", "Locked", 0, 4, 0, false, 0, false, false, Listing::Listed, {"A-101"}},
        {"Extern", "External", 0, 5, 0, false, 0, false, false, Listing::Listed, {"B-201"}},
        {"Kalibrierschein", "Calibr. certificate", 0, 6, 0, true, 1, false, false, Listing::Listed,
         kWithCertificate},
        {"Fällig", "Due", 0, 7, 0, false, 0, false, false, Listing::Listed, due},
        {"Heute", "Today", 1, 7, 1, false, 0, false, false, Listing::Listed, {}},
        {"Morgen", "Tomorrow", 1, 7, 2, false, 0, false, false, Listing::Listed, {}},
        {"Diese Woche", "This Week", 1, 7, 3, false, 0, false, false, Listing::Listed, {}},
        {"Nächste Woche", "Next Week", 1, 7, 4, false, 0, false, false, Listing::Listed, {}},
        {"Diesen Monat", "This Month", 1, 7, 5, false, 0, false, false, Listing::Listed, {}},
        {"Nächsten Monat", "Next Month", 1, 7, 6, false, 0, false, false, Listing::Listed, {}},
        {"Ausgelagert", "Stored", 0, 8, 0, false, 0, false, false, Listing::Listed, {"B-202"}},
        {"Verschrottet", "Scaped", 0, 9, 0, false, 0, false, false, Listing::Listed, {"B-200"}},
        {"SmartSearch", "SmartSearch", 0, 10, 0, false, 0, false, false, Listing::Kept, {}},
        // A stored search is known by its folder, also under a fixed row's name.
        // Both sets hold no line, so their load lists no gauge.
        {"Gesperrt", "Gesperrt", 2, 11, 5, false, 0, false, true, Listing::Stored, {}},
        {"Meine Suche", "Meine Suche", 2, 11, 5, false, 0, false, true, Listing::Stored, {}},
    };
    for (int language : {0, 1}) {
        openIn(language);
        // Only the due folder changes its name with the language; "SmartSearch" is called the same
        // in both.
        const QString dueFolder = language == 0 ? u("Fällig") : u("Due");
        for (const auto& r : rows) {
            const QString name = u(language == 0 ? r.german : r.english);
            SCOPED_TRACE(name.toStdString() + " language " + std::to_string(language));
            // A state that every row must change or keep as its line says.
            App.sortby = 3;
            w->sortbysortbykst->setChecked(true);
            w->sortierennachidentnr->setChecked(false);
            w->TabPanel1->setValue(3);
            w->menuviewmenuhistoryview->setChecked(true);
            // Stale text that the selection has to clear, in the views that leave the field
            // disabled as well.
            w->DWSearchField1->setText(QStringLiteral("alt"));
            w->StatusText1->setText(kept);
            // Starts from 5 to show who writes it. "SmartSearch" sets it to 0, while a stored
            // search leaves it alone, which is why the two stored lines of the table expect 5.
            App.selecttypeoption = 5;
            App.customfinditem.clear();
            // Needed for the folder row that loads nothing: "SmartSearch" follows "Verschrottet",
            // so its list still has to show B-200 afterwards.
            const QStringList before = idents();

            // An empty parent means a top-level row to rowOf().
            const QString parent = r.parent == 1   ? dueFolder
                                   : r.parent == 2 ? QStringLiteral("SmartSearch")
                                                   : "";
            choose(name, parent);

            EXPECT_EQ(App.findtype, r.kind);
            EXPECT_EQ(App.selecttype, r.kind);
            EXPECT_EQ(App.selecttypeoption, r.period);
            EXPECT_EQ(App.dwsearchfieldmode, r.mode);
            EXPECT_EQ(w->DWSearchField1->isEnabled(), r.search);
            EXPECT_EQ(w->DWSearchField1->text(), "");
            EXPECT_EQ(w->ListePopupMenu1->isEnabled(), r.popup);
            EXPECT_EQ(w->BevelButton4->isEnabled(), r.minus);
            EXPECT_EQ(w->TabPanel1->value(), 0);
            EXPECT_EQ(App.sortby, 0);
            EXPECT_EQ(sortMarks(), kIdentMarked);
            EXPECT_EQ(viewMarks(), kListMarked);
            // Only a stored search writes its name here; after a fixed row the text stays empty as
            // it was set above.
            EXPECT_EQ(App.customfinditem, r.kind == 11 ? name : QString());
            if (r.listing == Listing::Listed) {
                EXPECT_EQ(idents(), r.idents);
                const QString found = language == 0 ? u(" Prüfmittel gefunden") : u(" gages found");
                const QString none = language == 0 ? u("Keine Prüfmittel gefunden") : u("No gages found");
                // An empty result has a sentence of its own instead of a zero: seven due gauges
                // give "7 Prüfmittel gefunden", none due today gives "Keine Prüfmittel gefunden".
                EXPECT_EQ(w->StatusText1->text(),
                          r.idents.isEmpty() ? none : QString::number(r.idents.size()) + found);
            } else if (r.listing == Listing::Stored) {
                EXPECT_TRUE(idents().isEmpty());
                EXPECT_EQ(w->StatusText1->text(),
                          language == 0 ? u("Keine Prüfmittel gefunden") : u("No gages found"));
            } else {
                EXPECT_EQ(idents(), before);
                EXPECT_EQ(w->StatusText1->text(), kept);
            }
        }
    }
    EXPECT_TRUE(responder.shown.empty());
}

TEST_P(NavigationTest, TheTreeHoldsTheFixedRowsAndThisInstallationsSearches) {
    // Set before openIn(), because the rows are decided when the tree is loaded.
    App.pref_optionverschrottet = false;
    openIn(0);
    EXPECT_EQ(treeRows(),
              (QStringList{"PM-Typ", "Ident-Nr.", "Kostenstelle", "Ausgegeben", "Gesperrt", "Extern",
                           "Kalibrierschein", u("Fällig"), "Ausgelagert", "SmartSearch"}));
    // Row 9 is "SmartSearch", the tenth and last row, so its children start at row 10. "Fremd" is
    // missing from them because it belongs to the other installation.
    w->ListBox1->setExpanded(9, true);
    EXPECT_EQ(treeRows().mid(10), (QStringList{"Gesperrt", "Meine Suche"}));
    // The English tree always lists the scrapped gauges; a rebuild drops the searches.
    App.sprachversion = 1;
    // Called without DCFAddCustomMenuItems() after it, so the new tree has the empty "SmartSearch"
    // folder only.
    LoadHListbox();
    EXPECT_EQ(treeRows(),
              (QStringList{"Gage-Type", "Ident-No.", "Location", "Checked out", "Locked", "External",
                           "Calibr. certificate", "Due", "Stored", "Scaped", "SmartSearch"}));
    // In this tree "Due" is row 7; its six periods take rows 8 to 13 and push "Stored" down.
    w->ListBox1->setExpanded(7, true);
    EXPECT_EQ(treeRows().mid(8, 6),
              (QStringList{"Today", "Tomorrow", "This Week", "Next Week", "This Month", "Next Month"}));

    // No cursor: the stop box, and the tree as it was.
    exec("drop table customfind");
    responder.shown.clear();
    // The due folder is still open here, so the comparison below also shows that the failed load
    // closes nothing.
    const QStringList rows = treeRows();
    DCFAddCustomMenuItems();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].title, "Error NIL Cursor");
    EXPECT_EQ(responder.shown[0].text, "Error DCFAddCustomMenuItems: Nil cursor");
    EXPECT_EQ(treeRows(), rows);
}

// The tree as the user sees it: every row in the list colour from the left
// edge (a child row's indentation too), and a stored search's whole name,
// wrapped where the tree is too narrow for it.
TEST_P(NavigationTest, TheTreeIsFilledWithTheListColourAndShowsWholeNames) {
    exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
         {4, u("station-A"), u("Messschieber der Dreherei fällig")});
    // The list colour is set before the tree is loaded and has to equal listColour below, which
    // the pixels are compared with.
    App.rgb_r = 200;
    App.rgb_g = 230;
    App.rgb_b = 170;
    const QColor listColour(200, 230, 170);
    // The window has to be visible for the layout, the keyboard focus and the grabbed picture to
    // be real.
    w->show();
    openIn(0);
    NavigationTree* tree = w->ListBox1;
    QTreeView* view = tree->treeWidget();
    // The user opens "SmartSearch" with the arrow key.
    const int folder = rowOf(u("SmartSearch"));
    view->setFocus();
    view->setCurrentIndex(tree->rowIndex(folder));
    wait();
    // The right arrow opens the current node of a QTreeView, so the folder opens by the view's own
    // handling and not by setExpanded().
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_TRUE(tree->expanded(folder));
    QApplication::processEvents();
    // Looked up only after the folder is open, since its children have no rows before that.
    const int longName = rowOf(u("Messschieber der Dreherei fällig"), u("SmartSearch"));
    const int shortName = rowOf(u("Meine Suche"), u("SmartSearch"));
    const int topLevel = rowOf(u("Extern"));
    // Takes the selection away, because its highlight would cover the list colour in the picture.
    tree->setListIndex(-1);
    QApplication::processEvents();
    // Grabs the viewport and not the whole widget, as visualRect() gives its rectangles in
    // viewport coordinates.
    const QImage shot = view->viewport()->grab().toImage();
    ctltest::saveShot(w->grab(QRect(0, 0, 200, 560)), QStringLiteral("navigation-tree.png"));

    const auto rect = [&](int r) { return view->visualRect(tree->rowIndex(r)); };
    for (int r : {longName, shortName, topLevel}) {
        SCOPED_TRACE(r);
        // Samples one pixel below the row's upper edge, over the text. The small x values lie at
        // the left edge, where a child row has its indentation; the last one lies at the right
        // edge.
        for (int x : {1, 10, 30, shot.width() - 2})
            EXPECT_EQ(shot.pixelColor(x, rect(r).top() + 1), listColour) << x;
    }
    // The height of one text line in the view's own font, so the check holds for whatever font the
    // platform picks. With a spacing of 16 the wrapped row has to be at least 32 high and the
    // others less than that.
    const int line = QFontMetrics(view->font()).lineSpacing();
    EXPECT_GE(rect(longName).height(), 2 * line);
    EXPECT_LT(rect(shortName).height(), 2 * line);
    EXPECT_LT(rect(topLevel).height(), 2 * line);
    // The name's second line is drawn: dark pixels below its first line.
    bool ink = false;
    // Starts below the first text line, so only ink of the second can count. The list colour has a
    // lightness of (230 + 170) / 2 = 200, well above the limit of 110, and can't pass for text.
    for (int y = rect(longName).top() + line + 1; y < rect(longName).bottom(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ink = ink || shot.pixelColor(x, y).lightness() < 110;
    EXPECT_TRUE(ink);
}

TEST_P(NavigationTest, WithoutADatabaseTheTreeOnlyResetsTheSort) {
    openIn(0);
    choose("Gesperrt");
    // From here on the program takes the database as not open. The tree selection then may touch
    // the sort state but not the view or the list.
    App.connected = 1;
    App.sortby = 2;
    w->sortierennachsortbyhersteller->setChecked(true);
    choose("Extern");
    EXPECT_EQ(App.sortby, 0);
    EXPECT_EQ(sortMarks(), kIdentMarked);
    // Still 4, the locked view chosen before; "Extern" would have set 5.
    EXPECT_EQ(App.findtype, 4);
    EXPECT_EQ(idents(), QStringList{"A-101"});
}

TEST_P(NavigationTest, TheTypeRowListsThePopupsTypeByItsTag) {
    // Two types of one name: each row lists its own gauges.
    exec("insert into artikelart (artikelart_id, benennung1, intervall) values (?,?,?)",
         {7, u("Lehrring"), 6});
    // Takes C-306 out of its old type and into the new one of the same name. Both statements run
    // before openIn(), which fills the popup from the database.
    exec("update artikel set artikelart_id = 7 where ident_nr = ?", {u("C-306")});
    openIn(0);
    for (int id : {4, 7}) {
        // The tag is the type's id. Choosing by text would not tell the two types of one name
        // apart.
        ASSERT_TRUE(w->ListePopupMenu1->setListIndexByTag(id));
        wait();
        // Leaves the type row first, so that selecting "PM-Typ" next is a real change of row and
        // loads again.
        choose("Gesperrt");
        choose("PM-Typ");
        EXPECT_EQ(App.pmtypid, id);
        EXPECT_EQ(App.pmtypselected, id);
        EXPECT_EQ(idents(), id == 4 ? (QStringList{"A-103", "PM-002"}) : QStringList{"C-306"});
    }
    // The all-types row keeps the type chosen last.
    w->ListePopupMenu1->setListIndex(0);
    wait();
    choose("PM-Typ");
    EXPECT_EQ(App.pmtypid, 0);
    // pmtypid says what the list shows, with 0 for all types. pmtypselected keeps the last real
    // type, 7 from the end of the loop.
    EXPECT_EQ(App.pmtypselected, 7);
    EXPECT_EQ(idents(), kActive);
}

TEST_P(NavigationTest, QuickSelectionsLeaveTheLaterView) {
    openIn(0);
    // No wait between the two selections: the first load may still be running when the second
    // starts, and its late result must not overwrite the later view.
    w->ListBox1->setListIndex(rowOf("PM-Typ"));
    w->ListBox1->setListIndex(rowOf("Extern"));
    wait();
    EXPECT_EQ(idents(), QStringList{"B-201"});
    EXPECT_EQ(w->StatusText1->text(), u("1 Prüfmittel gefunden"));
    // A stored search started after a load takes the list from it.
    w->ListBox1->setListIndex(rowOf("PM-Typ"));
    w->ListBox1->setListIndex(rowOf("Meine Suche", "SmartSearch"));
    wait();
    EXPECT_EQ(App.findtype, 11);
    // The stored search holds no condition and lists nothing, so the full list here would mean
    // that the type row's load came in after it.
    EXPECT_NE(idents(), kActive);
}

TEST_P(NavigationTest, TheSearchFieldFiltersTheCategoryInModeOne) {
    openIn(0);
    // The text is found anywhere in the column: "10" is in A-100 to A-103 but not in C-301 or
    // PM-001. "KS" also finds the stored-away B-202, because the certificate view includes it.
    for (const auto& [row, text, expected] :
         {std::tuple{"Ident-Nr.", "10", QStringList{"A-100", "A-101", "A-102", "A-103"}},
          std::tuple{"Kostenstelle", "Dreherei",
                     QStringList{"A-100", "A-101", "C-300", "C-301", "C-304", "C-306", "PM-001", "PM-002"}},
          std::tuple{"Kalibrierschein", "KS", QStringList{"A-100", "A-101", "B-202"}}}) {
        SCOPED_TRACE(row);
        choose(u(row));
        // Sort and type are set to values left by some other view. The search has to put both back
        // to 0, or it would filter by a type the user can't see.
        App.sortby = 1;
        App.pmtypid = 4;
        w->DWSearchField1->setText(u(text));
        emit w->DWSearchField1->returnPressed();
        wait();
        EXPECT_EQ(idents(), expected);
        EXPECT_EQ(App.findtype, App.selecttype);
        EXPECT_EQ(App.dwsearchfieldstring, u(text));
        EXPECT_EQ(App.finditem, u(text));
        EXPECT_EQ(App.sortby, 0);
        EXPECT_EQ(App.pmtypid, 0);
        EXPECT_EQ(w->DWSearchField1->text(), u(text));
    }
    // In mode 1 the text filters the category's own column, so the index search is not asked.
    EXPECT_TRUE(indexCalls.empty());
}

// Whatever an earlier view or search left in the list, a category lists its
// own view: after an emptied view, after a search that found nothing, and on
// Return in the emptied search field.
TEST_P(NavigationTest, ViewsListTheirGaugesAfterAnEmptyList) {
    w->indexSearch = nullptr; // the real index search; the index is empty
    openIn(0);
    const QString none = u("Keine Prüfmittel gefunden");
    const auto found = [](const QStringList& idents) {
        return QString::number(idents.size()) + u(" Prüfmittel gefunden");
    };
    DWSearchField* field = w->DWSearchField1;
    // Types through key events with the focus in the field, as a user does. The field is cleared
    // first, so type("") means Return in an empty field.
    const auto type = [&](const char* text) {
        field->setFocus();
        field->clear();
        QTest::keyClicks(field, u(text));
        QTest::keyClick(field, Qt::Key_Return);
        wait();
    };

    // The issued view emptied by a return, then "Ident-Nr.".
    choose("Ausgegeben");
    EXPECT_EQ(idents(), QStringList{"A-102"});
    // Gauge 12 is A-102, the only one issued. With its status changed the issued view is empty,
    // while the ident view still lists it.
    exec("update artikel set status_id = 1 where artikel_id = 12");
    RefreshListbox(3); // as the return transaction ends
    wait();
    EXPECT_EQ(w->StatusText1->text(), none);
    choose("Ident-Nr.");
    EXPECT_EQ(idents(), kActive);
    EXPECT_EQ(w->StatusText1->text(), found(kActive));
    ctltest::saveShot(w->grab(), QStringLiteral("ident-view-after-empty-%1.png").arg(int(GetParam())));

    // A search that found nothing, in both search modes.
    choose("PM-Typ");
    // The type row searches the index, the category rows filter their column. Either way an empty
    // result must not narrow the view chosen next.
    type("zzz");
    EXPECT_TRUE(idents().isEmpty());
    EXPECT_EQ(w->StatusText1->text(), none);
    choose("Kostenstelle");
    EXPECT_EQ(idents(), kActive);
    type("zzz");
    EXPECT_TRUE(idents().isEmpty());
    choose("Kalibrierschein");
    EXPECT_EQ(idents(), kWithCertificate);

    // Return in the emptied field brings the category's list back.
    choose("PM-Typ");
    type("zzz");
    EXPECT_TRUE(idents().isEmpty());
    type("");
    EXPECT_EQ(idents(), kActive);
    EXPECT_EQ(w->StatusText1->text(), found(kActive));
    choose("Ident-Nr.");
    type("zzz");
    EXPECT_TRUE(idents().isEmpty());
    // Blanks count as an empty text: the whole category comes back and App.finditem is empty, not
    // two blanks.
    type("  ");
    EXPECT_EQ(idents(), kActive);
    EXPECT_EQ(App.finditem, QString());

    // The refresh after a change repeats the search of the category shown,
    // not the one typed under another category.
    type("A-10");
    EXPECT_EQ(idents(), (QStringList{"A-100", "A-101", "A-102", "A-103"}));
    choose("Kostenstelle");
    // The argument is the number of the view shown, 2 for the location. If the text "A-10" from
    // the ident view were still in force, the list would hold four gauges or none instead of
    // fourteen.
    RefreshListbox(2);
    wait();
    EXPECT_EQ(idents(), kActive);
    EXPECT_TRUE(responder.shown.empty());
}

// The category searches take a typed backslash as itself on every back-end.
TEST_P(NavigationTest, ABackslashTypedIntoTheCategorySearchIsPlain) {
    // The doubled backslash is C++ notation, so the ident becomes C\306 with a single one.
    exec("update artikel set ident_nr = ? where artikel_id = 26", {u("C\\306")});
    exec("update artikel set kalib_schein = ? where artikel_id = 10", {u("Ordner\\KS-100.pdf")});
    // The counterpart without a backslash. Were the typed one read as an escape character, the
    // search for r\K would look for rK and find this gauge, A-101, instead of A-100.
    exec("update artikel set kalib_schein = ? where artikel_id = 11", {u("OrdnerKS-101.pdf")});
    openIn(0);
    // The underscore in "C_3" stands for any one character, so it matches both C-300 and C\306.
    // The latter comes last because the backslash sorts after the hyphen.
    const struct {
        const char* row;
        const char* typed;
        QStringList idents;
    } cases[] = {
        {"Ident-Nr.", "C\\3", {u("C\\306")}},
        {"Ident-Nr.", "C_3", {"C-300", "C-301", "C-302", "C-303", "C-304", "C-305", u("C\\306")}},
        {"Kalibrierschein", "r\\K", {"A-100"}},
        {"Kalibrierschein", "rK", {"A-101"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.typed);
        choose(u(c.row));
        w->DWSearchField1->setFocus();
        w->DWSearchField1->clear();
        QTest::keyClicks(w->DWSearchField1, u(c.typed));
        QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
        wait();
        EXPECT_EQ(idents(), c.idents);
    }
    EXPECT_TRUE(responder.shown.empty());
}

// In mode 0 the trimmed text decides the search: a leading "@" is cut off and leads to the
// characteristic search, anything else goes to the index search. "a@b" has its "@" inside and so
// goes to the index.
TEST_P(NavigationTest, TheSearchFieldRunsTheIndexOrCharacteristicSearchInModeZero) {
    exec("insert into artikelart (artikelart_id, benennung1, intervall) values (?,?,?)",
         {7, u("Lehrring"), 6});
    openIn(0);
    choose("PM-Typ");
    // Each line holds what is typed, the type chosen in the popup and the calls expected of either
    // hook. An empty vector demands that the hook was not called.
    const struct {
        const char* typed;
        int typeTag; // 0: the all-types row
        std::vector<Call> index, characteristic;
    } cases[] = {
        {"alt", 0, {{"alt", 0, ""}}, {}},
        {"  a@b ", 0, {{"a@b", 0, ""}}, {}},
        {"@Stahl", 0, {}, {{"Stahl", 0, ""}}},
        {"@", 0, {}, {{"", 0, ""}}},
        // The trimmed text on both roads, also with a type chosen.
        {" @x ", 4, {}, {{"x", 4, ""}}},
        {"alt ", 7, {{"alt", 7, ""}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.typeTag == 0)
            w->ListePopupMenu1->setListIndex(0);
        else
            ASSERT_TRUE(w->ListePopupMenu1->setListIndexByTag(c.typeTag));
        wait();
        // Cleared only after the popup was set, because the field still holds the previous case's
        // text and a change of type repeats that search.
        indexCalls.clear();
        characteristicCalls.clear();
        // A value no type has here. With the all-types row it has to survive; with a type chosen
        // the search writes that type's id over it.
        App.pmtypselected = 99;
        w->StatusText1->setText("before");
        w->DWSearchField1->setText(u(c.typed));
        emit w->DWSearchField1->returnPressed();
        // Read without a wait: the hook is called while the signal is being handled, so the call
        // is recorded when emit returns.
        EXPECT_EQ(indexCalls, c.index);
        EXPECT_EQ(characteristicCalls, c.characteristic);
        EXPECT_EQ(App.pmtypselected, c.typeTag == 0 ? 99 : c.typeTag);
        EXPECT_EQ(w->StatusText1->text(), c.typeTag == 0 ? u("before") : u("Rufe Datensätze auf ..."));
        EXPECT_EQ(App.findtype, 0);
    }
    // A blank text searches nothing: it lists the chosen type's gauges.
    indexCalls.clear();
    w->DWSearchField1->setText("   ");
    emit w->DWSearchField1->returnPressed();
    wait();
    EXPECT_TRUE(indexCalls.empty());
    // 7 is the type chosen by the last case of the loop, so the blank search lists that type and
    // not all gauges.
    EXPECT_EQ(App.pmtypid, 7);
    EXPECT_EQ(App.findtype, 0);

    // No search without a back-end.
    App.netdb = -1;
    // The language is switched without a reload; the message takes its wording from the current
    // value.
    App.sprachversion = 1;
    w->DWSearchField1->setText("alt");
    emit w->DWSearchField1->returnPressed();
    EXPECT_TRUE(indexCalls.empty());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text + "\n\n" + responder.shown[0].explanation,
              "Function not available\n\nThe matadata search is only available in the "
              "ODBC and MySQL database configuration.");
    EXPECT_EQ(responder.shown[0].buttons, QStringList{"OK"});
}

// A change of type does one of two things, depending on the search field: with no text it loads
// the type's gauges, with text it repeats the index search for the new type.
TEST_P(NavigationTest, ThePopupLoadsItsTypeOrRepeatsTheSearch) {
    for (int language : {0, 1}) {
        SCOPED_TRACE(language);
        openIn(language);
        choose(language == 0 ? "PM-Typ" : "Gage-Type");
        App.sortby = 4;
        ASSERT_TRUE(w->ListePopupMenu1->setListIndexByTag(2));
        wait();
        EXPECT_EQ(idents(), (QStringList{"A-102", "C-305", u("PM-ÄÖ")}));
        EXPECT_EQ(App.pmtypid, 2);
        EXPECT_EQ(App.pmtypselected, 2);
        EXPECT_EQ(App.sortby, 0);
        const QStringList headings{w->ListeListBox1->heading(1), w->ListeListBox1->heading(2),
                                   w->ListeListBox1->heading(3), w->ListeListBox1->heading(4)};
        EXPECT_EQ(headings, language == 0
                                ? (QStringList{"Ident-Nr.", u("Prüfmitteltyp"), "Kostenstelle", "Hersteller"})
                                : (QStringList{"Ident-No.", "Gage type", "Location", "Manufacturer"}));

        // With search text the index search runs again, with the text as typed.
        indexCalls.clear();
        // The four tools are switched on first, so it can be seen which of them the search
        // switches off: all but TBExtern.
        w->Toolbar11->TBCheckout->setEnabled(true);
        w->Toolbar11->TBChange->setEnabled(true);
        w->Toolbar11->TBLock->setEnabled(true);
        w->Toolbar11->TBExtern->setEnabled(true);
        // The blanks stay in this time. Return trims the text before searching, while the popup
        // hands it on as it stands in the field.
        w->DWSearchField1->setText(" alt ");
        // A foreign view number, to show that the repeated search leaves it alone. pmtypid
        // likewise keeps 2 from the load above; only pmtypselected moves to 4.
        App.findtype = 5;
        ASSERT_TRUE(w->ListePopupMenu1->setListIndexByTag(4));
        EXPECT_EQ(indexCalls, (std::vector<Call>{{" alt ", 4, ""}}));
        EXPECT_EQ(App.findtype, 5);
        EXPECT_EQ(App.pmtypid, 2);
        EXPECT_EQ(App.pmtypselected, 4);
        w->ListePopupMenu1->setListIndex(0);
        EXPECT_EQ(indexCalls.back(), (Call{" alt ", 0, ""}));
        EXPECT_EQ(App.pmtypselected, 4);
        EXPECT_FALSE(w->Toolbar11->TBCheckout->isEnabled());
        EXPECT_FALSE(w->Toolbar11->TBChange->isEnabled());
        EXPECT_FALSE(w->Toolbar11->TBLock->isEnabled());
        EXPECT_TRUE(w->Toolbar11->TBExtern->isEnabled());
        // Emptied for the second language, whose first popup change has to load a type and not
        // repeat a search.
        w->DWSearchField1->setText(QString());
        wait();
    }
}

TEST_P(NavigationTest, ColumnSortsAskInTheTypeViewAndNeverFilter) {
    openIn(0);
    choose("PM-Typ");
    // "Abbrechen" changes nothing.
    responder.queueAnswer(1);
    // The queued answer 1 is the second button, "Abbrechen", as the buttons count from 0.
    w->_sortierennachpmtyp_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text + "\n\n" + responder.shown[0].explanation,
              u("Möchten Sie wirklich die Sortierung nach PM-Typ durchführen?\n\nDies kann, je nach "
                "Konfiguration, längere Zeit in Anspruch nehmen, da alle Prüfmittel aufgerufen werden."));
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{"Sortieren", "Abbrechen"}));
    EXPECT_EQ(idents(), kActive);
    EXPECT_EQ(App.sortby, 0);
    EXPECT_EQ(sortMarks(), kIdentMarked);

    // "Letzte Bewertung": highest first, unrated last, nothing left out.
    w->_sortbysortbyrating_Action();
    EXPECT_EQ(App.sortby, 4);
    EXPECT_EQ(sortMarks(), (QList<bool>{false, false, false, false, true}));
    const QStringList ratings = column(5);
    // The ratings are texts padded to three digits, so sorting them as text gives the numeric
    // order. Without the padding "7" would come before "42" and "42" before "100".
    EXPECT_EQ(ratings.mid(0, 3), (QStringList{"100", "042", "007"}));
    // As many rows as before: sorting by rating must not drop the gauges that have none.
    EXPECT_EQ(ratings.size(), kActive.size());
    EXPECT_EQ(ratings.back(), "");

    // In another view the items sort at once.
    choose("Kostenstelle");
    w->DWSearchField1->setText("e");
    emit w->DWSearchField1->returnPressed();
    wait();
    responder.shown.clear();
    // Sorts the rows already in the list, so the result is checked without waiting for a job.
    w->_sortbysortbykst_Action();
    EXPECT_TRUE(responder.shown.empty());
    // Compares the column with a sorted copy of itself, which checks the order without fixing
    // which gauges the search finds.
    QStringList sorted = column(3);
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(column(3), sorted);
    const int listed = int(idents().size());
    // "Ident-Nr." reloads the view in ident order.
    w->_sortierennachidentnr_Action();
    wait();
    EXPECT_EQ(App.findtype, 2);
    EXPECT_EQ(App.sortby, 0);
    // The same number of rows shows that the reload still applies the text "e" and does not fall
    // back to the whole view.
    EXPECT_EQ(idents().size(), listed);
    QStringList byIdent = idents();
    std::sort(byIdent.begin(), byIdent.end());
    EXPECT_EQ(idents(), byIdent);
    EXPECT_EQ(w->DWSearchField1->text(), "e");
}

TEST_P(NavigationTest, TheSortedReloadRepeatsTheSelectedRowsView) {
    openIn(0);
    // An open due folder and a stored search do not shift the views.
    choose("Morgen", u("Fällig"));
    // Shifts the row numbers: "Ausgelagert" is row 8 with the due folder closed and row 14 with
    // its six periods shown. The reload still has to repeat view 8, so it can't go by the row
    // number.
    w->ListBox1->setExpanded(rowOf("SmartSearch"), true);
    choose("Ausgelagert");
    w->_sortierennachidentnr_Action();
    wait();
    EXPECT_EQ(App.findtype, 8);
    EXPECT_EQ(idents(), QStringList{"B-202"});

    choose("Gesperrt", "SmartSearch");
    w->_sortierennachidentnr_Action();
    wait();
    // 11 is a stored search. Had the reload gone by the name, the locked view, 4, would have come
    // up.
    EXPECT_EQ(App.selecttype, 11);
    EXPECT_EQ(App.customfinditem, "Gesperrt");
    EXPECT_TRUE(responder.shown.empty());

    // "Kalibrierschein" loads nothing: its rows come back in ident order.
    choose("Kalibrierschein");
    w->DWSearchField1->setText("KS");
    emit w->DWSearchField1->returnPressed();
    wait();
    w->_sortierennachsortbyhersteller_Action();
    // Manufacturer order, sorted in place. It differs from the ident order, so the next check can
    // tell that the second sort did something.
    EXPECT_EQ(idents(), (QStringList{"B-202", "A-100", "A-101"}));
    w->_sortierennachidentnr_Action();
    wait();
    EXPECT_EQ(idents(), (QStringList{"A-100", "A-101", "B-202"}));
    EXPECT_EQ(w->DWSearchField1->text(), "KS");
}

TEST_P(NavigationTest, MinusDeletesOnlyTheSelectedSearchOfThisInstallation) {
    exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
         {4, u("station-B"), u("Meine Suche")});
    // By now both installations have a search named "Meine Suche", so a delete by name alone would
    // remove two rows.
    openIn(0);
    choose("Meine Suche", "SmartSearch");
    EXPECT_TRUE(w->BevelButton4->isEnabled());
    // Another row disables it again.
    choose("Extern");
    EXPECT_FALSE(w->BevelButton4->isEnabled());
    choose("Meine Suche", "SmartSearch");
    w->BevelButton4_Action();
    // station-A keeps one of its two searches, "Gesperrt". station-B keeps both "Fremd" and its
    // own "Meine Suche".
    EXPECT_EQ(count("select count(*) from customfind where stationkey = 'station-A'"), 1);
    EXPECT_EQ(count("select count(*) from customfind where stationkey = 'station-B'"), 2);
    EXPECT_FALSE(treeRows().contains("Meine Suche"));
    EXPECT_TRUE(treeRows().contains("Gesperrt"));
    // After the delete no row is selected, and without a selected search the button is disabled
    // again.
    EXPECT_EQ(w->ListBox1->listIndex(), -1);
    EXPECT_FALSE(w->BevelButton4->isEnabled());

    // Gone from the database already (another desk): the tree row stays.
    choose("Gesperrt", "SmartSearch");
    // Removes the row behind the window's back, so the button's own delete finds nothing to
    // remove. It reports nothing and leaves the tree alone.
    exec("delete from customfind where customfind_id = 1");
    w->BevelButton4_Action();
    EXPECT_TRUE(treeRows().contains("Gesperrt"));
    EXPECT_TRUE(responder.shown.empty());
}

// The delete remembers its id in the same group: where that cannot run the
// delete is refused, once, in words, and nothing of it is written; where the
// id memory lost its row the delete puts it back, so the id is not given again.
TEST_P(NavigationTest, MinusWhoseIdMemoryCannotBeWrittenIsRefusedAndALostRowIsPutBack) {
    exec("insert into customfind (customfind_id, stationkey, benennung1) values (?,?,?)",
         {9, u("station-A"), u("Neueste")});
    openIn(0);
    // Renamed only after the window is loaded, so that the delete is what meets the missing table.
    exec("alter table trv_lastid rename to trv_lastid_away");
    choose("Neueste", "SmartSearch");
    QTest::mouseClick(w->BevelButton4, Qt::LeftButton);
    // The delete and the note of its id belong to one group, so when the note fails the search is
    // still there.
    EXPECT_EQ(count("select count(*) from customfind where customfind_id = 9"), 1);
    EXPECT_TRUE(treeRows().contains("Neueste"));
    EXPECT_EQ(responder.shown.size(), 1u) << responder.texts().join('|').toStdString();
    exec("alter table trv_lastid_away rename to trv_lastid");

    // The next press, with the memory's row lost by hand, deletes and remembers.
    exec("delete from trv_lastid where lastid_id = 12");
    responder.shown.clear();
    choose("Neueste", "SmartSearch");
    QTest::mouseClick(w->BevelButton4, Qt::LeftButton);
    EXPECT_TRUE(responder.shown.empty()) << responder.texts().join('|').toStdString();
    EXPECT_EQ(count("select count(*) from customfind where customfind_id = 9"), 0);
    EXPECT_EQ(count("select last_id from trv_lastid where lastid_id = 12"), 9);
    // The largest id left in customfind is 3, which alone would give 4. The remembered 9 makes it
    // 10, so the id of the deleted search is not used a second time.
    EXPECT_EQ(newids::largestPlusOne("select max(customfind_id) from customfind"), 10);
}

// On the file, the other program in the middle of a write: the refused
// delete says so once and the search stays.
TEST_P(NavigationTest, MinusWhileTheOtherProgramWritesTheFileIsRefusedOnce) {
    if (GetParam() != trvdb::BackendKind::SqliteFile) GTEST_SKIP() << "the single-user file's own lock";
    openIn(0);
    choose("Meine Suche", "SmartSearch");
    {
        // Holds a write open on the same database file while the button is pressed. It is
        // committed before the checks below, which read the file again.
        otherprogram::WritingShell shell(db->backend->name());
        QTest::mouseClick(w->BevelButton4, Qt::LeftButton);
        ASSERT_TRUE(shell.commit());
    }
    EXPECT_EQ(count("select count(*) from customfind where customfind_id = 2"), 1);
    EXPECT_TRUE(treeRows().contains("Meine Suche"));
    EXPECT_EQ(responder.shown.size(), 1u) << responder.texts().join('|').toStdString();
}

TEST_P(NavigationTest, TheTabChangeFollowsTheOpenDatabase) {
    openIn(0);
    choose("PM-Typ");
    w->Toolbar11->TBLock->setEnabled(true);
    w->TabPanel1->setValue(5);
    EXPECT_EQ(App.printlisttype, 5);
    EXPECT_EQ(viewMarks(), (QList<bool>{false, false, false, false, false, true}));
    // With the database open, a detail tab leaves the tools and the search field as they were.
    EXPECT_TRUE(w->Toolbar11->TBLock->isEnabled());
    EXPECT_TRUE(w->DWSearchField1->isEnabled());

    // After a failed connection attempt the detail tabs disable the tools.
    App.connected = 1;
    // Set so that the tab change can be seen to clear it.
    App.katalogchanged = true;
    w->TabPanel1->setValue(2);
    EXPECT_EQ(App.printlisttype, 2);
    EXPECT_FALSE(App.katalogchanged);
    EXPECT_FALSE(w->Toolbar11->TBLock->isEnabled());
    EXPECT_FALSE(w->DWSearchField1->isEnabled());
    w->TabPanel1->setValue(0);
    EXPECT_TRUE(w->DWSearchField1->isEnabled());
    App.connected = -1;
    w->TabPanel1->setValue(4);
    // Still 0 from the list tab selected before: at -1 the change to tab 4 is not recorded.
    EXPECT_EQ(App.printlisttype, 0);
}

TEST_P(NavigationTest, TheStatusLineCountsGauges) {
    openIn(0);
    // Counted from the table itself, so the expected total includes the gauges that the active
    // views leave out.
    const int all = count("select count(*) from artikel");
    LoadStatusItems(0);
    EXPECT_EQ(w->StatusText1->text(), QString::number(all) + u(" Prüfmittel gefunden"));
    // The argument is not a view number: view 4, the locked gauges, lists only A-101, while 4
    // counts three here.
    LoadStatusItems(4);
    EXPECT_EQ(w->StatusText1->text(), u("3 Prüfmittel gefunden"));
    App.sprachversion = 1;
    LoadStatusItems(77);
    EXPECT_EQ(w->StatusText1->text(), "No gages found");
    exec("delete from artikel");
    LoadStatusItems(0);
    // The total is written as a number even at zero, unlike the count for 77 above, which gives
    // the sentence for no hits.
    EXPECT_EQ(w->StatusText1->text(), "0 gages found");
    EXPECT_TRUE(responder.shown.empty());
}

// A load selects its first gauge and shows it once: the selection handler
// runs once per load of a view, of the type row and of a stored search.
TEST_P(NavigationTest, ALoadShowsItsSelectedGaugeOnce) {
    // Gives the stored search conditions that find something. Without them it lists nothing, and
    // there would be no first gauge to select and show.
    exec("update customfind set code = '1000', code10 = '00', code11 = 'A-10', status_id = 1, due_id = 3"
         " where customfind_id = 2");
    openIn(0);
    // A reference to the connection the program uses for this back-end, chosen by App.netdb: 1 is
    // db1, 2 is db2, anything else db. Assigning to it puts the counter in the program's place for
    // that connection.
    std::shared_ptr<trvdb::Connection>& slot = App.netdb == 1 ? App.db1 : App.netdb == 2 ? App.db2 : App.db;
    const std::shared_ptr<trvdb::Connection> original = slot;
    auto counter = std::make_shared<DisplayCounter>(original);
    slot = counter;
    const struct {
        const char* row;
        const char* parent;
    } loads[] = {{"PM-Typ", ""}, {"Ausgegeben", ""}, {"PM-Typ", ""}, {"Meine Suche", "SmartSearch"}};
    for (const auto& l : loads) {
        // Reset for each load, so the expected 1 belongs to this load alone. A count of 2 would
        // mean the selection handler ran twice, 0 that the selected gauge was not shown.
        counter->displays = 0;
        choose(u(l.row), u(l.parent));
        EXPECT_GT(w->ListeListBox1->listCount(), 0) << l.row;
        EXPECT_EQ(w->ListeListBox1->listIndex(), 0) << l.row;
        EXPECT_EQ(counter->displays, 1) << l.row;
    }
    // The original goes back before TearDown, so the program ends with the connection it began
    // with.
    slot = original;
}

// Creates the tests for the back-ends. Googletest also includes tests of the fixture that are
// defined after the instantiation, so the one below runs as well.
TARVELO_ON_ALL_BACKENDS(NavigationTest);

} // namespace

// A search text longer than any searched column is refused with the limit
// in both search modes; the field keeps it, the list stays as it was, and a
// search of the longest allowed text runs.
TEST_P(NavigationTest, AnOverlongSearchTextIsRefusedWithItsLimit) {
    // Both recorders are taken off, because the limit is checked in the real searches behind the
    // hooks.
    w->indexSearch = nullptr;
    w->characteristicSearch = nullptr;
    const QString overlong(100000, QLatin1Char('x'));
    const QString longest(1000, QLatin1Char('x'));
    for (int mode : {1, 0}) {
        // The second text starts with "@" and so, in mode 0, reaches the characteristic search,
        // which has to refuse it in the same way.
        for (const QString& typed : {overlong, QLatin1Char('@') + overlong}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + (typed.startsWith('@') ? " @" : ""));
            openIn(0);
            choose(mode == 1 ? "Ident-Nr." : "PM-Typ");
            App.dwsearchfieldmode = mode;
            const QStringList before = idents();
            ASSERT_FALSE(before.isEmpty());
            w->DWSearchField1->setFocus();
            w->DWSearchField1->setText(typed);
            // What the field holds of it: all of it.
            const QString held = w->DWSearchField1->text();
            // The message is checked against the length of what the field holds, not of what was
            // passed in. This line makes sure that it is still over the limit.
            ASSERT_GT(held.size(), 1000);
            QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
            wait();
            ASSERT_EQ(responder.shown.size(), 1u);
            EXPECT_EQ(responder.shown[0].text,
                      App.sprachversion == 0
                          ? u("Der Suchbegriff ist %1 Zeichen lang; gesucht wird nach höchstens 1000 "
                              "Zeichen. Kürzen Sie ihn und suchen Sie erneut.")
                                .arg(held.size())
                          : u("The search text is %1 characters long; a search takes at most 1000 "
                              "characters. Shorten it and search again.")
                                .arg(held.size()));
            // Compared inside EXPECT_TRUE, so a failure doesn't print two texts of a hundred
            // thousand characters.
            EXPECT_TRUE(w->DWSearchField1->text() == held);
            EXPECT_EQ(idents(), before);
            // The type filter repeats the field's search: refused the same way.
            responder.shown.clear();
            // Picks the last type in the popup. The field still holds the long text, so the change
            // repeats the search and meets the limit again.
            w->ListePopupMenu1->setListIndex(w->ListePopupMenu1->listCount() - 1);
            wait();
            EXPECT_EQ(responder.shown.size(), 1u);
            w->ListePopupMenu1->setListIndex(0);
            wait();
            // Going back to the all-types row repeats the search once more; its box is dropped so
            // that the next check sees only the allowed search.
            responder.shown.clear();
            w->DWSearchField1->setText(longest);
            QTest::keyClick(w->DWSearchField1, Qt::Key_Return);
            wait();
            // Googletest evaluates the streamed part only on failure, that is when a box exists,
            // so shown[0] is not read from an empty list.
            EXPECT_TRUE(responder.shown.empty()) << responder.shown[0].text.toStdString();
            EXPECT_TRUE(idents().isEmpty());
            // Leaves no text behind for the next round, whose popup and tree are loaded anew.
            w->DWSearchField1->clear();
        }
    }
}
