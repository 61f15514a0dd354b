// The main window as built: its controls, their places and anchors, pages and menus.
#include "MainWindowTestSupport.h"

#include "app/Application.h"
#include "mainwindow/Menu.h"
#include "measurement/GraphCanvas.h"
#include "support/TestEnv.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QMenu>

using mwtest::MainWindowTest;

namespace {

// The roster in creation-independent form: every control by name.
const char* const roster[] = {"DWSearchField1",
                              "ListBox1",
                              "TabPanel1",
                              "ListeListBox1",
                              "EditierenEditField1",
                              "StaticText1",
                              "EditierenEditField2",
                              "StaticText2",
                              "EditierenEditField3",
                              "StaticText3",
                              "EditierenEditField4",
                              "PushButtonDelete",
                              "PushButtonModify",
                              "PushButtonAdd",
                              "ButtonBearbeiten",
                              "HistorieListBox1",
                              "ListePopupMenu1",
                              "StaticText4",
                              "PopupMenuArtikelart",
                              "PopupMenuHersteller",
                              "PopupMenuKST",
                              "StaticText5",
                              "StaticText6",
                              "StaticText7",
                              "PushButtonDuplicate",
                              "EditierenEditField5",
                              "StaticText8",
                              "PopupMenuPruefkatalog",
                              "StaticText9",
                              "EditierenEditField6",
                              "StaticText10",
                              "EditierenEditField7",
                              "StaticText12",
                              "VorgabewerteListBox1",
                              "GroupBox1",
                              "VorgabeEditField1",
                              "StaticText13",
                              "VorgabeEditField2",
                              "VorgabeEditField3",
                              "EinheitPopupMenu1",
                              "VorgabePushButton1",
                              "StaticText14",
                              "StaticText15",
                              "StaticText16",
                              "GroupBox2",
                              "PushButton2",
                              "StaticText17",
                              "StaticText18",
                              "EditierenEditField8",
                              "StaticText19",
                              "StaticText20",
                              "LittleArrows1",
                              "EditierenEditField9",
                              "StaticText21",
                              "StaticText22",
                              "Separator1",
                              "StatusText1",
                              "KostenListBox",
                              "SummeKosten",
                              "EditFieldKosten",
                              "StaticText23",
                              "StaticWaehrung",
                              "StaticText24",
                              "StaticTextKSTName",
                              "StaticText11",
                              "PushButton3",
                              "EditFieldKalibschein",
                              "StaticText26",
                              "PushButton4",
                              "PushButton5",
                              "CheckBoxIntern",
                              "CheckBoxMasterGage",
                              "PushButtonEditBetrag",
                              "EditFieldBetrag",
                              "StaticText27",
                              "EditField1",
                              "StaticText28",
                              "EditField2",
                              "StaticText29",
                              "ProgressBar1",
                              "StaticText30",
                              "StaticText31",
                              "StaticText32",
                              "BevelButtonDiagram",
                              "EditierenAddUser",
                              "EditierenEditUser",
                              "StaticText34",
                              "EvaluationPopupMenu",
                              "EZonePopupMenu",
                              "StaticText35",
                              "StaticText36",
                              "StaticText37",
                              "ListBoxprop2",
                              "PushSaveMerkmale1",
                              "PushButton6",
                              "PushButton7",
                              "ListBoxprop1",
                              "pushsaveMerkmale",
                              "PushButton8",
                              "StaticText38",
                              "StaticText39",
                              "EditFieldMU",
                              "StaticText40",
                              "VorgabePushButton11",
                              "SummeKosten1",
                              "ProgressBar2",
                              "StaticText41",
                              "StaticText42",
                              "EditFieldKosten1",
                              "StaticWaehrung1",
                              "ProgressBar3",
                              "StaticText43",
                              "StaticText44",
                              "GraphCanvas1",
                              "EditField11",
                              "StaticText45",
                              "StaticText46",
                              "BevelButtonKS",
                              "indextext",
                              "StaticText33",
                              "BevelButton3",
                              "BevelButton4",
                              "BevelButton5",
                              "Toolbar11",
                              "ProgressWheel1"};

// Each axis gives its growth (100 across, 60 down) to the control's size, to its position or to
// neither. ListeListBox1 takes both into its size, from 626 x 400 to 726 x 460. ButtonBearbeiten
// keeps 106 x 20 and moves from (707, 506) to (807, 566). indextext stays where it is. A changed
// anchor therefore shows up as a wrong value in enlarged while design still matches.
struct Geometry {
    const char* name;
    // Both rectangles are in the coordinates of the control's parent, as geometry() returns them,
    // and the sizes named here are those of the content area, not of the whole window.
    QRect design;   // at 850 x 580
    QRect enlarged; // 100 wider, 60 taller
};

// Frame, List page and one or more controls of every anchoring on each page.
const Geometry geometries[] = {
    {"TabPanel1", {171, 16, 660, 520}, {171, 16, 760, 580}},
    {"ListBox1", {14, 35, 150, 486}, {14, 35, 150, 546}},
    {"BevelButton3", {14, 520, 16, 16}, {14, 580, 16, 16}},
    {"BevelButton4", {30, 520, 16, 16}, {30, 580, 16, 16}},
    {"BevelButton5", {46, 520, 118, 16}, {46, 580, 118, 16}},
    {"StaticText33", {156, 549, 65, 20}, {156, 609, 65, 20}},
    {"DWSearchField1", {224, 542, 180, 30}, {224, 602, 180, 30}},
    {"indextext", {738, 11, 100, 20}, {738, 11, 100, 20}},
    {"ProgressWheel1", {815, 548, 16, 16}, {815, 548, 16, 16}},
    {"ListeListBox1", {187, 91, 626, 400}, {187, 91, 726, 460}},
    {"ListePopupMenu1", {187, 59, 284, 20}, {187, 59, 284, 20}},
    {"StatusText1", {187, 506, 512, 20}, {187, 566, 612, 20}},
    {"ButtonBearbeiten", {707, 506, 106, 20}, {807, 566, 106, 20}},
    {"EditierenEditField1", {278, 71, 200, 22}, {278, 71, 200, 22}},
    {"EditierenEditField4", {587, 70, 226, 81}, {587, 70, 226, 81}},
    {"PushButtonAdd", {715, 503, 98, 20}, {815, 563, 98, 20}},
    {"PushButtonDuplicate", {386, 503, 98, 20}, {486, 563, 98, 20}},
    {"StaticText34", {187, 56, 300, 20}, {187, 56, 300, 20}},
    {"ListBoxprop1", {187, 101, 439, 182}, {187, 101, 439, 242}},
    {"PushButton8", {666, 231, 100, 20}, {666, 291, 100, 20}},
    {"StaticText38", {187, 81, 160, 20}, {187, 81, 160, 20}},
    {"StaticText39", {187, 310, 136, 20}, {187, 370, 136, 20}},
    {"ListBoxprop2", {187, 330, 439, 182}, {187, 390, 439, 182}},
    {"HistorieListBox1", {181, 84, 638, 330}, {181, 84, 738, 390}},
    {"EditField1", {245, 431, 200, 22}, {245, 491, 200, 22}},
    {"EditField2", {245, 459, 377, 60}, {245, 519, 477, 60}},
    {"PushButton2", {729, 504, 90, 20}, {829, 564, 90, 20}},
    {"BevelButtonKS", {683, 459, 32, 42}, {783, 519, 32, 42}},
    {"StaticText17", {187, 56, 300, 20}, {187, 56, 300, 20}},
    {"VorgabewerteListBox1", {204, 106, 591, 216}, {204, 106, 691, 276}},
    {"GroupBox1", {187, 84, 625, 283}, {187, 84, 725, 343}},
    {"StaticText40", {204, 328, 215, 20}, {204, 388, 215, 20}},
    {"VorgabePushButton11", {693, 334, 101, 20}, {793, 394, 101, 20}},
    {"VorgabePushButton1", {711, 496, 101, 20}, {811, 556, 101, 20}},
    {"GroupBox2", {187, 385, 512, 135}, {187, 445, 512, 135}},
    {"GraphCanvas1", {431, 460, 64, 32}, {431, 520, 64, 32}},
    {"StaticText18", {187, 56, 300, 20}, {187, 56, 300, 20}},
    {"KostenListBox", {181, 84, 638, 404}, {181, 84, 738, 464}},
    {"SummeKosten", {187, 503, 300, 20}, {187, 563, 300, 20}},
    {"EditFieldBetrag", {648, 500, 80, 22}, {748, 560, 80, 22}},
    {"StaticText27", {546, 503, 100, 20}, {646, 563, 100, 20}},
    {"StaticText24", {182, 56, 300, 20}, {182, 56, 300, 20}},
};

// dx and dy count from the design size and not from the present size, so (0, 0) brings the window
// back to 850 x 580 whatever it was before. With a content width of 900 and dx = 100 the window
// grows by 850 + 100 - 900 = 50.
void growContentBy(Window1* w, int dx, int dy) {
    const QSize now = w->contentArea()->size();
    // resize() sets the size of the whole window, which also holds what lies around the content
    // area. The missing difference is therefore added to the present window size instead of
    // passing the design size itself.
    w->resize(w->size() +
              QSize(Window1::DesignWidth + dx - now.width(), Window1::DesignHeight + dy - now.height()));
    // The resize reaches the controls through events. Handling the first batch can post further
    // ones, which the second call delivers, so the callers read settled geometries.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

// The loop finds a control that was removed or renamed, because control() gives null for a name it
// does not know. It can't notice a control that the window has and the roster lacks, so a new
// control needs its own entry in the roster.
TEST_F(MainWindowTest, OneWindowHoldsEveryControlOfTheRoster) {
    Window1* w = window();
    EXPECT_EQ(Window1::get(), w);
    EXPECT_EQ(w->windowTitle(), "Tarvelo (Hauptfenster)");
    for (const char* name : roster)
        EXPECT_NE(w->control(QString::fromLatin1(name)), nullptr) << name;
    // The roster must hold 125 names, and ContextualMenu1 is the one added. Whoever adds or drops
    // a name has to change this number too; it keeps an entry from vanishing unnoticed together
    // with its check.
    EXPECT_EQ(std::size(roster) + 1, 126u); // the context menu is not a widget of the content area
    EXPECT_NE(w->ContextualMenu1, nullptr);
    // The cast gives null unless the object really is a GraphCanvas, so a plain widget of the same
    // name would pass the roster loop and fail here.
    EXPECT_NE(qobject_cast<GraphCanvas*>(w->GraphCanvas1), nullptr);
    // This makes the loop above mean something: if control() returned some default widget for
    // unknown names, every roster check would pass.
    EXPECT_EQ(w->control(QStringLiteral("NoSuchControl")), nullptr);
}

// Nothing is loaded or clicked between getting the window and the checks, so these are the values
// that the later loading code starts from: an empty gauge list with its "none found" text, one
// filter entry and the first page in front.
TEST_F(MainWindowTest, BuiltStateBeforeTheStartUp) {
    Window1* w = window();
    EXPECT_EQ(w->indextext->text(), "0");
    EXPECT_FALSE(w->indextext->isVisible());
    EXPECT_FALSE(w->ProgressWheel1->isVisible());
    EXPECT_FALSE(w->BevelButton3->isEnabled());
    EXPECT_FALSE(w->BevelButton4->isEnabled());
    EXPECT_FALSE(w->BevelButton5->isEnabled());
    EXPECT_EQ(w->ListBox1->listCount(), 0);
    EXPECT_EQ(w->StatusText1->text(), "Keine Prüfmittel gefunden");
    ASSERT_EQ(w->ListePopupMenu1->listCount(), 1);
    EXPECT_EQ(w->ListePopupMenu1->text(), "Alle");
    EXPECT_FALSE(w->ButtonBearbeiten->isEnabled());
    EXPECT_FALSE(w->DWSearchField1->HasMenu());
    EXPECT_FALSE(w->DWSearchField1->HasCancelButton());
    // Pages count from 0, so 0 is the list page and caption(5) belongs to the sixth and last page
    // checked here.
    EXPECT_EQ(w->TabPanel1->value(), 0);
    EXPECT_EQ(w->TabPanel1->caption(5), "Kosten");
    EXPECT_EQ(w->StaticWaehrung->text(), "EUR");
    EXPECT_EQ(w->SummeKosten->text(), "Gesamtbetrag:");
    // Popup entries count from 0 as well: list(2) is the third entry and list(1) the second.
    EXPECT_EQ(w->EvaluationPopupMenu->list(2), "PF");
    EXPECT_EQ(w->EZonePopupMenu->list(1), "T+MU");
    // pixelSize() answers -1 for a font whose size was set in points, so these checks also require
    // the fonts to be set in pixels. That keeps the fixed control heights independent of the
    // screen's resolution.
    EXPECT_EQ(w->StatusText1->font().pixelSize(), 10);
    EXPECT_EQ(w->StaticText40->font().pixelSize(), 9);
    EXPECT_EQ(w->ListePopupMenu1->font().pixelSize(), 12);
    // The list type is spelled out because the elements are pointers to different control classes
    // and need QWidget* as their common type. The name in the message tells which control failed,
    // as all of them share one line.
    for (QWidget* c : std::initializer_list<QWidget*>{w->EditierenEditField1, w->PopupMenuArtikelart,
                                                      w->CheckBoxIntern, w->LittleArrows1, w->PushButtonAdd,
                                                      w->VorgabeEditField1, w->EditFieldBetrag})
        EXPECT_FALSE(c->isEnabled()) << c->objectName().toStdString();
    // Enabled but read-only: the text can be selected, not changed.
    EXPECT_TRUE(w->EditFieldKalibschein->isEnabled());
    EXPECT_TRUE(w->EditFieldKalibschein->isReadOnly());
    // With NoFocus neither a click nor the Tab key gives the arrows the keyboard focus, so a field
    // being edited keeps it while the arrows are used.
    EXPECT_EQ(w->LittleArrows1->focusPolicy(), Qt::NoFocus);
}

// The page is not switched in this test. The tables hold controls of all pages, so the resize also
// has to place those on pages that are hidden at the time, or they would jump when their page
// opens.
TEST_F(MainWindowTest, ControlsKeepTheirAnchoredDistancesWhenTheWindowGrows) {
    Window1* w = window();
    growContentBy(w, 0, 0);
    // Asserted, not just expected: with another content size every rectangle below would be off
    // and the failures would say nothing about anchors.
    ASSERT_EQ(w->contentArea()->size(), QSize(850, 580));
    for (const Geometry& g : geometries)
        EXPECT_EQ(w->control(QString::fromLatin1(g.name))->geometry(), g.design) << g.name;

    // Counted from the design size again, which gives 850 + 100 = 950 and 580 + 60 = 640. The same
    // table then serves for both passes.
    growContentBy(w, 100, 60);
    ASSERT_EQ(w->contentArea()->size(), QSize(950, 640));
    for (const Geometry& g : geometries)
        EXPECT_EQ(w->control(QString::fromLatin1(g.name))->geometry(), g.enlarged) << g.name;
    // The list's shown columns share its width; columns 0 and 5 never show.
    EXPECT_EQ(w->ListeListBox1->columnWidth(0), 0);
    EXPECT_EQ(w->ListeListBox1->columnWidth(5), 0);

    // The window cannot become smaller than its design size.
    w->resize(200, 100);
    QCoreApplication::processEvents();
    // At least the design size, not exactly it: the window's own minimum may leave the content
    // area somewhat larger.
    EXPECT_GE(w->contentArea()->width(), 850);
    EXPECT_GE(w->contentArea()->height(), 580);
}

TEST_F(MainWindowTest, APageShowsOnlyItsOwnControls) {
    Window1* w = window();
    // The cases come in pairs of neighbouring pages. The control hidden in the odd case was the
    // one shown just before: value 0 shows ListeListBox1 and value 1 must hide it again. That
    // tests the switching off as well as the switching on.
    const struct {
        int value;
        QWidget* shown;
        QWidget* hidden;
    } cases[] = {
        {0, w->ListeListBox1, w->EditierenEditField1},  {1, w->EditierenEditField1, w->ListeListBox1},
        {2, w->ListBoxprop1, w->HistorieListBox1},      {3, w->HistorieListBox1, w->ListBoxprop1},
        {4, w->VorgabewerteListBox1, w->KostenListBox}, {5, w->KostenListBox, w->VorgabewerteListBox1}};
    for (const auto& c : cases) {
        // No events are processed between the switch and the checks, so setValue() has to show and
        // hide the controls before it returns.
        w->TabPanel1->setValue(c.value);
        // isVisible() is true only when all ancestors are shown too, so these checks depend on the
        // main window being on screen.
        EXPECT_TRUE(c.shown->isVisible()) << c.value;
        EXPECT_FALSE(c.hidden->isVisible()) << c.value;
        // Frame controls show on every page.
        EXPECT_TRUE(w->ListBox1->isVisible());
        EXPECT_TRUE(w->DWSearchField1->isVisible());
    }
}

TEST_F(MainWindowTest, MenuItemsAreReachedByNameAndViewItemsShowTheirPage) {
    Window1* w = window();
    // The menu bar is reached by two ways, and both must lead to the same object; otherwise
    // enabling an item through one would not show in the other.
    EXPECT_EQ(Menu::get(), w->menuBar());
    EXPECT_EQ(w->FileQuit->text(), "Beenden");
    EXPECT_EQ(w->info->text(), "Über Tarvelo 3");
    // actions() also returns separators, so adding one to this submenu changes the count.
    EXPECT_EQ(w->menupruefmittelBewertungen->menu()->actions().size(), 3);

    // The items run from page 5 down to 0. The window starts on page 0, so each trigger really
    // changes the page; starting with the list view would prove nothing for that item.
    const struct {
        QAction* item;
        int page;
    } views[] = {{w->menuviewmenuexpensesview, 5}, {w->menuviewmenuvaluesview, 4},
                 {w->menuviewmenuhistoryview, 3},  {w->menuviewmenupropertyview, 2},
                 {w->menuviewmenueditview, 1},     {w->menuviewmenulistview, 0}};
    // After each trigger all six items are compared, so exactly the one of the current page is
    // checked and the mark of the page left behind has to be gone.
    for (const auto& v : views) {
        v.item->trigger();
        EXPECT_EQ(w->TabPanel1->value(), v.page);
        for (const auto& other : views)
            EXPECT_EQ(other.item->isChecked(), other.item == v.item);
    }

    // The empty commands change nothing and, like every handler, answer false.
    const QString before = w->indextext->text();
    // The handlers are called directly and not through their menu items, because trigger() would
    // drop the return value that is checked here.
    EXPECT_FALSE(w->_FileNew_Action());
    EXPECT_FALSE(w->_FileOpen_Action());
    EXPECT_FALSE(w->_DateiExport_Action());
    EXPECT_FALSE(w->_DateiImport_Action());
    EXPECT_FALSE(w->_ExtrasNeueTRVDBanlegen_Action());
    EXPECT_EQ(w->indextext->text(), before);
    // responder records message boxes, so an empty record means that none of the commands above
    // opened one.
    EXPECT_TRUE(responder.shown.empty());
}

TEST_F(MainWindowTest, SearchFieldEditCommandsActOnItsSelection) {
    Window1* w = window();
    // hasFocus() is true only inside the active window. The activation therefore comes first, and
    // its events are handled before the focus is set.
    w->activateWindow();
    QCoreApplication::processEvents();
    w->DWSearchField1->setFocus();
    QCoreApplication::processEvents();
    // Asserted, so that a desktop which refuses the activation stops the test here and not at a
    // puzzling clipboard comparison further down.
    ASSERT_TRUE(w->DWSearchField1->hasFocus());
    w->DWSearchField1->setText(QStringLiteral("Messschieber"));
    // The first five characters of "Messschieber" are "Messs", which leaves "chieber" after them.
    // Copy, clear and paste below all follow from this split.
    w->DWSearchField1->setSelection(0, 5);
    // The items are switched on by hand, so that an enabled state left by something else can't
    // keep trigger() from reaching the handlers.
    w->EditCopy->setEnabled(true);
    w->EditCut->setEnabled(true);
    w->EditClear->setEnabled(true);
    w->EditPaste->setEnabled(true);
    w->EditCopy->trigger();
    EXPECT_EQ(QApplication::clipboard()->text(), "Messs");
    // Copying left the text selected, and the clearing needs that selection: without one it would
    // have nothing to remove.
    w->EditClear->trigger();
    EXPECT_EQ(w->DWSearchField1->text(), "chieber");
    // The paste goes in at the cursor. Only at position 0 does "Messs" in front of "chieber" give
    // the word back.
    w->DWSearchField1->setCursorPosition(0);
    w->EditPaste->trigger();
    EXPECT_EQ(w->DWSearchField1->text(), "Messschieber");
}
