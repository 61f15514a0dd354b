// Characteristics: the assignment of a gauge type, the Properties tab's fixed
// and variable lists and the picker, on every back-end.
#include "masterdata/Merkmale.h"
#include "controls/Job.h"
#include "controls/JobTestHelper.h"
#include "mainwindow/PropertiesTab.h"
#include "mainwindow/Window1.h"
#include "masterdata/DialogMerkmaleV.h"
#include "masterdata/MasterDataTest.h"
#include "masterdata/WindowMerkmale.h"
#include "masterdata/WindowPref.h"

#include <QApplication>
#include <QThread>
#include <algorithm>
#include <functional>

using mdtest::rowsOf;
using mdtest::u;

namespace {

// One row of artikelmerkmale as the tests compare it.
struct Prop {
    // An id from merkmale. No foreign key is assumed: a gauge or a type can name an id that has no
    // definition.
    int merkmal;
    // 0 puts the row in the fixed list (ListBoxprop1), 1 in the variable list (ListBoxprop2).
    int status;
    QString wert;
    bool operator==(const Prop&) const = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Prop's namespace.
// Without it a failed comparison would print the raw bytes of each Prop.
void PrintTo(const Prop& p, std::ostream* os) {
    *os << '{' << p.merkmal << ',' << p.status << ",\"" << p.wert.toStdString() << "\"}";
}

// Carries out the deletions that deleteLater() has queued. Until then such a window is still among
// allWidgets(), and findInstance would take it for an open one.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Takes the second column in the order shown, which fits lists with the id first and the name
// second. The assignment window's lists have the name first, so they are compared through rowsOf
// instead.
QStringList namesOf(const controls::ListBox* list) {
    QStringList names;
    for (const QStringList& r : rowsOf(list, 2))
        names << r[1];
    return names;
}

// The characteristic definitions of every test: 1 Länge and 2 Werkstoff
// (the fixture's, assigned to type 1), 3 Härte, 4 Anzeige, 5 Zertifikat.
class MerkmaleTest : public mdtest::MasterDataDb {
  protected:
    void SetUp() override {
        MasterDataDb::SetUp();
        fixtures::addGaugeHistory(*conn);
        // Every test starts with gauges that have no characteristics, so propsOf returns just what
        // giveGauge and the code under test wrote.
        exec("delete from artikelmerkmale");
        for (const auto& [id, name, art] :
             {std::tuple{3, "Härte", 0}, {4, "Anzeige", 1}, {5, "Zertifikat", 1}})
            exec("insert into merkmale (merkmal_id, benennung1, art) values (?,?,?)", {id, u(name), art});
        // Type 2 has a set of its own, so that a save for type 1 that reaches too far shows up in
        // typeRows(2).
        exec("insert into artikelartmm (artikelart_id, merkmal_id) values (2, 3)");
        // The tab's button actions take no gauge as argument. The selection they work on is set
        // here: gauge 1, of type 1.
        App.index = 1;
        App.toolid = u("PM-001");
        App.artikelartpm = 1;
        w = Window1::get();
    }
    // The order matters: list loads still running may use the windows, so they end first, and the
    // windows go before the base class takes down the database.
    void TearDown() override {
        controls::waitForAllJobs(5000);
        if (WindowMerkmale* m = openMerkmale()) delete m;
        if (DialogMerkmaleV* d = openDialog()) delete d;
        if (Window1::exists()) delete Window1::get();
        flushDeletes();
        MasterDataDb::TearDown();
    }
    static WindowMerkmale* openMerkmale() {
        flushDeletes();
        return findInstance<WindowMerkmale>();
    }
    static DialogMerkmaleV* openDialog() {
        flushDeletes();
        return findInstance<DialogMerkmaleV>();
    }
    // Returns the first widget of the class, hidden ones included, or null. It creates nothing, so
    // a null result can stand for "closed".
    template <class T> static T* findInstance() {
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* t = qobject_cast<T*>(widget)) return t;
        return nullptr;
    }

    // Adds rows without removing those already there, all with typ 0. The picker test relies on
    // that 0 to recognise a row the picker wrote.
    void giveGauge(int artikelId, const std::vector<Prop>& props) {
        for (const Prop& p : props)
            exec("insert into artikelmerkmale (artikel_id, merkmal_id, typ, status, wert) values (?,?,0,?,?)",
                 {artikelId, p.merkmal, p.status, p.wert});
    }
    // Replaces the type's whole set; an empty ids leaves the type without characteristics.
    void assignType(int type, const std::vector<int>& ids) {
        exec("delete from artikelartmm where artikelart_id = ?", {type});
        for (int id : ids)
            exec("insert into artikelartmm (artikelart_id, merkmal_id) values (?,?)", {type, id});
    }
    // Sorted by merkmal_id, so expected vectors must be in ascending id order, whatever order the
    // lists show. Cursor columns count from 1.
    std::vector<Prop> propsOf(int artikelId) {
        std::vector<Prop> props;
        trvdb::Cursor c =
            otherDesk().query("select merkmal_id, status, wert from artikelmerkmale where artikel_id = ?"
                              " order by merkmal_id",
                              {artikelId});
        for (; !c.eof(); c.moveNext())
            props.push_back({c.integer(1), c.integer(2), c.text(3)});
        return props;
    }
    // Reads the assignment alone, without joining merkmale, so an id whose definition is gone
    // still appears.
    std::vector<int> typeRows(int type) {
        std::vector<int> ids;
        trvdb::Cursor c = otherDesk().query(
            "select merkmal_id from artikelartmm where artikelart_id = ? order by merkmal_id", {type});
        for (; !c.eof(); c.moveNext())
            ids.push_back(c.integer(1));
        return ids;
    }

    Window1* w = nullptr;
};

// ---- Assignment window ------------------------------------------------------------

TEST_P(MerkmaleTest, AssignmentWindowListsMovesAndSavesTheTypesSet) {
    // Names the type to edit, and has to be set before the window opens and fills its lists.
    WindowPref::get()->artikelart_id = 1;
    showWindowMerkmale();
    WindowMerkmale* m = openMerkmale();
    ASSERT_TRUE(m);
    // The left list holds what the type lacks, sorted by name: of the five definitions, 1 and 2
    // are assigned, which leaves 4, 3 and 5.
    EXPECT_EQ(rowsOf(m->ListBox1, 4),
              (std::vector<QStringList>{
                  {"Anzeige", "4", "1", ""}, {u("Härte"), "3", "0", ""}, {"Zertifikat", "5", "1", ""}}));
    EXPECT_EQ(rowsOf(m->ListBox2, 2), (std::vector<QStringList>{{u("Länge"), "1"}, {"Werkstoff", "2"}}));
    EXPECT_FALSE(m->BevelButtonAdd->isEnabled());
    EXPECT_FALSE(m->BevelButtonRemove->isEnabled());

    m->ListBox1->setListIndex(0);
    EXPECT_TRUE(m->BevelButtonAdd->isEnabled());
    EXPECT_FALSE(m->BevelButtonRemove->isEnabled());
    m->BevelButtonAdd_Action();
    // Moved rows are appended, not sorted in: after Länge and Werkstoff, Anzeige becomes row 2.
    EXPECT_EQ(m->ListBox2->cell(2, 0), "Anzeige");
    EXPECT_EQ(m->ListBox1->listIndex(), -1);
    EXPECT_FALSE(m->BevelButtonAdd->isEnabled());

    // Back and forth: the row lands at the end, its numbers rewritten.
    m->ListBox2->setListIndex(0);
    EXPECT_TRUE(m->BevelButtonRemove->isEnabled());
    m->ListBox2_DoubleClick();
    EXPECT_EQ(
        rowsOf(m->ListBox1, 3),
        (std::vector<QStringList>{{u("Härte"), "3", "0"}, {"Zertifikat", "5", "1"}, {u("Länge"), "1", "1"}}));
    EXPECT_EQ(m->ListBox2->cell(0, 0), "Werkstoff");
    EXPECT_FALSE(m->BevelButtonRemove->isEnabled());
    m->ListBox1_DoubleClick(); // nothing selected: nothing moves
    EXPECT_EQ(m->ListBox1->listCount(), 3);

    // Cancelling the question keeps the window and the lists.
    responder.queueAnswer(1);
    // Answer 1 is the second button, "Abbrechen".
    m->PushButton1_Action();
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, u("Möchten sie wirklich die neue oder geänderten Merkmale dem "
                                         "Prüfmitteltyp zuordnen?"));
    EXPECT_EQ(responder.shown[0].buttons, (QStringList{"OK", "Abbrechen"}));
    EXPECT_EQ(openMerkmale(), m);
    EXPECT_EQ(typeRows(1), (std::vector<int>{1, 2}));

    // Switched while the window is open: the question takes its language when it is asked, not
    // when the window is built.
    App.sprachversion = 1;
    responder.queueAnswer(0);
    m->PushButton1_Action();
    EXPECT_EQ(
        responder.shown[1].text,
        QStringLiteral("Would you really like to modify the preferences set  of the selected gage type?"));
    EXPECT_EQ(responder.shown[1].buttons, (QStringList{"OK", "Cancel"}));
    EXPECT_EQ(openMerkmale(), nullptr);
    // The set began as {1, 2}; Anzeige (4) came in and Länge (1) went out, which leaves {2, 4}.
    EXPECT_EQ(typeRows(1), (std::vector<int>{2, 4}));
    EXPECT_EQ(typeRows(2), (std::vector<int>{3})) << "other types untouched";
    EXPECT_TRUE(propsOf(1).empty()) << "the gauges' rows are not touched";
}

TEST_P(MerkmaleTest, SavingAnEmptyAssignedListRemovesTheTypesLastCharacteristics) {
    exec("insert into artikelartmm (artikelart_id, merkmal_id) values (1, 77)"); // a deleted definition
    WindowPref::get()->artikelart_id = 1;
    showWindowMerkmale();
    WindowMerkmale* m = openMerkmale();
    ASSERT_TRUE(m);
    // Each removal shortens the list, so row 0 is the next one until none is left.
    while (m->ListBox2->listCount() > 0) {
        m->ListBox2->setListIndex(0);
        m->BevelButtonRemove_Action();
    }
    // All five definitions are now on the left. Id 77 has none and is not listed, yet the save
    // below must remove its row too.
    EXPECT_EQ(m->ListBox1->listCount(), 5);
    responder.queueAnswer(0);
    m->PushButton1_Action();
    EXPECT_EQ(responder.shown.size(), 1u) << "asked like any other save";
    EXPECT_TRUE(typeRows(1).empty());
    EXPECT_EQ(typeRows(2), (std::vector<int>{3}));
    EXPECT_EQ(openMerkmale(), nullptr);
}

TEST_P(MerkmaleTest, AssignmentStandsOrFallsAsAWhole) {
    WindowPref::get()->artikelart_id = 1;
    showWindowMerkmale();
    WindowMerkmale* m = openMerkmale();
    ASSERT_TRUE(m);
    // A row the database refuses: the delete before it must not stay.
    exec("drop table artikelartmm");
    // The lists were filled before the table is replaced, so the window still holds 1 and 2. The
    // check then refuses the 5000 added below.
    exec("create table artikelartmm (artikelart_id integer not null, merkmal_id integer not null"
         " check (merkmal_id < 1000))");
    // Dropping the table took the rows with it; they are put back so that there is something to
    // lose.
    assignType(1, {1, 2});
    m->ListBox2->addRow(QStringList{"kaputt", "5000", "0", ""});
    // Called directly, so no question is asked. A save that deleted the old rows and kept that
    // step after the refused insert would leave fewer than {1, 2}.
    EXPECT_FALSE(AddMerkmaleToPmtyp(1));
    EXPECT_EQ(typeRows(1), (std::vector<int>{1, 2}));
}

// ---- Properties tab: fixed list and its alignment ----------------------------------

struct AlignCase {
    const char* name;
    // The ids assigned to type 1, gauge 1's type.
    std::vector<int> type;
    std::vector<Prop> before;
    // In merkmal_id order, as propsOf returns them.
    std::vector<Prop> after;
};

// A characteristic the gauge lacks is added as fixed and empty, one the type no longer has turns
// variable, and a variable one the type now has turns fixed; values stay. In "type changed" the
// type has {3, 4, 1}: 1 stays fixed, 2 turns variable with "y", 3 and 4 are added, and 5 stays
// variable with "z".
TEST_P(MerkmaleTest, RefreshAlignsTheGaugeWithItsTypeKeepingValues) {
    const AlignCase cases[] = {
        {"type gained three", {1, 2, 4}, {}, {{1, 0, ""}, {2, 0, ""}, {4, 0, ""}}},
        {"type lost one", {1}, {{1, 0, "10"}, {2, 0, "Stahl"}}, {{1, 0, "10"}, {2, 1, "Stahl"}}},
        {"variable becomes fixed", {1, 2}, {{1, 0, "a"}, {2, 1, "b"}}, {{1, 0, "a"}, {2, 0, "b"}}},
        {"variable becomes fixed without other fixed rows", {2}, {{2, 1, "b"}}, {{2, 0, "b"}}},
        {"type changed",
         {3, 4, 1},
         {{1, 0, "x"}, {2, 0, "y"}, {5, 1, "z"}},
         {{1, 0, "x"}, {2, 1, "y"}, {3, 0, ""}, {4, 0, ""}, {5, 1, "z"}}},
        {"type without characteristics", {}, {{1, 0, "x"}}, {{1, 1, "x"}}},
    };
    for (const AlignCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("delete from artikelmerkmale");
        assignType(1, c.type);
        giveGauge(1, c.before);
        LoadArtikelMerkmaleF(1);
        EXPECT_TRUE(w->PushButton8->isEnabled()) << "out of line with the type";
        EXPECT_TRUE(w->pushsaveMerkmale->isEnabled());
        w->PushButton8_Action();
        EXPECT_EQ(propsOf(1), c.after);
        EXPECT_FALSE(w->PushButton8->isEnabled()) << "in line after the refresh";
        QStringList fixed, variable;
        for (const Prop& p : c.after) {
            trvdb::Cursor n =
                conn->query("select benennung1 from merkmale where merkmal_id = ?", {p.merkmal});
            (p.status == 0 ? fixed : variable) << n.text(1);
        }
        // The lists are sorted by name. The five names begin with different unaccented letters, so
        // plain code-unit order gives the same sequence.
        std::sort(fixed.begin(), fixed.end());
        std::sort(variable.begin(), variable.end());
        EXPECT_EQ(namesOf(w->ListBoxprop1), fixed);
        EXPECT_EQ(namesOf(w->ListBoxprop2), variable);
    }
    // In line already: nothing to offer.
    exec("delete from artikelmerkmale");
    assignType(1, {});
    LoadArtikelMerkmaleF(1);
    EXPECT_FALSE(w->PushButton8->isEnabled());
    EXPECT_EQ(w->ListBoxprop1->listCount(), 0);
}

TEST_P(MerkmaleTest, SavingWritesEveryRowAsTypedAndReloadsDropUnsavedValues) {
    giveGauge(1, {{2, 0, "alt"}, {1, 0, ""}, {4, 1, "v"}, {3, 1, ""}});
    giveGauge(2, {{2, 0, "fremd"}});
    LoadArtikelMerkmaleF(1);
    LoadArtikelMerkmaleV(1);
    // Sorted by name, not id, which sets the row numbers used below: in the variable list row 0 is
    // Anzeige (4) and row 1 is Härte (3).
    EXPECT_EQ(rowsOf(w->ListBoxprop1, 3),
              (std::vector<QStringList>{{"1", u("Länge"), ""}, {"2", "Werkstoff", "alt"}}));
    EXPECT_EQ(rowsOf(w->ListBoxprop2, 3),
              (std::vector<QStringList>{{"4", "Anzeige", "v"}, {"3", u("Härte"), ""}}));
    EXPECT_TRUE(w->PushSaveMerkmale1->isEnabled());

    // Quotes, a semicolon and comment dashes come back unchanged only if the value never becomes
    // part of the SQL text.
    const QString odd = u("O'Brien; drop table merkmale; -- \"ä\"");
    w->ListBoxprop1->setCell(0, 2, odd);
    w->ListBoxprop1->setCell(1, 2, "abc");
    w->ListBoxprop2->setCell(1, 2, u("weiß"));
    w->pushsaveMerkmale_Action();
    EXPECT_EQ(propsOf(1), (std::vector<Prop>{{1, 0, odd}, {2, 0, "abc"}, {3, 1, ""}, {4, 1, "v"}}))
        << "the variable list's typed value stays unsaved";
    EXPECT_EQ(w->ListBoxprop2->cell(1, 2), u("weiß")) << "still on screen";
    // Gauge 2 has characteristic 2 as well, so an update keyed by characteristic alone would
    // overwrite "fremd".
    EXPECT_EQ(propsOf(2), (std::vector<Prop>{{2, 0, "fremd"}}));

    w->PushButton8_Action(); // refills both lists
    EXPECT_EQ(w->ListBoxprop2->cell(1, 2), "");
    w->ListBoxprop2->setCell(1, 2, u("weiß"));
    w->PushSaveMerkmale1_Action();
    // Index 2 is characteristic 3, as propsOf sorts by id.
    EXPECT_EQ(propsOf(1)[2], (Prop{3, 1, u("weiß")}));
    EXPECT_EQ(w->ListBoxprop2->listIndex(), -1);
    EXPECT_FALSE(w->PushButton6->isEnabled());
}

// ---- Variable characteristics and the picker ---------------------------------------

TEST_P(MerkmaleTest, PickerOffersWhatTheGaugeLacksAndAddsToItsOwnGauge) {
    giveGauge(1, {{1, 0, "x"}, {3, 1, "y"}});
    giveGauge(2, {{4, 1, ""}});
    w->PushButton7_Action();
    DialogMerkmaleV* d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), u("Verfügbare Merkmale"));
    // Gauge 1 has 1 as fixed and 3 as variable; both count as present, so 4, 2 and 5 remain.
    EXPECT_EQ(
        rowsOf(d->ListBox1, 3),
        (std::vector<QStringList>{{"4", "Anzeige", "1"}, {"2", "Werkstoff", "2"}, {"5", "Zertifikat", "1"}}));
    EXPECT_FALSE(d->PushButton1->isEnabled());
    d->ListBox1_DoubleClick(); // no row: nothing
    EXPECT_EQ(openDialog(), d);
    d->ListBox1->setListIndex(0);
    EXPECT_TRUE(d->PushButton1->isEnabled());

    // A background list load selects another gauge while the picker is open.
    App.index = 2;
    d->PushButton1_Action();
    EXPECT_EQ(openDialog(), nullptr);
    // The row goes to the gauge the picker was opened for, although App.index is 2 by now.
    EXPECT_EQ(propsOf(1), (std::vector<Prop>{{1, 0, "x"}, {3, 1, "y"}, {4, 1, ""}}));
    trvdb::Cursor t =
        otherDesk().query("select typ from artikelmerkmale where artikel_id = 1 and merkmal_id = 4");
    // The picker writes typ 1, where giveGauge writes 0.
    EXPECT_EQ(t.integer(1), 1);
    EXPECT_EQ(propsOf(2), (std::vector<Prop>{{4, 1, ""}}));
    // Gauge 1's variable list would be Anzeige and Härte, so the single name shows that gauge 2
    // was loaded.
    EXPECT_EQ(namesOf(w->ListBoxprop2), QStringList{"Anzeige"}) << "the list shows the selected gauge";

    App.index = 1;
    App.sprachversion = 1;
    w->PushButton7_Action();
    d = openDialog();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "Available Properties");
    EXPECT_EQ(namesOf(d->ListBox1), (QStringList{"Werkstoff", "Zertifikat"}));
    d->PushButton2_Action();
    EXPECT_EQ(openDialog(), nullptr);
    EXPECT_EQ(propsOf(1).size(), 3u);
}

TEST_P(MerkmaleTest, DeletingTakesOnlyTheVariableRow) {
    // Characteristic 5 is there twice, fixed and variable. A delete by gauge and characteristic
    // alone would take "fest" as well.
    giveGauge(1, {{5, 0, "fest"}, {5, 1, "variabel"}, {4, 1, "a"}});
    LoadArtikelMerkmaleV(1);
    ASSERT_EQ(namesOf(w->ListBoxprop2), (QStringList{"Anzeige", "Zertifikat"}));
    w->ListBoxprop2->setListIndex(1);
    EXPECT_TRUE(w->PushButton6->isEnabled());
    w->PushButton6_Action();
    EXPECT_EQ(propsOf(1), (std::vector<Prop>{{4, 1, "a"}, {5, 0, "fest"}}));
    EXPECT_EQ(namesOf(w->ListBoxprop2), QStringList{"Anzeige"});
    EXPECT_FALSE(w->PushButton6->isEnabled());
    EXPECT_TRUE(w->PushSaveMerkmale1->isEnabled());
}

// A failed query has to end in a message for each call, in call order, and not in a crash or a
// silently empty list.
TEST_P(MerkmaleTest, LoadsWithoutTheirTableShowTheirMessage) {
    exec("drop table artikelmerkmale");
    LoadArtikelMerkmaleF(1);
    LoadArtikelMerkmaleV(1);
    UpdateArtikelMerkmaleF(1);
    EXPECT_EQ(shownTexts(), (QStringList{"Keine Daten gefunden:LoadArtikelMerkmaleF",
                                         "Keine Daten gefunden:LoadArtikelMerkmaleV",
                                         "Keine Daten gefunden:LoadMerkmaleListboxF"}));
    EXPECT_TRUE(w->PushSaveMerkmale1->isEnabled()) << "enabled before the query";
}

// A newer load, or a list emptied because no gauge is shown any more, wins:
// the older load leaves the list alone.
TEST_P(MerkmaleTest, AListChangedDuringALoadIsLeftToTheNewerState) {
    std::vector<Prop> many;
    // Thirty definitions, ids 10 to 39, give the load of gauge 1 rows still to add when the job
    // gets its turn.
    for (int id = 10; id < 40; ++id) {
        exec("insert into merkmale (merkmal_id, benennung1, art) values (?,?,0)",
             {id, QString("M%1").arg(id)});
        many.push_back({id, 0, ""});
    }
    giveGauge(1, many);
    giveGauge(2, {{1, 0, "zwei"}});
    const struct {
        const char* name;
        // Runs in the middle of the load of gauge 1.
        std::function<void()> job;
        // What the list must hold once all jobs have ended; any of the thirty M rows in it would
        // come from the older load.
        std::vector<QStringList> rows;
    } cases[] = {
        {"another gauge loaded", [] { LoadArtikelMerkmaleF(2); }, {{"1", u("Länge"), "zwei"}}},
        {"no gauge shown", [this] { w->ListBoxprop1->deleteAllRows(); }, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A list load the window started before (a filter chosen) ends first:
        // the job below must be the next turn.
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        (new controls::FunctionJob(c.job))->Run();
        QThread::msleep(10); // the first turn is given at once
        // The older load: the job queued above changes the same list during it.
        LoadArtikelMerkmaleF(1);
        ASSERT_TRUE(controls::waitForAllJobs(5000));
        EXPECT_EQ(rowsOf(w->ListBoxprop1, 3), c.rows);
    }
}

// A TEST_P body runs only through an instantiation; this one covers every test of the fixture.
TARVELO_ON_ALL_BACKENDS(MerkmaleTest);

} // namespace
