// The menu bar as the main window sees it: its items, the binding of the
// menu handlers by item name, and the handlers.
#include "app/Application.h"
#include "certificates/CertificateWindow.h"
#include "certificates/ops/ClassLoadKSFiles.h"
#include "certificates/ops/MobileStatus.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "email/ShowWindowEmail.h"
#include "help/HelpWindows.h"
#include "mainwindow/Menu.h"
#include "mainwindow/MenuEnabling.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Build.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowPref.h"
#include "masterdata/WindowPref1.h"
#include "measurement/ClassStartRating.h"
#include "measurement/ops/Rating.h"
#include "output/ListOutput.h"
#include "prefs/PreferencesWindow.h"
#include "preview/Vorschau.h"
#include "search/DialogCustomFind.h"
#include "search/Window2.h"
#include "search/ops/MetaSearch.h"
#include "search/ops/MetaSearchJob.h"
#include "transactions/ExternWindows.h"
#include "transactions/OpenDialogs.h"
#include "transactions/wizzard1.h"

#include <QAction>
#include <QMenu>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPointer>
#include <QPrinter>

using w1::notBuilt;

namespace {

// A confirmation before work on every gauge: caution icon, title (may be
// empty), message, explanation, the action button and "Abbrechen"/"Cancel".
// Only the action button goes on.
struct Confirmation {
    // The texts are UTF-8 literals held by pointer only, so a Confirmation can be built on the fly
    // in a call. confirmed() decodes them with fromUtf8; the German ones hold umlauts that a
    // Latin-1 conversion would garble.
    const char* title;
    const char* message;
    const char* explanation;
    const char* action;
};

// Both languages are passed in and one is picked here: App.sprachversion 0 takes the German texts,
// any other value the English ones. Callers therefore need no language test of their own, but must
// fill both sets, since the unused one is not checked against the other.
bool confirmed(const Confirmation& de, const Confirmation& en) {
    const bool german = App.sprachversion == 0;
    const Confirmation& c = german ? de : en;
    const QString cancel = german ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel");
    // The button list is action first, cancel second, so a result of 0 means the action button.
    // Comparing with 0 makes every other result count as a refusal. Changing the order of the two
    // buttons without changing this comparison would start the work on cancel.
    return controls::askCautionTitled(QString::fromUtf8(c.title), QString::fromUtf8(c.message),
                                      QString::fromUtf8(c.explanation), {QString::fromUtf8(c.action), cancel},
                                      0, 1) == 0;
}

// Explanation shared by the questions for a new rating and for new metadata, both of which go over
// all gauges. Its umlauts rely on the fromUtf8 in confirmed().
const char* const longRunDe =
    "Dies kann, je nach Konfiguration und Prüfmittelzahl, längere Zeit in Anspruch nehmen.";
const char* const longRunEn =
    "This could be take a few minutes depending on your configuration and number of gages.";

// The page set-up as text: paper, orientation and margins.
QString pageSetupText(const QPageLayout& layout) {
    // Margins are asked for in millimetres whatever unit the layout itself uses, because the text
    // ends in a fixed "mm".
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    // The first arg() call fills %1 and %2 together; each later one fills the lowest marker left,
    // so the calls must stay in the order left, top, right, bottom. An A4 page in portrait with 10
    // mm on each side gives "A4;portrait;10,10,10,10 mm".
    return QStringLiteral("%1;%2;%3,%4,%5,%6 mm")
        .arg(layout.pageSize().key(), layout.orientation() == QPageLayout::Landscape
                                          ? QStringLiteral("landscape")
                                          : QStringLiteral("portrait"))
        .arg(m.left())
        .arg(m.top())
        .arg(m.right())
        .arg(m.bottom());
}

} // namespace

namespace {

// Pairs an item's name in the menu bar with the window member that is to point at it. The pointer
// to member lets bindMenuItems() fill all the members in one loop; a member with no row in the
// table is not set by that loop.
struct ItemSlot {
    const char* name;
    QAction* Window1::*member;
};

// Every item the program refers to, in declaration order.
const ItemSlot itemSlots[] = {
    {"Help", &Window1::Help},
    {"info", &Window1::info},
    {"MenuHelpcheckforupdates", &Window1::MenuHelpcheckforupdates},
    {"UntitledSeparator2", &Window1::UntitledSeparator2},
    {"UntitledSeparator", &Window1::UntitledSeparator},
    {"HelpHelp", &Window1::HelpHelp},
    {"anzeigeMenu", &Window1::anzeigeMenu},
    {"anzeigesortierennach", &Window1::anzeigesortierennach},
    {"sortbysortbyrating", &Window1::sortbysortbyrating},
    {"sortbysortbykst", &Window1::sortbysortbykst},
    {"sortierennachsortbyhersteller", &Window1::sortierennachsortbyhersteller},
    {"sortierennachpmtyp", &Window1::sortierennachpmtyp},
    {"sortierennachidentnr", &Window1::sortierennachidentnr},
    {"menuviewmenuexpensesview", &Window1::menuviewmenuexpensesview},
    {"menuviewmenuvaluesview", &Window1::menuviewmenuvaluesview},
    {"menuviewmenuhistoryview", &Window1::menuviewmenuhistoryview},
    {"menuviewmenupropertyview", &Window1::menuviewmenupropertyview},
    {"menuviewmenueditview", &Window1::menuviewmenueditview},
    {"menuviewmenulistview", &Window1::menuviewmenulistview},
    {"Extras", &Window1::Extras},
    {"ExtrasNachrichtSenden", &Window1::ExtrasNachrichtSenden},
    {"UntitledMenu0", &Window1::UntitledMenu0},
    {"ExtrasKalibrierscheine", &Window1::ExtrasKalibrierscheine},
    {"ExtrasExtern", &Window1::ExtrasExtern},
    {"UntitledMenu1", &Window1::UntitledMenu1},
    {"ExtrasVorgangsLogbuch", &Window1::ExtrasVorgangsLogbuch},
    {"ExtrasArchiv", &Window1::ExtrasArchiv},
    {"ExtrasListen", &Window1::ExtrasListen},
    {"ExtrasKataloge", &Window1::ExtrasKataloge},
    {"ExtrasVerwaltungX", &Window1::ExtrasVerwaltungX},
    {"ExtrasVerwaltung", &Window1::ExtrasVerwaltung},
    {"UntitledMenu2", &Window1::UntitledMenu2},
    {"menu_pruefmittelKSListeaktualisieren", &Window1::menu_pruefmittelKSListeaktualisieren},
    {"UntitledSeparator1", &Window1::UntitledSeparator1},
    {"menupruefmittelcreatemetadata", &Window1::menupruefmittelcreatemetadata},
    {"UntitledMenu3", &Window1::UntitledMenu3},
    {"menupruefmittelresetratingchanges", &Window1::menupruefmittelresetratingchanges},
    {"menupruefmittelBewertungen", &Window1::menupruefmittelBewertungen},
    {"menupruefmittelbewertungprogressivx4", &Window1::menupruefmittelbewertungprogressivx4},
    {"menupruefmittelbewertungprogressivx2", &Window1::menupruefmittelbewertungprogressivx2},
    {"menupruefmittelbewertungLinear", &Window1::menupruefmittelbewertungLinear},
    {"UntitledMenu4", &Window1::UntitledMenu4},
    {"PruefmittelVerschrotten", &Window1::PruefmittelVerschrotten},
    {"UntitledSeparator0", &Window1::UntitledSeparator0},
    {"PMauslagern", &Window1::PMauslagern},
    {"PruefmittelExternePruefung", &Window1::PruefmittelExternePruefung},
    {"PruefmittelKSTWechsel", &Window1::PruefmittelKSTWechsel},
    {"PruefmittelSperrung", &Window1::PruefmittelSperrung},
    {"PruefmittelAusg", &Window1::PruefmittelAusg},
    {"PruefmittelBearbeiten", &Window1::PruefmittelBearbeiten},
    {"UntitledMenu13", &Window1::UntitledMenu13},
    {"UntitledMenu6", &Window1::UntitledMenu6},
    {"BearbeitenVoreinstellungen", &Window1::BearbeitenVoreinstellungen},
    {"UntitledMenu7", &Window1::UntitledMenu7},
    {"menuBearbeitenCFinden", &Window1::menuBearbeitenCFinden},
    {"BearbeitenFinden", &Window1::BearbeitenFinden},
    {"UntitledMenu8", &Window1::UntitledMenu8},
    {"EditClear", &Window1::EditClear},
    {"EditPaste", &Window1::EditPaste},
    {"EditCopy", &Window1::EditCopy},
    {"EditCut", &Window1::EditCut},
    {"UntitledMenu9", &Window1::UntitledMenu9},
    {"EditUndo", &Window1::EditUndo},
    {"UntitledMenu10", &Window1::UntitledMenu10},
    {"FileQuit", &Window1::FileQuit},
    {"UntitledMenu11", &Window1::UntitledMenu11},
    {"DateiDrucken", &Window1::DateiDrucken},
    {"DateiPapierformat", &Window1::DateiPapierformat},
    {"UntitledItem1", &Window1::UntitledItem1},
    {"Menu_AblageExport", &Window1::Menu_AblageExport},
    {"UntitledMenu12", &Window1::UntitledMenu12},
    {"MenuAblagelogin", &Window1::MenuAblagelogin},
};

// Pairs an item's name with the handler to run for it. The handler is a pointer to member, so it
// needs a window to be called on; AddMenuHandlers() supplies its own.
struct HandlerSlot {
    const char* name; // the item's name: the handler's name without "_" and "_Action"
    bool (Window1::*handler)();
};

// Independent of itemSlots: a name may stand here without having a member in the window (FileNew,
// pmmobilepm), and an item may have a member without a row here (FileQuit, which bindMenuItems()
// connects itself). A name must appear once only, since each row makes its own connection and a
// second row would make one click run two handler calls.
const HandlerSlot handlerSlots[] = {
    {"FileNew", &Window1::_FileNew_Action},
    {"FileOpen", &Window1::_FileOpen_Action},
    {"info", &Window1::_info_Action},
    {"ExtrasVerwaltung", &Window1::_ExtrasVerwaltung_Action},
    {"PruefmittelBearbeiten", &Window1::_PruefmittelBearbeiten_Action},
    {"PruefmittelAusg", &Window1::_PruefmittelAusg_Action},
    {"HelpHelp", &Window1::_HelpHelp_Action},
    {"ExtrasArchiv", &Window1::_ExtrasArchiv_Action},
    {"ExtrasKataloge", &Window1::_ExtrasKataloge_Action},
    {"PruefmittelSperrung", &Window1::_PruefmittelSperrung_Action},
    {"PruefmittelEntsperrung", &Window1::_PruefmittelEntsperrung_Action},
    {"PruefmittelKSTWechsel", &Window1::_PruefmittelKSTWechsel_Action},
    {"PruefmittelVerschrotten", &Window1::_PruefmittelVerschrotten_Action},
    {"DateiExport", &Window1::_DateiExport_Action},
    {"DateiImport", &Window1::_DateiImport_Action},
    {"ExtrasNeueTRVDBanlegen", &Window1::_ExtrasNeueTRVDBanlegen_Action},
    {"ExtrasListen", &Window1::_ExtrasListen_Action},
    {"DateiPapierformat", &Window1::_DateiPapierformat_Action},
    {"BearbeitenVoreinstellungen", &Window1::_BearbeitenVoreinstellungen_Action},
    {"PruefmittelExternePruefung", &Window1::_PruefmittelExternePruefung_Action},
    {"ExtrasExtern", &Window1::_ExtrasExtern_Action},
    {"EditUndo", &Window1::_EditUndo_Action},
    {"DateiDrucken", &Window1::_DateiDrucken_Action},
    {"PMauslagern", &Window1::_PMauslagern_Action},
    {"BearbeitenFinden", &Window1::_BearbeitenFinden_Action},
    {"DebugMetaSearchData", &Window1::_DebugMetaSearchData_Action},
    {"menupruefmittelbewertungLinear", &Window1::_menupruefmittelbewertungLinear_Action},
    {"menupruefmittelbewertungprogressivx2", &Window1::_menupruefmittelbewertungprogressivx2_Action},
    {"menupruefmittelbewertungprogressivx4", &Window1::_menupruefmittelbewertungprogressivx4_Action},
    {"menuviewmenuexpensesview", &Window1::_menuviewmenuexpensesview_Action},
    {"menuviewmenuvaluesview", &Window1::_menuviewmenuvaluesview_Action},
    {"menuviewmenuhistoryview", &Window1::_menuviewmenuhistoryview_Action},
    {"menuviewmenueditview", &Window1::_menuviewmenueditview_Action},
    {"menuviewmenulistview", &Window1::_menuviewmenulistview_Action},
    {"sortierennachidentnr", &Window1::_sortierennachidentnr_Action},
    {"sortierennachpmtyp", &Window1::_sortierennachpmtyp_Action},
    {"sortierennachsortbyhersteller", &Window1::_sortierennachsortbyhersteller_Action},
    {"sortbysortbykst", &Window1::_sortbysortbykst_Action},
    {"sortbysortbyrating", &Window1::_sortbysortbyrating_Action},
    {"menupruefmittelcreatemetadata", &Window1::_menupruefmittelcreatemetadata_Action},
    {"menupruefmittelresetratingchanges", &Window1::_menupruefmittelresetratingchanges_Action},
    {"MenuHelpcheckforupdates", &Window1::_MenuHelpcheckforupdates_Action},
    {"ExtrasKalibrierscheine", &Window1::_ExtrasKalibrierscheine_Action},
    {"MenuAblagelogin", &Window1::_MenuAblagelogin_Action},
    {"menuBearbeitenCFinden", &Window1::_menuBearbeitenCFinden_Action},
    {"ExtrasVerwaltungX", &Window1::_ExtrasVerwaltungX_Action},
    {"ExtrasNachrichtSenden", &Window1::_ExtrasNachrichtSenden_Action},
    {"menuviewmenupropertyview", &Window1::_menuviewmenupropertyview_Action},
    {"Menu_AblageExport", &Window1::_Menu_AblageExport_Action},
    {"menugagemobilereset", &Window1::_menugagemobilereset_Action},
    {"pmmobilepm", &Window1::_pmmobilepm_Action},
    {"pmmobilelist", &Window1::_pmmobilelist_Action},
    {"ExtrasVorgangsLogbuch", &Window1::_ExtrasVorgangsLogbuch_Action},
    {"menu_pruefmittelKSListeaktualisieren", &Window1::_menu_pruefmittelKSListeaktualisieren_Action},
};

} // namespace

// Looks each item up by name and stores it in its member, then sets up what depends on those
// members. It has to run before checkViewItem(), checkRatingItem() or any handler that reaches
// them, because they use the item pointers without testing them.
void Window1::bindMenuItems() {
    auto* bar = qobject_cast<Menu*>(menuBar());
    // Two of the names the window declares (UntitledSeparator2, UntitledMenu13)
    // have no item in the menu bar; they stay empty.
    for (const ItemSlot& s : itemSlots)
        this->*(s.member) = bar ? bar->item(QString::fromLatin1(s.name)) : nullptr;
    // The quit item carries the platform's quit: it closes the main window,
    // whose close check may refuse.
    connect(FileQuit, &QAction::triggered, this, [this] { close(); });
    // Before a menu is used the window decides which items are usable.
    for (QMenu* m : menuBar()->findChildren<QMenu*>())
        connect(m, &QMenu::aboutToShow, this, &Window1::Event_EnableMenuItems);
    // And so before a typed shortcut is matched.
    menuenabling::enableBeforeShortcuts(this);
    // These items show a state: the sort order, the visible page or the rating mode. Without
    // setCheckable() a later setChecked() would show no mark. A click may already have changed the
    // mark by the time triggered arrives, which is why the page and rating handlers set the marks
    // again themselves.
    for (QAction* a : {sortbysortbyrating, sortbysortbykst, sortierennachsortbyhersteller, sortierennachpmtyp,
                       sortierennachidentnr, menuviewmenuexpensesview, menuviewmenuvaluesview,
                       menuviewmenuhistoryview, menuviewmenupropertyview, menuviewmenueditview,
                       menuviewmenulistview, menupruefmittelbewertungprogressivx4,
                       menupruefmittelbewertungprogressivx2, menupruefmittelbewertungLinear})
        a->setCheckable(true);
}

// Stores every handler under its item's name and connects those items the menu bar really has.
// Call it once per window: the connections are made with lambdas, which Qt cannot recognise as
// duplicates, so a second call would run each handler twice per click.
void Window1::AddMenuHandlers() {
    auto* bar = qobject_cast<Menu*>(menuBar());
    for (const HandlerSlot& s : handlerSlots) {
        const QString name = QString::fromLatin1(s.name);
        auto handler = s.handler;
        // The handler is wrapped together with this window, so the map holds plain callables that
        // can be run by name without knowing the member function behind them.
        menuHandlers_.insert(name, [this, handler] { return (this->*handler)(); });
        // Some bound names have no item in the menu bar; their handlers are never reached.
        QAction* item = bar ? bar->item(name) : nullptr;
        // The entry in menuHandlers_ was made above and stays; only the connection is left out.
        if (!item) continue;
        // The handler is looked up at the click, not bound now, so the entry in menuHandlers_ at
        // that moment decides what runs. The bool it returns is dropped here. Giving the window as
        // context object ends the connection when the window is destroyed.
        connect(item, &QAction::triggered, this, [this, name] { menuHandlers_.value(name)(); });
    }
}

// Switches the tab panel and sets the view marks to match. The page number is the position used in
// checkViewItem(), 0 to 5. The result is the fixed false that the menu handlers return, so a view
// handler can pass it straight on.
bool Window1::showViewPage(int page) {
    TabPanel1->setValue(page);
    checkViewItem(page);
    return false;
}

// Sets all six marks each time instead of moving one, so they agree with the page whatever a click
// did to them before.
void Window1::checkViewItem(int page) {
    // The position in this array is the page number: 0 list, 1 edit, 2 property, 3 history, 4
    // values, 5 expenses. It must keep the order of the tabs in TabPanel1 and the numbers the view
    // handlers pass.
    QAction* const items[] = {menuviewmenulistview,    menuviewmenueditview,   menuviewmenupropertyview,
                              menuviewmenuhistoryview, menuviewmenuvaluesview, menuviewmenuexpensesview};
    // For page 3 only the history item ends up checked. A number outside 0 to 5 matches no
    // position and clears all the marks.
    for (int i = 0; i < 6; ++i)
        items[i]->setChecked(i == page);
}

bool Window1::_FileNew_Action() {
    return false;
}

bool Window1::_FileOpen_Action() {
    return false;
}

bool Window1::_info_Action() {
    // The second about box is for a program variant this build never is.
    if (App.kestversion)
        showInfobox1();
    else
        showInfobox();
    return false;
}

bool Window1::_ExtrasVerwaltung_Action() {
    // show() alone may leave a window that is already open behind the others; raise() then brings
    // it to the front. The order matters little for a new window but makes a repeated choice of
    // the item visible.
    WindowPref::get()->show();
    WindowPref::get()->raise();
    return false;
}

bool Window1::_HelpHelp_Action() {
    showWindowHelp();
    return false;
}

bool Window1::_ExtrasArchiv_Action() {
    showArchiv();
    return false;
}

bool Window1::_ExtrasKataloge_Action() {
    showWindowKataloge();
    return false;
}

bool Window1::_DateiExport_Action() {
    return false;
}

bool Window1::_DateiImport_Action() {
    return false;
}

bool Window1::_ExtrasNeueTRVDBanlegen_Action() {
    return false;
}

bool Window1::_ExtrasListen_Action() {
    showListenausgabe();
    return false;
}

bool Window1::_DateiPapierformat_Action() {
    // Starts from the printing defaults each time; only a confirmed set-up is kept.
    QPrinter printer;
    // The dialog works on the printer it is given, so the printer is declared first and outlives
    // it. The chosen paper and margins are read back from the printer, not from the dialog.
    QPageSetupDialog setup(&printer, nullptr);
    // Any result other than Accepted leaves App.settings as it was, so cancelling does not replace
    // an earlier set-up with the defaults.
    if (controls::runModal(&setup, controls::DialogRequest{controls::DialogKind::PageSetup}) ==
        QDialog::Accepted)
        App.settings = pageSetupText(printer.pageLayout());
    return false;
}

bool Window1::_BearbeitenVoreinstellungen_Action() {
    Preferences::get()->raise();
    return false;
}

bool Window1::_ExtrasExtern_Action() {
    showDlgExtern();
    return false;
}

bool Window1::_EditUndo_Action() {
    showUndoVorgang();
    return false;
}

namespace {

// The cells of a list's rows, taken now: a list load that runs later
// changes nothing under the report.
preview::Rows listRows(const controls::ListBox* list, std::initializer_list<int> columns) {
    // Copies the wanted columns in the order they are given, so the position in a result row is
    // not the column number in the list: with {1, 2, 3}, position 0 holds column 1. A list without
    // rows gives an empty result.
    preview::Rows rows;
    const int n = list->listCount();
    rows.reserve(std::size_t(n));
    for (int row = 0; row < n; ++row) {
        QStringList cells;
        cells.reserve(qsizetype(columns.size()));
        for (int c : columns)
            cells << list->cell(row, c);
        rows.push_back(std::move(cells));
    }
    return rows;
}

} // namespace

// Collects what the print preview shows: the current selection from App, the fields of the edit
// page and the contents of the lists. Everything is read at the moment of the call, so a later
// call can give different values.
preview::Values previewValues(const Window1* w) {
    preview::Values v;
    v.statuspm = App.statuspm;
    v.index = App.index;
    v.pmidentnr = App.pmidentnr;
    // The window may be gone by the time the preview asks. Then only the three values from App are
    // filled in and the tab, the gauge fields and the lists keep their defaults. The App values
    // are therefore read before this test, and everything that touches a control comes after it.
    if (!w) return v;
    v.tab = w->TabPanel1->value();
    preview::GaugeFields& g = v.gauge;
    g.identNr = w->EditierenEditField1->text();
    g.benennung1 = w->EditierenEditField2->text();
    g.benennung2 = w->EditierenEditField3->text();
    g.artikelart = Window1::chosenName(*w->PopupMenuArtikelart);
    g.hersteller = Window1::chosenName(*w->PopupMenuHersteller);
    g.kostenstelle = Window1::chosenName(*w->PopupMenuKST);
    g.pruefkatalog = Window1::chosenName(*w->PopupMenuPruefkatalog);
    g.kaufpreis = w->EditFieldKosten->text();
    g.waehrung = w->StaticWaehrung->text();
    g.erstellt = w->EditierenEditField5->text();
    g.geaendert = w->EditierenEditField6->text();
    g.status = w->EditierenEditField7->text();
    g.intervall = w->EditierenEditField8->text();
    g.faellig = w->EditierenEditField9->text();
    // Tens of thousands of rows: their texts shared, not copied.
    v.list = preview::ListRows(w->ListeListBox1->shownCells(1, preview::ListRows::kCells));
    // Column 0 is left out of these three lists. Adding or moving a column in one of the list
    // boxes means changing the numbers here too, since the cells are taken by position and a shift
    // would put texts under the wrong heading without any error.
    v.history = listRows(w->HistorieListBox1, {1, 2, 3});
    v.standardValues = listRows(w->VorgabewerteListBox1, {1, 2, 3, 4, 5});
    v.costs = listRows(w->KostenListBox, {1, 2, 3, 4, 5});
    return v;
}

bool Window1::_DateiDrucken_Action() {
    // The preview gets a function instead of finished values, so it can fetch them when it needs
    // them. The QPointer turns null when the window is destroyed; previewValues() then receives
    // null and returns early, where a captured plain pointer would be left dangling.
    showVorschau([w = QPointer<Window1>(this)] { return previewValues(w); });
    return false;
}

bool Window1::_BearbeitenFinden_Action() {
    showWindow2();
    return false;
}

bool Window1::_DebugMetaSearchData_Action() {
    // Runs straight away with no question asked, unlike _menupruefmittelcreatemetadata_Action(),
    // which goes through confirmed() and startMetaSearchRebuild().
    CreateMetasearchData();
    return false;
}

// Asks, checks that no rating is running, and only then takes over the mode and starts. The busy
// check comes after the question because a run could begin or end while the dialog is open.
// App.ratingtype changes only on the path that really starts a run, so on the other paths it still
// names the mode to put the mark back on.
void Window1::startRatingInMode(int mode) {
    // mode indexes these title and button tables directly, so it must be 0, 1 or 2: linear,
    // progressive x2, progressive x4. A further mode needs an entry in all four tables as well as
    // a case in checkRatingItem().
    static const char* const titlesDe[] = {"Bewertung neu erstellen (Linear)",
                                           "Bewertung neu erstellen (Progessiv x2)",
                                           "Bewertung neu erstellen (Progessiv x4)"};
    static const char* const titlesEn[] = {"Recreate ratings (Linear)", "Recreate ratings (Progressive x2)",
                                           "Recreate ratings (Progressive x4)"};
    static const char* const actionsDe[] = {"Bewertung neu erstellen (Linear)", "Bewertung neu erstellen",
                                            "Bewertung neu erstellen"};
    static const char* const actionsEn[] = {"Recreate rating", "Recreate ratings", "Recreate ratings"};
    // The toolkit moved the mark to the chosen item already; every road that
    // starts nothing puts it back on the mode in force.
    if (!confirmed({titlesDe[mode], "Möchten Sie wirklich die Bewertung aller Prüfmittel neu erstellen?",
                    longRunDe, actionsDe[mode]},
                   {titlesEn[mode], "Do you want to recreate the ratings of all gages?", longRunEn,
                    actionsEn[mode]}))
        return checkRatingItem(App.ratingtype);
    // One run at a time: a second start would mix two modes.
    if (ClassStartRating::busy()) {
        controls::msgBox(App.sprachversion == 0 ? QString::fromUtf8("Die Bewertung läuft bereits.")
                                                : QStringLiteral("The rating is already running."));
        // App.ratingtype has not been touched yet, so the mark returns to the mode used before the
        // click. With linear in force and x4 chosen, the mark goes back to linear.
        return checkRatingItem(App.ratingtype);
    }
    checkRatingItem(mode);
    // start() takes no mode, so App.ratingtype has to hold the new one before the call. With x4
    // chosen it becomes 2 and the x4 item carries the mark.
    App.ratingtype = mode;
    ClassStartRating::start();
}

// Exactly one of the three items is checked for any value of mode. The linear test is the negation
// of the other two, so 0, 5 and -1 all mark linear and no value leaves the group without a mark.
void Window1::checkRatingItem(int mode) {
    // A stored mode outside the three counts as linear, as at login.
    menupruefmittelbewertungLinear->setChecked(mode != 1 && mode != 2);
    menupruefmittelbewertungprogressivx2->setChecked(mode == 1);
    menupruefmittelbewertungprogressivx4->setChecked(mode == 2);
}

bool Window1::_menupruefmittelbewertungLinear_Action() {
    // The number chosen here is used three ways: as index into the texts of the question, as the
    // mark to set and as the value kept in App.ratingtype. The three rating handlers must
    // therefore agree with checkRatingItem().
    startRatingInMode(0);
    return false;
}

bool Window1::_menupruefmittelbewertungprogressivx2_Action() {
    startRatingInMode(1);
    return false;
}

bool Window1::_menupruefmittelbewertungprogressivx4_Action() {
    startRatingInMode(2);
    return false;
}

bool Window1::_menuviewmenuexpensesview_Action() {
    // The page number is fixed in each view handler and must match both the tab and the item's
    // place in checkViewItem(); a wrong one would open one page and mark its item although another
    // was clicked.
    return showViewPage(5);
}

bool Window1::_menuviewmenuvaluesview_Action() {
    return showViewPage(4);
}

bool Window1::_menuviewmenuhistoryview_Action() {
    return showViewPage(3);
}

bool Window1::_menuviewmenueditview_Action() {
    return showViewPage(1);
}

bool Window1::_menuviewmenulistview_Action() {
    return showViewPage(0);
}

bool Window1::_menupruefmittelcreatemetadata_Action() {
    if (confirmed({"Metadaten neu erstellen",
                   "Möchten Sie wirklich die Metadaten aller Prüfmittel neu erstellen?", longRunDe,
                   "Metadaten neu erstellen"},
                  {"Recreate metadata", "Do you want to recreate the metadata of all gages?", longRunEn,
                   "Recreate metadata"}))
        startMetaSearchRebuild();
    // The result is false whether the user agreed or not, so it does not tell a caller if a
    // rebuild was started.
    return false;
}

bool Window1::_menupruefmittelresetratingchanges_Action() {
    // Has its own explanation instead of the long-run one, because the consequence is different:
    // the exceptions must be entered again by hand. No rating is started from here; the text asks
    // the user to do that afterwards.
    if (confirmed(
            {"Bewertungsausnahmen zurücksetzen", "Möchten Sie wirklich die Bewertungsausnahmen zurücksetzen?",
             "Nach dem Zurücksetzen der Bewertungsausnahmen müssen Sie diese für jedes Prüfmittel  neu "
             "festlegen. Bitte starten Sie nach dem Zurücksetzen die Bewertung neu.",
             "Zurücksetzen"},
            {"Reset rating exceptions", "Do you want to reset the rating exceptions?",
             "After resetting the rating exceptions you need to set them again  for every specific gage. "
             "After resetting please start a new the rating.",
             "Reset"}))
        ResetratingExceptions();
    return false;
}

bool Window1::_MenuHelpcheckforupdates_Action() {
    showUpdateDialog();
    return false;
}

bool Window1::_ExtrasKalibrierscheine_Action() {
    showWindowKS();
    return false;
}

bool Window1::_menuBearbeitenCFinden_Action() {
    showDialogCustomFind();
    return false;
}

bool Window1::_ExtrasVerwaltungX_Action() {
    // Same order as in _ExtrasVerwaltung_Action(), for a separate window with its own instance.
    WindowPref1::get()->show();
    WindowPref1::get()->raise();
    return false;
}

bool Window1::_ExtrasNachrichtSenden_Action() {
    showWindowEmail();
    return false;
}

bool Window1::_menuviewmenupropertyview_Action() {
    return showViewPage(2);
}

bool Window1::_Menu_AblageExport_Action() {
    // The list box itself is handed over, not a copy of its rows as in _pmmobilelist_Action(), so
    // the export works on whatever the list holds when it is read.
    exportasxls(*ListeListBox1);
    return false;
}

namespace {

// Shared by the two questions that set gauges to <mobile>, for a single gauge and for the whole
// list, so that both tell the user the same way back.
const char* const mobileHintDe = "Sie können alle bereits auf <mobil> gesetzte Prüfmittel zurücksetzen über "
                                 "Menü>Prüfmittel>Alle mobilen Prüfmittel zurücksetzen.";
const char* const mobileHintEn =
    "You can reset all <mobile> gages by choosing Menu>Gages>Reset all mobile gages.";

} // namespace

bool Window1::_menugagemobilereset_Action() {
    // No gauge or list is passed on after the question: the reset is meant for all mobile gauges,
    // independent of the selection and of what the list shows. The explanation warns that changes
    // made on the mobile side can no longer be synchronised afterwards.
    if (confirmed(
            {"Mobile Prüfmittel zurücksetzen",
             "Möchten Sie wirklich den Status aller mobilen Prüfmittel zurücksetzen?",
             "Nach dem Zurücksetzen können die Änderungen aus Tarvelo Ranger nicht mehr abgeglichen werden.",
             "Zurücksetzen"},
            {"Reset mobile gages", "Do you want to reset the status of your mobile gages?",
             "This action resets your mobile gages to status <in use> and prevents you from synching any "
             "changes you made in Tarvelo Ranger. ",
             "Reset"}))
        startClassMobileResetAll();
    return false;
}

bool Window1::_pmmobilepm_Action() {
    // The empty title is allowed by Confirmation. The gauge is read from App only after the dialog
    // has closed, so it is the selection at that moment that is set to mobile. A state of 3 is
    // passed on as 3, while 0 or a negative value is passed as nullopt, which keeps "not known"
    // apart from a real state.
    if (confirmed({"", "Möchten Sie wirklich das ausgewählte Prüfmittel auf <mobil> setzen?", mobileHintDe,
                   "Mobil setzen"},
                  {"", "Do you want to set the selected items to <mobile>?", mobileHintEn, "Set mobile"}))
        // States are numbered from 1: a 0 is no gauge's state read.
        MobileAddItem(App.index, App.toolid,
                      App.statuspm > 0 ? std::optional<int>(App.statuspm) : std::nullopt);
    return false;
}

bool Window1::_pmmobilelist_Action() {
    // Works on the rows now in the list box, not on the selected gauge as _pmmobilepm_Action()
    // does. The rows are gathered after the user has agreed, so they are those listed when the
    // dialog closes.
    if (confirmed({"", "Möchten Sie wirklich die angezeigte Liste auf <mobil> setzen?", mobileHintDe,
                   "Mobil setzen"},
                  {"", "Do you want to set the listed items to <mobile>?", mobileHintEn, "Set mobile"})) {
        // Taken now: a list load that ends while the job runs must not change them.
        QList<mobile::Listed> listed;
        // Column 0 is read as a number and column 1 as text: a row with "17" and "A-100" becomes
        // {17, "A-100"}. toInt() gives 0 for a text that is not a number. An empty list box leads
        // to an empty list being handed over.
        for (int row = 0; row < ListeListBox1->listCount(); ++row)
            listed.append({ListeListBox1->cell(row, 0).toInt(), ListeListBox1->cell(row, 1)});
        startClassMobileAddList(listed);
    }
    return false;
}

bool Window1::_ExtrasVorgangsLogbuch_Action() {
    showWindowLog();
    return false;
}

// Tests for a running job before asking, so the user is not made to confirm something that cannot
// start. The flag App.bgjrunning is only read here; this handler does not set it.
bool Window1::_menu_pruefmittelKSListeaktualisieren_Action() {
    const bool de = App.sprachversion == 0;
    // One scan at a time: a second would empty the list under the first.
    if (App.bgjrunning) {
        // Title and message are stored in App, where other code can read them too; only the
        // message goes into the box shown here.
        App.titlestop = de ? QStringLiteral("Aktualisieren...") : QStringLiteral("Update...");
        App.stopmeldung = de ? QString::fromUtf8("Diese Funktion wird momentan im Hintergrund ausgeführt.")
                             : QStringLiteral("This function is currently running in the background.");
        controls::msgBox(App.stopmeldung);
        return false;
    }
    if (!confirmed(
            {"", "Möchten Sie wirklich die Kalibrierscheinlisten in der Datenbank aktualisieren?",
             "Diese Funktion beseitigt event. Anzeigefehler in der Auflistung der aktuellen als auch der "
             "archivierten Kalibrierscheine.",
             "Aktualisieren"},
            {"", "Do you want to update the certificate list in the database?",
             "This feature updates posible errors with viewing of the up-to-date and archived certificates.",
             "Update"}))
        return false;
    // Created on the heap and kept in no member, because the job has to outlive this handler and
    // ends its own life. Nothing here may delete it.
    auto* scan = new ClassLoadKSFiles();
    // Must come before Run(): once the job has been started it may delete itself, so the pointer
    // must not be used after that call.
    scan->setPriority(1);
    scan->Run(); // the job deletes itself when its run ends
    return false;
}
