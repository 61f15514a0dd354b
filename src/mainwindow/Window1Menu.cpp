// The menu bar as the main window sees it: its items, the binding of the
// menu handlers by item name, and the handlers.
#include "app/Application.h"
#include "app/Boxes.h"
#include "mainwindow/Menu.h"
#include "mainwindow/Window1.h"
#include "mainwindow/Window1Build.h"
#include "controls/Dialogs.h"
#include "masterdata/WindowKataloge.h"
#include "masterdata/WindowPref.h"
#include "measurement/ClassStartRating.h"
#include "measurement/Rating.h"
#include "masterdata/WindowPref1.h"
#include "search/DialogCustomFind.h"
#include "search/MetaSearch.h"
#include "search/MetaSearchJob.h"
#include "search/Window2.h"
#include "transactions/ExternWindows.h"
#include "transactions/OpenDialogs.h"
#include "transactions/wizzard1.h"

#include <QAction>
#include <QMenu>

using w1::notBuilt;

namespace {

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

struct HandlerSlot {
    const char* name; // the item's name: the handler's name without "_" and "_Action"
    bool (Window1::*handler)();
};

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
    for (QAction* a : {sortbysortbyrating, sortbysortbykst, sortierennachsortbyhersteller, sortierennachpmtyp,
                       sortierennachidentnr, menuviewmenuexpensesview, menuviewmenuvaluesview,
                       menuviewmenuhistoryview, menuviewmenupropertyview, menuviewmenueditview,
                       menuviewmenulistview, menupruefmittelbewertungprogressivx4,
                       menupruefmittelbewertungprogressivx2, menupruefmittelbewertungLinear})
        a->setCheckable(true);
}

void Window1::AddMenuHandlers() {
    auto* bar = qobject_cast<Menu*>(menuBar());
    for (const HandlerSlot& s : handlerSlots) {
        // Some bound names have no item in the menu bar; their handlers are never reached.
        QAction* item = bar ? bar->item(QString::fromLatin1(s.name)) : nullptr;
        if (!item) continue;
        auto handler = s.handler;
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    }
}

bool Window1::showViewPage(int page) {
    TabPanel1->setValue(page);
    checkViewItem(page);
    return false;
}

void Window1::checkViewItem(int page) {
    QAction* const items[] = {menuviewmenulistview,    menuviewmenueditview,   menuviewmenupropertyview,
                              menuviewmenuhistoryview, menuviewmenuvaluesview, menuviewmenuexpensesview};
    for (int i = 0; i < 6; ++i)
        items[i]->setChecked(i == page);
}

void Window1::Event_EnableMenuItems() {
    notBuilt("Event_EnableMenuItems");
}

bool Window1::_FileNew_Action() {
    return false;
}

bool Window1::_FileOpen_Action() {
    return false;
}

bool Window1::_info_Action() {
    notBuilt("_info_Action");
    return false;
}

bool Window1::_ExtrasVerwaltung_Action() {
    WindowPref::get()->show();
    WindowPref::get()->raise();
    return false;
}

bool Window1::_PruefmittelBearbeiten_Action() {
    notBuilt("_PruefmittelBearbeiten_Action");
    return false;
}

bool Window1::_PruefmittelAusg_Action() {
    if (App.index < 1) {
        const bool de = App.sprachversion == 0;
        App.titlestop = de ? QString::fromUtf8("Prüfmitte Ausgabe/Rücknahme") : QStringLiteral("Gage check in/out");
        App.stopmeldung = de ? QString::fromUtf8("Bitte wählen Sie ein Prüfmittel für die Ausgage/Rücknahme aus")
                             : QStringLiteral("Please choose a gage for check in/out");
        ShowMeldungStop();
        return false;
    }
    openIssueOrReturn();
    return false;
}

bool Window1::_HelpHelp_Action() {
    notBuilt("_HelpHelp_Action");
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

bool Window1::_PruefmittelSperrung_Action() {
    notBuilt("_PruefmittelSperrung_Action");
    return false;
}

bool Window1::_PruefmittelEntsperrung_Action() {
    notBuilt("_PruefmittelEntsperrung_Action");
    return false;
}

bool Window1::_PruefmittelKSTWechsel_Action() {
    notBuilt("_PruefmittelKSTWechsel_Action");
    return false;
}

bool Window1::_PruefmittelVerschrotten_Action() {
    notBuilt("_PruefmittelVerschrotten_Action");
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
    notBuilt("_ExtrasListen_Action");
    return false;
}

bool Window1::_DateiPapierformat_Action() {
    notBuilt("_DateiPapierformat_Action");
    return false;
}

bool Window1::_BearbeitenVoreinstellungen_Action() {
    notBuilt("_BearbeitenVoreinstellungen_Action");
    return false;
}

bool Window1::_PruefmittelExternePruefung_Action() {
    notBuilt("_PruefmittelExternePruefung_Action");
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

bool Window1::_DateiDrucken_Action() {
    notBuilt("_DateiDrucken_Action");
    return false;
}

bool Window1::_PMauslagern_Action() {
    notBuilt("_PMauslagern_Action");
    return false;
}

bool Window1::_BearbeitenFinden_Action() {
    showWindow2();
    return true;
}

bool Window1::_DebugMetaSearchData_Action() {
    CreateMetasearchData();
    return false;
}

namespace {

// A pass over every gauge starts only after this question; its title is
// also the action button's caption.
bool confirmAllGauges(const char* titleDe, const char* titleEn, const char* questionDe,
                      const char* questionEn) {
    const bool de = App.sprachversion == 0;
    const QString title = QString::fromUtf8(de ? titleDe : titleEn);
    return controls::askQuestion(title, QString::fromUtf8(de ? questionDe : questionEn),
                                 {title, de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel")}, 0,
                                 1) == 0;
}

} // namespace

void Window1::startRatingInMode(int mode) {
    static const char* const titlesDe[] = {"Bewertung neu erstellen (Linear)",
                                           "Bewertung neu erstellen (Progessiv x2)",
                                           "Bewertung neu erstellen (Progessiv x4)"};
    static const char* const titlesEn[] = {"Recreate ratings (Linear)", "Recreate ratings (Progressive x2)",
                                           "Recreate ratings (Progressive x4)"};
    if (!confirmAllGauges(titlesDe[mode], titlesEn[mode],
                          "Möchten Sie wirklich die Bewertung aller Prüfmittel neu erstellen?",
                          "Do you want to recreate the ratings of all gages?"))
        return;
    // One run at a time: a second start would mix two modes.
    if (ClassStartRating::busy()) {
        controls::msgBox(App.sprachversion == 0 ? QString::fromUtf8("Die Bewertung läuft bereits.")
                                                : QStringLiteral("The rating is already running."));
        return;
    }
    menupruefmittelbewertungLinear->setChecked(mode == 0);
    menupruefmittelbewertungprogressivx2->setChecked(mode == 1);
    menupruefmittelbewertungprogressivx4->setChecked(mode == 2);
    App.ratingtype = mode;
    ClassStartRating::start();
}

bool Window1::_menupruefmittelbewertungLinear_Action() {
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
    if (confirmAllGauges("Metadaten neu erstellen", "Recreate metadata",
                         "Möchten Sie wirklich die Metadaten aller Prüfmittel neu erstellen?",
                         "Do you want to recreate the metadata of all gages?"))
        startMetaSearchRebuild();
    return false;
}

bool Window1::_menupruefmittelresetratingchanges_Action() {
    if (confirmAllGauges("Bewertungsausnahmen zurücksetzen", "Reset rating exceptions",
                         "Möchten Sie wirklich die Bewertungsausnahmen zurücksetzen?",
                         "Do you want to reset the rating exceptions?"))
        ResetratingExceptions();
    return false;
}

bool Window1::_MenuHelpcheckforupdates_Action() {
    notBuilt("_MenuHelpcheckforupdates_Action");
    return false;
}

bool Window1::_ExtrasKalibrierscheine_Action() {
    notBuilt("_ExtrasKalibrierscheine_Action");
    return false;
}

bool Window1::_MenuAblagelogin_Action() {
    notBuilt("_MenuAblagelogin_Action");
    return false;
}

bool Window1::_menuBearbeitenCFinden_Action() {
    showDialogCustomFind();
    return true;
}

bool Window1::_ExtrasVerwaltungX_Action() {
    WindowPref1::get()->show();
    WindowPref1::get()->raise();
    return false;
}

bool Window1::_ExtrasNachrichtSenden_Action() {
    notBuilt("_ExtrasNachrichtSenden_Action");
    return false;
}

bool Window1::_menuviewmenupropertyview_Action() {
    return showViewPage(2);
}

bool Window1::_Menu_AblageExport_Action() {
    notBuilt("_Menu_AblageExport_Action");
    return false;
}

bool Window1::_menugagemobilereset_Action() {
    notBuilt("_menugagemobilereset_Action");
    return false;
}

bool Window1::_pmmobilepm_Action() {
    notBuilt("_pmmobilepm_Action");
    return false;
}

bool Window1::_pmmobilelist_Action() {
    notBuilt("_pmmobilelist_Action");
    return false;
}

bool Window1::_ExtrasVorgangsLogbuch_Action() {
    showWindowLog();
    return false;
}

bool Window1::_menu_pruefmittelKSListeaktualisieren_Action() {
    notBuilt("_menu_pruefmittelKSListeaktualisieren_Action");
    return false;
}
