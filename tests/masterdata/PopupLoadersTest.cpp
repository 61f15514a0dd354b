// The master-data popup loaders on the three back-ends.
#include "MasterDataTest.h"

#include "controls/JobTestHelper.h"

#include "mainwindow/MasterDataPopups.h"
#include "mainwindow/Window1.h"
#include "masterdata/PopupLoaders.h"
#include "masterdata/WindowKataloge.h"
#include "transactions/DialogKSTWechsel.h"
#include "transactions/MasterDataFills.h"
#include "transactions/WindowAusgabe.h"
#include "transactions/wizzard11.h"
#include "transactions/wizzard12.h"
#include "transactions/wizzard14.h"

#include <functional>

using namespace mdtest;

namespace {

// Load and popup are callables, not results, so nothing touches a window until a test runs the
// case. The popup is looked up again at each call, which lets a test delete the main window first
// without leaving a stale pointer in the table. The rows are the complete expected list, in
// display order.
struct PopupCase {
    const char* name;
    std::function<void()> load;
    std::function<controls::PopupMenu*()> popup;
    std::vector<PopupRow> rows;
};

// In expected rows a tag of -1 goes with a row that carries no tag: "Alle" is listed with -1, and
// the filter test finds its rowTag invalid.
const PopupRow Empty{QString(), -1};

// Both arguments are copies, so the shared row lists below stay unchanged when a fixed first row
// is put in front of them.
std::vector<PopupRow> withFirst(PopupRow first, std::vector<PopupRow> rest) {
    rest.insert(rest.begin(), first);
    return rest;
}

// The number is the tag the row must carry, and the order is by name: "PMA" has tag 1 yet stands
// third.
const std::vector<PopupRow> kKST{{"Dreherei", 2}, {"Lager Süd", 3}, {"PMA", 1}, {u("Qualitätssicherung"), 6}};
const std::vector<PopupRow> kTypes{{u("Bügelmessschraube"), 2}, {"Lehrring", 4}, {"Messschieber", 1}};
// The findings and the inspectors below are offered by name alone, so their rows have no tag.
const std::vector<PopupRow> kBefund{
    {u("Bedingt einsatzfähig"), -1}, {u("Einsatzfähig"), -1}, {u("Nicht einsatzfähig"), -1}};
const std::vector<PopupRow> kPruefer{{u("Bähr"), -1}, {u("Prüfer Weiß"), -1}};

// Every loader with the rows the fixture gives it.
std::vector<PopupCase> fixtureCases() {
    // Three kinds of list are mixed here. Most loaders put a fixed row in front, either Empty or
    // "Alle". Findings and inspectors have none. The units have none either: their first row {"",
    // 0} comes from the table, and they follow their ids instead of their names. The two catalogue
    // cases fill the same popup, so each must replace what the other left.
    return {
        {"Hersteller",
         LoadHerstellerPopup,
         [] { return Window1::get()->PopupMenuHersteller; },
         {Empty, {u("Größ AG"), 9}, {"M1", 3}, {"M2", 7}}},
        {"KST", LoadKSTPopup, [] { return Window1::get()->PopupMenuKST; }, withFirst(Empty, kKST)},
        {"KSTCH1", LoadKSTPopupCH1, [] { return DialogKSTWechsel::get()->PopupMenuKST; },
         withFirst(Empty, kKST)},
        {"PMTyp", LoadPMTypPopup, [] { return Window1::get()->PopupMenuArtikelart; },
         withFirst(Empty, kTypes)},
        {"Liste", LoadListePopupMenu1, [] { return Window1::get()->ListePopupMenu1; },
         withFirst({"Alle", -1}, kTypes)},
        {"Testpos",
         LoadTestposPopup,
         [] { return WindowKataloge::get()->PopupMenuPruefPos; },
         {Empty, {"Bohrung", 2}, {"Ebenheit", 4}, {"Rundlauf", 6}, {u("Sichtprüfung"), 3}, {"Zylinder", 1}}},
        {"User",
         LoadUserPopup,
         [] { return WindowAusgabe::get()->PopupMenuUser; },
         {Empty, {"Anders", 7}, {"Clausen", 5}, {u("Müller"), 1}, {u("Zöllner"), 3}}},
        {"KatalogIntern",
         [] { LoadKatalogPopup(1); },
         [] { return Window1::get()->PopupMenuPruefkatalog; },
         {Empty, {u("Bügel"), 2}, {u("Katalog Ä"), 1}}},
        {"KatalogExtern",
         [] { LoadKatalogPopup(0); },
         [] { return Window1::get()->PopupMenuPruefkatalog; },
         {Empty, {u("Bügel"), 5}, {"Decabase Kat", 3}, {"Prokal Kat", 4}}},
        {"Einheiten",
         LoadEinheitenPopup,
         [] { return Window1::get()->EinheitPopupMenu1; },
         {{"", 0}, {"mm", 1}, {"ym", 2}, {"Inch", 3}, {"Grad", 4}, {"Min", 5}, {"Sek", 6}, {u("µm"), 8}}},
        {"Befund", LoadBefundPopup, [] { return wizzard11::get()->PopupMenu1; }, kBefund},
        {"Befund1", LoadBefundPopup1, [] { return wizzard12::get()->PopupMenu1; }, kBefund},
        {"Pruefer", LoadPrueferPopup, [] { return wizzard11::get()->PopupMenu2; }, kPruefer},
        {"Pruefer1", LoadPrueferPopup1, [] { return wizzard12::get()->PopupMenu2; }, kPruefer},
    };
}

// Adds nothing to the base fixture; it gives these tests a suite name of their own, which the
// instantiation further down refers to.
class PopupLoaders : public MasterDataDb {};

TEST_P(PopupLoaders, FillRowsWithTagsInNameOrderAndRefillWithoutDuplicates) {
    // The popups as a new main window has them: an earlier test's gauge may
    // have left its inactive choice in one, which a refill rightly keeps.
    controls::waitForAllJobs();
    // Waiting comes before the delete so that no job is still running when the window goes. The
    // next Window1::get() then supplies a new one.
    if (Window1::exists()) delete Window1::get();
    for (const PopupCase& c : fixtureCases()) {
        SCOPED_TRACE(c.name);
        // The stray row shows that a load clears the popup first, and the second load shows that
        // it does not append to its own rows.
        c.popup()->addRow(QStringLiteral("left over"));
        c.load();
        c.load();
        EXPECT_EQ(rowsOf(c.popup()), c.rows);
    }
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

TEST_P(PopupLoaders, FilterPopupStartsOnAllGaugeTypesInTheUsersLanguage) {
    controls::PopupMenu* p = Window1::get()->ListePopupMenu1;
    App.sprachversion = 1;
    LoadListePopupMenu1();
    EXPECT_EQ(p->list(0), "All");
    EXPECT_EQ(p->listIndex(), 0);
    // Moves the choice away from the first row, so that the index of 0 after the second load can
    // only come from the loader.
    p->setListIndex(2);
    App.sprachversion = 0;
    LoadListePopupMenu1();
    EXPECT_EQ(p->list(0), "Alle");
    EXPECT_EQ(p->listIndex(), 0);
    EXPECT_FALSE(p->rowTag(0).isValid());
}

TEST_P(PopupLoaders, EmptyTablesLeaveOnlyTheFixedFirstRow) {
    // The tables stay in place and only lose their rows, so a query still succeeds and no message
    // may appear.
    for (const char* t : {"befund", "einheiten", "hersteller", "kostenstelle", "artikelart", "pruefkatalog",
                          "pruefer", "pruefpos", "user"})
        exec(QStringLiteral("delete from %1").arg(QLatin1String(t)));
    for (PopupCase c : fixtureCases()) {
        SCOPED_TRACE(c.name);
        c.load();
        // Decides by the first expected row. "KST" starts with Empty and keeps that one row.
        // "Einheiten" starts with {"", 0}, whose tag differs from Empty, so it is expected to end
        // up with no rows, as are findings and inspectors.
        const bool fixedFirst = c.rows.front() == Empty || c.rows.front().text == "Alle";
        const std::vector<PopupRow> expected =
            fixedFirst ? std::vector{c.rows.front()} : std::vector<PopupRow>{};
        EXPECT_EQ(rowsOf(c.popup()), expected);
    }
    EXPECT_EQ(Window1::get()->ListePopupMenu1->listIndex(), 0);
    EXPECT_TRUE(responder.shown.empty()) << shownTexts().join(", ").toStdString();
}

TEST_P(PopupLoaders, NoCursorShowsTheLoadersMessageAndKeepsTheFixedFirstRow) {
    // The table pruefkatalog is left out because its loader reacts differently for own and
    // external catalogues, which the next test covers.
    for (const char* t :
         {"befund", "einheiten", "hersteller", "kostenstelle", "artikelart", "pruefer", "pruefpos", "user"})
        dropTable(t);
    // The message is the suffix the loader reports, and it need not equal the function name:
    // LoadBefundPopup reports "LoadPopupBefund".
    struct Case {
        std::function<void()> load;
        std::function<controls::PopupMenu*()> popup;
        std::vector<PopupRow> rows;
        const char* message;
    };
    const std::vector<Case> cases{
        {LoadHerstellerPopup,
         [] { return Window1::get()->PopupMenuHersteller; },
         {Empty},
         "LoadHerstellerPopup"},
        {LoadKSTPopup, [] { return Window1::get()->PopupMenuKST; }, {Empty}, "LoadKSTPopup"},
        {LoadKSTPopupCH1, [] { return DialogKSTWechsel::get()->PopupMenuKST; }, {Empty}, "LoadKSTPopupCH1"},
        {LoadPMTypPopup, [] { return Window1::get()->PopupMenuArtikelart; }, {Empty}, "LoadPMTypPopup"},
        {LoadListePopupMenu1,
         [] { return Window1::get()->ListePopupMenu1; },
         {{"Alle", -1}},
         "LoadListePopupMenu1"},
        {LoadTestposPopup,
         [] { return WindowKataloge::get()->PopupMenuPruefPos; },
         {Empty},
         "LoadTestposPopup"},
        {LoadUserPopup, [] { return WindowAusgabe::get()->PopupMenuUser; }, {Empty}, "LoadUserPopup"},
        {LoadEinheitenPopup, [] { return Window1::get()->EinheitPopupMenu1; }, {}, "LoadEinheitenPopup"},
        {LoadBefundPopup, [] { return wizzard11::get()->PopupMenu1; }, {}, "LoadPopupBefund"},
        {LoadBefundPopup1, [] { return wizzard12::get()->PopupMenu1; }, {}, "LoadPopupBefund1"},
        {LoadPrueferPopup, [] { return wizzard11::get()->PopupMenu2; }, {}, "LoadPrueferPopup"},
        {LoadPrueferPopup1, [] { return wizzard12::get()->PopupMenu2; }, {}, "LoadPrueferPopup1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Opening the issue dialog loads its users already.
        c.popup();
        // Must follow the first popup() call, because creating a window can already record a
        // message, and exactly one is expected from the load below.
        responder.shown.clear();
        c.popup()->addRow(QStringLiteral("left over"));
        c.load();
        EXPECT_EQ(rowsOf(c.popup()), c.rows);
        ASSERT_EQ(responder.shown.size(), 1u);
        EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Message);
        EXPECT_EQ(responder.shown[0].text, QStringLiteral("Keine Daten gefunden:") + c.message);
    }
    // The filter stands on no row when it could not be filled.
    EXPECT_EQ(Window1::get()->ListePopupMenu1->listIndex(), -1);
}

TEST_P(PopupLoaders, CataloguePopupWithoutCursor) {
    dropTable("pruefkatalog");
    controls::PopupMenu* p = Window1::get()->PopupMenuPruefkatalog;
    // The popup as a fresh window shows it, whatever an earlier test chose there.
    p->setListIndex(-1);
    // Starts from false so that the checks below prove a failed load leaves the flag alone.
    App.katalogchanged = false;

    // External catalogues: the stop box, an empty popup.
    LoadKatalogPopup(0);
    EXPECT_TRUE(rowsOf(p).empty());
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].kind, controls::DialogKind::Stop);
    EXPECT_EQ(responder.shown[0].title, "Error NIL Cursor");
    EXPECT_EQ(responder.shown[0].text, "Error LoadKatalogPopup1: Nil cursor");
    EXPECT_FALSE(App.katalogchanged);

    // Own catalogues: the missing-object message, the empty first row.
    responder.shown.clear();
    LoadKatalogPopup(1);
    EXPECT_EQ(rowsOf(p), std::vector<PopupRow>{Empty});
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadKatalogPopup"});
    EXPECT_FALSE(App.katalogchanged);
}

TEST_P(PopupLoaders, CataloguePopupMarksTheCataloguesChanged) {
    LoadKatalogPopup(1);
    EXPECT_TRUE(App.katalogchanged);
    // Cleared so that the next check depends on the second load alone. That load finds no rows and
    // still sets the flag, so a working query is enough.
    App.katalogchanged = false;
    exec(QStringLiteral("delete from pruefkatalog"));
    LoadKatalogPopup(0);
    EXPECT_TRUE(App.katalogchanged);
}

TEST_P(PopupLoaders, ExtensionPopupOffersOneRowPerMonthOfTheInterval) {
    controls::PopupMenu* p = wizzard14::get()->PopupMenuExtendInterval;
    LoadExtendIntervalPopup(1);
    std::vector<PopupRow> months;
    for (int k = 1; k <= 12; ++k)
        months.push_back({QString::number(k), -1});
    EXPECT_EQ(rowsOf(p), months);
    EXPECT_EQ(p->listIndex(), -1);

    // Follows the twelve rows of gauge 1, so an empty popup also proves that the old rows were
    // removed. The unknown gauge 42 does the same after the three rows of gauge 3.
    LoadExtendIntervalPopup(2); // interval 0
    EXPECT_TRUE(rowsOf(p).empty());
    LoadExtendIntervalPopup(3);
    EXPECT_EQ(p->listCount(), 3);
    LoadExtendIntervalPopup(42); // no such gauge
    EXPECT_TRUE(rowsOf(p).empty());
    EXPECT_TRUE(responder.shown.empty());

    // A missing table is reported, whereas an unknown gauge just gives an empty popup.
    dropTable("artikel");
    LoadExtendIntervalPopup(1);
    EXPECT_EQ(shownTexts(), QStringList{"Keine Daten gefunden:LoadExtendIntervalPopup"});
}

// Unit ids have a gap (7 is missing): the unit is found by its tag, not by
// the row position.
TEST_P(PopupLoaders, UnitIsChosenByItsIdAcrossGaps) {
    controls::PopupMenu* p = Window1::get()->EinheitPopupMenu1;
    LoadEinheitenPopup();
    // The ids 0 to 6 and 8 fill rows 0 to 7, so tag 8 sits in row 7. The tag is given once as a
    // double and once as an int, and both must match.
    ASSERT_TRUE(p->setListIndexByTag(8.0));
    EXPECT_EQ(p->text(), u("µm"));
    EXPECT_EQ(p->listIndex(), 7);
    ASSERT_TRUE(p->setListIndexByTag(3));
    EXPECT_EQ(p->text(), "Inch");
    EXPECT_EQ(p->rowTag(p->listIndex()).toInt(), 3);
}

// Supplies the parameter for the TEST_P cases above. The plain TEST below is not part of it and
// runs once.
TARVELO_ON_ALL_BACKENDS(PopupLoaders);

// Runs without the database fixture, so it sets up App and its own responder itself.
TEST(PopupLoadersWithoutConnection, MissingConnectionLeavesThePopupEmpty) {
    App.reset();
    App.netdb = 1;
    controls::RecordingResponder responder;
    // Declared after the responder it points to, so it is destroyed first.
    controls::ScopedResponder scope(&responder);
    controls::PopupMenu* p = WindowAusgabe::get()->PopupMenuUser;
    responder.shown.clear(); // opening the dialog loaded its users already
    p->addRow(QStringLiteral("left over"));
    LoadUserPopup();
    // Not even the empty first row remains here, unlike with a dropped table, although the message
    // is the same.
    EXPECT_EQ(p->listCount(), 0);
    ASSERT_EQ(responder.shown.size(), 1u);
    EXPECT_EQ(responder.shown[0].text, "Keine Daten gefunden:LoadUserPopup");
    // App is shared by all tests, so the changed netdb must not carry over to the next one.
    App.reset();
}

} // namespace
