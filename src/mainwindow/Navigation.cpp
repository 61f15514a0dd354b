// Finding gauges in the main list: the navigation tree, the search field, the
// gauge-type filter, the sort orders, the tab change and the stored-search
// buttons under the tree.
#include "mainwindow/Navigation.h"

#include "app/Application.h"
#include "controls/Dialogs.h"
#include "core/Boxes.h"
#include "core/Log.h"
#include "core/NewIds.h"
#include "core/StatementGroup.h"
#include "db/NilObject.h"
#include "mainwindow/GlobalSearch.h"
#include "mainwindow/ListLoader.h"
#include "mainwindow/StoredSearchLoad.h"
#include "mainwindow/Window1.h"
#include "search/DialogCustomFind.h"

#include <QAction>

using navtree::Node;

namespace {

// The loading text: only for the two languages.
void writeLoadingText(Window1* w) {
    // With any other language value the status line keeps its present text.
    if (App.sprachversion == 0 || App.sprachversion == 1) w->statusLoading();
}

// The type view: all active gauges, or those of the gauge type chosen in the filter.
void loadTypeView(Window1* w) {
    // startMainListLoad() takes no arguments, so the criteria are put into App before it is
    // called. Type 0 stands for all types: it goes into pmtypid, while pmtypselected keeps the
    // last real type chosen.
    const int type = w->chosenGaugeType();
    writeLoadingText(w);
    if (type != 0) App.pmtypselected = type;
    App.pmtypid = type;
    App.ident.clear();
    App.findtype = 0;
    App.finditem.clear();
    startMainListLoad();
}

// The plain reload of a category view.
void loadCategoryView(Window1* w, bool withLoadingText) {
    // Leaves findtype, selecttype and finditem alone; the caller must have set them for the view
    // it wants. Only the restriction to a gauge type and the ident are reset here.
    if (withLoadingText) writeLoadingText(w);
    App.pmtypid = 0;
    App.ident.clear();
    startMainListLoad();
}

// A stored search fills the list instead of any main-list load still running.
void runStoredSearch(const QString& name) {
    // The name has to be in App before the search starts, since the start call takes no argument.
    // Running loads are superseded first, so that their rows do not end up among the results of
    // the search.
    App.customfinditem = name;
    supersedeMainListLoads();
    startStoredSearchLoad();
}

// With clear false the typed text stays in the field even if the field is disabled.
void setSearchField(Window1* w, bool enabled, bool clear) {
    w->DWSearchField1->setEnabled(enabled);
    if (clear) w->DWSearchField1->setText(QString());
}

// No searched column holds a text this long, and a longer pattern would go
// beyond what the back-ends compare with LIKE.
constexpr int MaxSearchLength = 1000;

// Refuses a search text longer than any column it is compared with; the
// field keeps what was typed.
bool searchTooLong(const QString& text) {
    // A text of exactly 1000 characters is still accepted; 1001 brings up the message. A true
    // result means the user has already been told, so the callers simply return.
    if (text.size() <= MaxSearchLength) return false;
    controls::msgBox(deEn("Der Suchbegriff ist %1 Zeichen lang; gesucht wird nach höchstens %2 Zeichen. "
                          "Kürzen Sie ihn und suchen Sie erneut.",
                          "The search text is %1 characters long; a search takes at most %2 characters. "
                          "Shorten it and search again.")
                         .arg(text.size())
                         .arg(MaxSearchLength));
    return true;
}

// Views that LoadListboxMainSorted() reloads as a category with the search field emptied and
// disabled. A new view of this sort must be listed here; otherwise that function runs on to its
// last branch and treats the row as a stored search.
bool isStateView(Node n) {
    switch (n) {
    case Node::Issued:
    case Node::Locked:
    case Node::External:
    case Node::Due:
    case Node::DueToday:
    case Node::DueTomorrow:
    case Node::DueThisWeek:
    case Node::DueNextWeek:
    case Node::DueThisMonth:
    case Node::DueNextMonth:
    case Node::Stored:
    case Node::Scrapped:
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- shared by the handlers -------------------------------------------------------

void Window1::checkSortItem(int sortby) {
    // Records the order and moves the check mark, but sorts nothing; that is up to the caller. The
    // value is the index into the array below, so checkSortItem(3) marks sortbysortbykst and
    // clears the other four. The array order must match the numbers the sort actions pass.
    App.sortby = sortby;
    QAction* const items[] = {sortierennachidentnr, sortierennachpmtyp, sortierennachsortbyhersteller,
                              sortbysortbykst, sortbysortbyrating};
    for (int i = 0; i < 5; ++i)
        items[i]->setChecked(i == sortby);
}

// Row 0 and "no row" (-1) both mean all types and give 0. Later rows carry the type's id in their
// tag; a tag that is not a number would also come out as 0.
int Window1::chosenGaugeType() const {
    const int row = ListePopupMenu1->listIndex();
    return row <= 0 ? 0 : ListePopupMenu1->rowTag(row).toInt();
}

// ---- navigation tree ------------------------------------------------------------

void Window1::ListBox1_Change() {
    // The mark returns to the first order even while the database is closed; everything after the
    // next check needs an open one.
    checkSortItem(0);
    if (App.connected != 0) return;
    const int row = ListBox1->listIndex();
    const Node node = navtree::nodeAt(*ListBox1, row);
    // "-" acts on the selected stored search, so it is usable only then.
    BevelButton4->setEnabled(node == Node::StoredSearch);
    // The current list stays as it is, but the button above has already been switched off.
    if (node == Node::None) return;

    // The view record decides field state, search mode, kind and period, so a tree entry's
    // behaviour is mostly set in navtree::viewOf() and not here.
    const navtree::View v = navtree::viewOf(node);
    DWSearchField1->setEnabled(v.searchEnabled);
    App.dwsearchfieldmode = v.searchMode;
    DWSearchField1->setText(QString());
    // The emptied field's text is the one a refresh repeats, not the last search's.
    App.dwsearchfieldstring.clear();
    // In mode 1 finditem is the filter text of the category, so a leftover would narrow the newly
    // chosen view. loadTypeView() clears it for the type view.
    if (v.searchMode == 1) App.finditem.clear();
    ListePopupMenu1->setEnabled(v.popupEnabled);
    App.findtype = v.kind;
    App.selecttype = v.kind;
    if (node == Node::StoredSearch) {
        runStoredSearch(ListBox1->RowName(row));
    } else {
        // Set before either load below starts. A view whose loads flag is false only changes the
        // state and leaves the rows on screen.
        App.selecttypeoption = v.period;
        if (node == Node::Type)
            loadTypeView(this);
        else if (v.loads)
            loadCategoryView(this, true);
    }

    // The result appears on the list page, so the window returns to page 0 from any other tab.
    TabPanel1->setValue(0);
    checkSortItem(0);
    checkViewItem(0);
}

// ---- search field ------------------------------------------------------------------

bool Window1::DWSearchField1_BeginSearch(const QString& text) {
    // Returns false on every path, so the result does not tell whether a search was started.
    if (App.connected != 0) return false;
    if (searchTooLong(text)) return false;
    // Stored only after the length check, so a refused text never becomes the one a refresh
    // repeats.
    App.dwsearchfieldstring = text;
    // Mode 1 filters the category through a main-list load, mode 0 goes to the index search. In
    // any other mode the text is only remembered.
    if (App.dwsearchfieldmode == 1) {
        // The filter of the category chosen in the tree.
        const Node node = navtree::nodeAt(*ListBox1, ListBox1->listIndex());
        // Sets the kind again from the tree, because other handlers change findtype and selecttype
        // in the meantime; the gauge-type filter, for example, sets both to 0 when it loads the
        // type view.
        if (node == Node::Ident || node == Node::CostCentre || node == Node::Certificate) {
            App.findtype = navtree::viewOf(node).kind;
            App.selecttype = App.findtype;
        }
        writeLoadingText(this);
        checkSortItem(0);
        App.pmtypid = 0;
        App.ident.clear();
        App.finditem = text;
        startMainListLoad();
    } else if (App.dwsearchfieldmode == 0) {
        App.finditem = text;
        // A negative netdb has no index search, so the user gets a message and the list stays
        // unchanged.
        if (App.netdb < 0) {
            const bool de = App.sprachversion == 0;
            controls::askCaution(de ? QString::fromUtf8("Funktion nicht verfügbar.")
                                    : QStringLiteral("Function not available"),
                                 de ? QString::fromUtf8("Die Metadaten Suche ist nur in der ODBC und MySQL "
                                                        "Datenbankkonfiguration verfügbar.")
                                    : QStringLiteral("The matadata search is only available in the ODBC and "
                                                     "MySQL database configuration."),
                                 {QStringLiteral("OK")});
            return false;
        }
        // A leading "@" searches the characteristic values for the rest.
        const bool characteristics = text.startsWith(QLatin1Char('@'));
        // "@12" searches the characteristic values for "12"; "12" without the sign goes to the
        // index search unchanged.
        const QString term = characteristics ? text.mid(1) : text;
        const int type = chosenGaugeType();
        // Row 0 means all types and must not overwrite the last real type in pmtypselected.
        if (ListePopupMenu1->listIndex() > 0) {
            App.pmtypselected = type;
            writeLoadingText(this);
        }
        // Both calls can be replaced through these two variables; when the chosen one is not set,
        // the matching DCF function below runs with the same arguments.
        const SearchCall& search = characteristics ? characteristicSearch : indexSearch;
        if (search)
            search(term, type, QString());
        else if (characteristics)
            DCFMetaSearchGlobalPref(term, type, QString());
        else
            DCFMetaSearchGlobal(term, type, QString());
    }
    return false;
}

// Return in the emptied field: the chosen category's list without a search
// text, so the user gets back from a search that found nothing.
void Window1::DWSearchField1_BeginEmptySearch() {
    if (App.connected != 0) return;
    // An empty text passes the length check and becomes an empty finditem, so the category loads
    // unfiltered.
    if (App.dwsearchfieldmode == 1) {
        DWSearchField1_BeginSearch(QString());
    } else if (App.dwsearchfieldmode == 0) {
        // Does not go through DWSearchField1_BeginSearch(), which would start an index search for
        // an empty term. loadTypeView() clears finditem and keeps the type chosen in the filter.
        App.dwsearchfieldstring.clear();
        checkSortItem(0);
        loadTypeView(this);
    }
}

// ---- gauge-type filter --------------------------------------------------------------

void Window1::ListePopupMenu1_Change() {
    checkSortItem(0);
    checkViewItem(0);
    const int type = chosenGaugeType();
    const QString searchText = DWSearchField1->text();
    // The text in the field decides: with text the index search runs again for the new type,
    // without it the plain type view is loaded.
    if (!searchText.isEmpty()) {
        if (searchTooLong(searchText)) return;
        // The search shown is repeated within the new choice.
        if (ListePopupMenu1->listIndex() > 0) {
            App.pmtypselected = type;
            writeLoadingText(this);
        }
        if (indexSearch)
            indexSearch(searchText, type, QString());
        else
            DCFMetaSearchGlobal(searchText, type, QString());
    } else {
        // Together with the findtype 0 that loadTypeView() sets, this marks the type view, which
        // is the condition sortByColumn() checks before it asks.
        App.selecttype = 0;
        // The three arrays run in parallel: for i = 2, column 3 gets "Kostenstelle" or "Location".
        const int headingsColumn[] = {1, 2, 3, 4};
        const char* const german[] = {"Ident-Nr.", "Prüfmitteltyp", "Kostenstelle", "Hersteller"};
        const char* const english[] = {"Ident-No.", "Gage type", "Location", "Manufacturer"};
        for (int i = 0; i < 4; ++i)
            ListeListBox1->setHeading(headingsColumn[i], deEn(german[i], english[i]));
        loadTypeView(this);
    }
    Toolbar11->TBCheckout->setEnabled(false);
    Toolbar11->TBChange->setEnabled(false);
    Toolbar11->TBLock->setEnabled(false);
}

// ---- tabs -----------------------------------------------------------------------------

void Window1::TabPanel1_Change() {
    const int page = TabPanel1->value();
    // With the database open, a tab change leaves the search field and the toolbar as they are.
    if (App.connected == 0) {
        // The preview and the View menu follow the page shown.
        App.printlisttype = page;
        checkViewItem(page);
        return;
    }
    // Only the value 1 goes on; others, such as -1, change nothing.
    if (App.connected != 1) return;
    App.katalogchanged = false;
    App.printlisttype = page;
    checkViewItem(page);
    if (page == 0) {
        // Usable only while the first tree row is selected; with no row the index is -1 and the
        // field is disabled.
        DWSearchField1->setEnabled(ListBox1->listIndex() == 0);
        return;
    }
    Toolbar11->TBCheckout->setEnabled(false);
    Toolbar11->TBChange->setEnabled(false);
    Toolbar11->TBLock->setEnabled(false);
    DWSearchField1->setEnabled(false);
}

// ---- sort menu -------------------------------------------------------------------------

namespace {

// Sorts the rows shown by one column; in the type view only after asking.
void sortByColumn(Window1* w, int sortby, const char* messageDe, const char* messageEn) {
    // Both values are 0 only in the type view, which may hold every gauge; the other views are
    // sorted without asking.
    if (App.findtype == 0 && App.selecttype == 0) {
        const bool de = App.sprachversion == 0;
        // The answer is the index of the button pressed, so 0 is "Sortieren" and anything else
        // counts as a cancel.
        const int answer = controls::askCaution(
            QString::fromUtf8(de ? messageDe : messageEn),
            de ? QString::fromUtf8(
                     "Dies kann, je nach Konfiguration, längere Zeit in Anspruch nehmen, da alle "
                     "Prüfmittel aufgerufen werden.")
               : QStringLiteral(
                     "This could be take a few minutes depending on your configuration because all "
                     "gages where selected."),
            {de ? QStringLiteral("Sortieren") : QStringLiteral("Sort"),
             de ? QStringLiteral("Abbrechen") : QStringLiteral("Cancel")},
            0, 1);
        // The toolkit moved the mark to the chosen item already; a cancel
        // puts it back on the order in force.
        if (answer != 0) return w->checkSortItem(App.sortby);
    }
    w->checkSortItem(sortby);
    // Works on the rows already in the list; no load is started.
    listload::sortGaugeList(w->ListeListBox1, sortby);
}

} // namespace

bool Window1::_sortierennachidentnr_Action() {
    // Unlike the other four orders this one never asks, and it mostly reloads the current view
    // instead of sorting its rows.
    checkSortItem(0);
    LoadListboxMainSorted();
    return false;
}

bool Window1::_sortierennachpmtyp_Action() {
    // The number is the index in checkSortItem() and also the order passed to sortGaugeList(); the
    // three actions below follow the same pattern with 2, 3 and 4.
    sortByColumn(this, 1, "Möchten Sie wirklich die Sortierung nach PM-Typ durchführen?",
                 "Do you want to sort all gages by gage type?");
    return false;
}

bool Window1::_sortierennachsortbyhersteller_Action() {
    sortByColumn(this, 2, "Möchten Sie wirklich die Sortierung nach Hersteller durchführen?",
                 "Do you want to sort all gages by manufacturer?");
    return false;
}

bool Window1::_sortbysortbykst_Action() {
    sortByColumn(this, 3, "Möchten Sie wirklich die Sortierung nach Kostenstelle durchführen?",
                 "Do you want to sort all gages by location?");
    return false;
}

bool Window1::_sortbysortbyrating_Action() {
    sortByColumn(this, 4, "Möchten Sie wirklich die Sortierung nach Bewertung durchführen?",
                 "Do you want to sort all gages by rating?");
    return false;
}

// Brings the view chosen in the tree back to the first order. Each kind of view has its own branch
// that restores the search field, the filter and the App values before it reloads or sorts in
// place. The branches run from specific to general, and whatever is left at the end is taken as a
// stored search.
void LoadListboxMainSorted() {
    if (App.connected != 0) return;
    Window1* w = Window1::get();
    const int row = w->ListBox1->listIndex();
    const Node node = navtree::nodeAt(*w->ListBox1, row);
    const navtree::View v = navtree::viewOf(node);
    const auto sortInPlace = [w] { listload::sortGaugeList(w->ListeListBox1, 0); };

    if (node == Node::None) {
        sortInPlace();
        return;
    }
    if (node == Node::Type) {
        setSearchField(w, true, true);
        w->ListePopupMenu1->setEnabled(true);
        App.findtype = 0;
        App.selecttype = 0;
        // The filter row is not changed, so the list returns for the type chosen there.
        loadTypeView(w);
        return;
    }
    if (node == Node::Ident || node == Node::CostCentre || node == Node::Certificate) {
        // The search text stays: the view is the last search within the category.
        setSearchField(w, true, false);
        // finditem is left alone too, so the reload repeats the last filter text.
        w->ListePopupMenu1->setEnabled(false);
        App.findtype = v.kind;
        App.selecttype = v.kind;
        // Certificates are sorted in place, while the other two categories are loaded again.
        if (node == Node::Certificate)
            sortInPlace();
        else
            loadCategoryView(w, false);
        return;
    }
    // From here on no view takes a search text, so the field is emptied and disabled for all of
    // them.
    setSearchField(w, false, true);
    w->ListePopupMenu1->setEnabled(false);
    if (isStateView(node)) {
        App.findtype = v.kind;
        App.selecttype = v.kind;
        loadCategoryView(w, true);
        return;
    }
    App.selecttype = v.kind;
    if (node == Node::SmartSearch) {
        sortInPlace();
        return;
    }
    // A stored search.
    if (App.netdb >= 0 && App.netdb <= 3) {
        runStoredSearch(w->ListBox1->RowName(row));
        return;
    }
    const bool de = App.sprachversion == 0;
    // ShowMeldungStop() takes no arguments, so title and text have to be in App before the call.
    App.titlestop =
        de ? QStringLiteral("Fehler benutzerdefinierte Suche") : QStringLiteral("Error Custom Find");
    App.stopmeldung =
        de ? QStringLiteral(
                 "Diese Datenbankkonfiguration unterstützt momentan die erweiterte Suchfunktion nicht.")
           : QStringLiteral("This database configuration doesn't support the extended search function.");
    ShowMeldungStop();
}

// ---- stored-search buttons -----------------------------------------------------------------

void Window1::BevelButton3_Action() {
    showDialogCustomFind();
}

void Window1::BevelButton4_Action() {
    const int row = ListBox1->listIndex();
    // Checks the selection again at the moment of the press, because the enabled state dates from
    // the last tree change.
    if (navtree::nodeAt(*ListBox1, row) != Node::StoredSearch) {
        BevelButton4->setEnabled(false);
        return;
    }
    // Kept in a copy because it is needed twice: for the lookup now and for removing the tree row
    // after the delete.
    const QString name = ListBox1->RowName(row);
    try {
        // The tree row supplies only a name, so the id is looked up first, limited to this
        // station's searches. The delete below then names exactly one id.
        trvdb::Cursor c = App.SQLSELEKT(
            QStringLiteral("select customfind_id from customfind where benennung1 = ? and stationkey = ?"),
            App.netdb, {name, App.stationkey});
        // Gone already (another desk, a second press): nothing to delete.
        if (c.isNil() || c.eof()) return;
        const int id = c.integer(1);
        // The cursor is finished with before the delete starts, so no read stays open on the table
        // meanwhile.
        c.close();
        // Beside another desk's lock it waits the window's whole bound, then
        // says what was not done.
        const newids::RetryWords words = newids::notDoneWords("Die gespeicherte Suche wurde nicht gelöscht",
                                                              "The stored search was not deleted");
        const bool deleted = newids::retryClashes(
            newids::Title("Gespeicherte Suche löschen", "Delete stored search"),
            [&] {
                // Built inside the callable, so each attempt starts with a fresh group holding
                // just this one statement.
                StatementGroup group(App.netdb);
                group.add(QStringLiteral("delete from customfind where customfind_id = ? and stationkey = ?"),
                          {id, App.stationkey});
                return group.run();
            },
            true, {}, nullptr, &words);
        // Not deleted, so the tree row has to stay; the words passed above have told the user.
        if (!deleted) return;
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:BevelButton4_Action"));
        return;
    }
    // Reached only after the delete succeeded, which keeps the tree in step with the table.
    ListBox1->DeleteHItem(name, 1, 0, navtree::SmartSearchFolder);
    ListBox1->RedrawHierarchy();
    // The removed row was the selected stored search, so there is nothing left for the button to
    // act on.
    BevelButton4->setEnabled(false);
}

// ---- status line count ------------------------------------------------------------------------

void LoadStatusItems(int artikelartId) {
    try {
        Window1* w = Window1::get();
        QString sql = QStringLiteral("select count(*) from artikel");
        trvdb::Params params;
        // Id 0 counts the whole table. Otherwise the condition and its parameter are added
        // together, so that the number of "?" and of bound values agree.
        if (artikelartId != 0) {
            sql += QStringLiteral(" where artikelart_id = ?");
            params << artikelartId;
        }
        trvdb::Cursor c = App.SQLSELEKT(sql, App.netdb, params);
        // Raised here so that a nil cursor ends in the same message as a nil object met inside the
        // calls.
        if (c.isNil()) throw trvdb::NilObjectException(QStringLiteral("LoadStatusItems"));
        const QString count = c.text(1);
        c.close();
        // Only a count for one type gets the "none found" wording; an empty table with id 0 shows
        // "0 Prüfmittel gefunden".
        if (artikelartId != 0 && trvdb::textToNumber(count) == 0)
            w->StatusText1->setText(deEn("Keine Prüfmittel gefunden", "No gages found"));
        else
            w->StatusText1->setText(count + deEn(" Prüfmittel gefunden", " gages found"));
        w->StatusText1->refresh();
    } catch (const trvdb::NilObjectException&) {
        controls::msgBox(QStringLiteral("Keine Daten gefunden:LoadStatusItems"));
    } catch (const std::exception& e) {
        // Other errors go to the log only; the status line keeps its old text and the caller
        // carries on.
        logLine(QStringLiteral("LoadStatusItems: %1").arg(QString::fromLocal8Bit(e.what())));
    }
}
