// Popup loaders of the main window.

#include "app/Application.h"
#include "controls/PopupMenu.h"
#include "core/Boxes.h"
#include "mainwindow/Window1.h"
#include "masterdata/PopupFill.h"
#include "masterdata/ops/LoaderSupport.h"

#include <QSignalBlocker>

using masterdata::PopupQuery;

namespace {

// In each of these statements the first column is the row's text and the second the id it is
// tagged with, so their order must stay. The units are sorted by id, the other popups by name.
const PopupQuery kEinheiten{"LoadEinheitenPopup",
                            "select benennung1, einheiten_id from einheiten order by einheiten_id", true};
const PopupQuery kHersteller{
    "LoadHerstellerPopup",
    "select benennung1, hersteller_id from hersteller where status_id = 1 order by benennung1", true};
// Both catalogue statements carry the same message name, so LoadKatalogPopup can hand this one's
// to runLoader before it has chosen between them.
const PopupQuery kKatalogIntern{
    "LoadKatalogPopup",
    "select benennung1, pruefkatalog_id from pruefkatalog where intern = 1 order by benennung1", true};
const PopupQuery kKatalogExtern{
    "LoadKatalogPopup",
    "select benennung1, pruefkatalog_id from pruefkatalog where intern = 0 order by benennung1", true};
// Unlike the manufacturers, which are listed for status 1 only, cost centres of status 3 can be
// chosen too.
const PopupQuery kKST{"LoadKSTPopup",
                      "select benennung1, kostenstelle_id from kostenstelle"
                      " where status_id = 1 or status_id = 3 order by benennung1",
                      true};
// Same rows as kPMTyp; the two differ in the message name and in the first row their loaders put
// on top.
const PopupQuery kListe{"LoadListePopupMenu1",
                        "select benennung1, artikelart_id from artikelart order by benennung1", true};
const PopupQuery kPMTyp{"LoadPMTypPopup",
                        "select benennung1, artikelart_id from artikelart order by benennung1", true};

} // namespace

// std::nullopt asks for no leading row, so the first unit stands at position 0. The loaders that
// pass QString() get an empty row there and their first entry at position 1.
void LoadEinheitenPopup() {
    masterdata::runLoader(kEinheiten.messageName, [] {
        masterdata::fillPopup(Window1::get()->EinheitPopupMenu1, kEinheiten, std::nullopt);
    });
}

void LoadHerstellerPopup() {
    masterdata::runLoader(kHersteller.messageName, [] {
        masterdata::fillPopup(Window1::get()->PopupMenuHersteller, kHersteller, QString());
    });
}

void LoadKatalogPopup(int intern) {
    masterdata::runLoader(kKatalogIntern.messageName, [intern] {
        // Held by QPointer because the read below turns the event loop and the popup may be
        // destroyed meanwhile; it is required again before its rows are touched.
        const QPointer<controls::PopupMenu> popup =
            masterdata::require(Window1::get()->PopupMenuPruefkatalog, "LoadKatalogPopup");
        // Any value other than 0 picks the own catalogues, not just 1.
        const PopupQuery& q = intern != 0 ? kKatalogIntern : kKatalogExtern;
        // Emptied once the rows are read: the read turns the loop, and a fill
        // that ran meanwhile would stay beside this one's rows.
        const std::optional<masterdata::PopupRows> rows = masterdata::rowsEmptyingOnFailure(popup, q);
        controls::PopupMenu* p = masterdata::require(popup.data(), "LoadKatalogPopup");
        p->deleteAllRows();
        // A failed read of the external catalogues ends here with its own message: the popup is
        // left without even the empty row, and App.katalogchanged is not set. For the own
        // catalogues the empty row is added first and the exception then leaves the lambda for
        // runLoader.
        if (intern == 0 && !rows) {
            App.titlestop = QStringLiteral("Error NIL Cursor");
            App.stopmeldung = QStringLiteral("Error LoadKatalogPopup1: Nil cursor");
            ShowMeldungStop();
            return;
        }
        p->addRow(QString());
        if (!rows) throw trvdb::NilObjectException(QStringLiteral("LoadKatalogPopup"));
        masterdata::addPopupRows(p, *rows);
        App.katalogchanged = true;
    });
}

void LoadKSTPopup() {
    masterdata::runLoader(kKST.messageName,
                          [] { masterdata::fillPopup(Window1::get()->PopupMenuKST, kKST, QString()); });
}

void LoadListePopupMenu1() {
    masterdata::runLoader(kListe.messageName, [] {
        controls::PopupMenu* p = Window1::get()->ListePopupMenu1;
        {
            // Emptying the popup is no choice of the user's: only the final
            // choice of row 0 runs its change handler, which loads the list.
            const QSignalBlocker quiet(p);
            masterdata::fillPopup(p, kListe,
                                  App.sprachversion == 0 ? QStringLiteral("Alle") : QStringLiteral("All"));
        }
        // Must stay outside the block above: with the signals still blocked, row 0 would be chosen
        // but the list would not be loaded.
        p->setListIndex(0);
    });
}

void LoadPMTypPopup() {
    masterdata::runLoader(kPMTyp.messageName, [] {
        masterdata::fillPopup(Window1::get()->PopupMenuArtikelart, kPMTyp, QString());
    });
}

// ---- Popup selection by position ---------------------------------------------------

void DisplayArtikelartPopup(int position) {
    Window1::get()->PopupMenuArtikelart->setListIndex(position);
}

// The position equals the id only as long as the ids run from 0 without gaps. With units 1, 2 and
// 4, position 2 shows the unit with id 4.
void DisplayEinheitenPopup(int position) {
    Window1::get()->EinheitPopupMenu1->setListIndex(position);
}

void DisplayHerstellerPopup(int position) {
    Window1::get()->PopupMenuHersteller->setListIndex(position);
}

void DisplayKSTPopup(int position) {
    Window1::get()->PopupMenuKST->setListIndex(position);
}

void DisplayPruefkatalogPopup(int position) {
    Window1::get()->PopupMenuPruefkatalog->setListIndex(position);
}

// ---- Hooks ---------------------------------------------------------------------------

namespace {

// A reload keeps the row the Edit tab had chosen, silently (the type's change
// handler would copy its interval): the gauge shown would otherwise be saved
// without its manufacturer, type, cost centre or catalogue.
void reloadKeepingChoice(controls::PopupMenu* Window1::*popup, void (*load)()) {
    // The list filter comes without a popup to keep: its loader chooses row 0 itself and relies on
    // the change signal, which the blocker below would swallow.
    if (!popup) {
        load();
        return;
    }
    controls::PopupMenu* p = Window1::get()->*popup;
    // Row and tag are read before the load, which empties the popup. The tag identifies the entry
    // afterwards, since its row may have moved when the entries changed.
    const int at = p->listIndex();
    const QVariant tag = at >= 0 ? p->rowTag(at) : QVariant();
    {
        // The refill passes other rows on its way: none of them is the user's choice.
        const QSignalBlocker quiet(p);
        load();
        // With no row chosen, or the untagged empty one, there is nothing to find again, and the
        // row the loader left stays without a signal. Otherwise the function ends here only if the
        // tag was found.
        if (!tag.isValid() || tag.isNull() || p->setListIndexByTag(tag)) return;
    }
    // The chosen entry is gone: what depends on the choice follows the row shown now.
    emit p->change();
}

} // namespace

bool reloadEditPopup(controls::PopupMenu* popup) {
    Window1* w = Window1::get();
    void (*load)() = popup == w->PopupMenuHersteller   ? LoadHerstellerPopup
                     : popup == w->PopupMenuKST        ? LoadKSTPopup
                     : popup == w->PopupMenuArtikelart ? LoadPMTypPopup
                                                       : nullptr;
    // Quiet: the type's change handler would copy its interval into the gauge shown.
    const QSignalBlocker quiet(popup);
    if (load) {
        load();
        return true;
    }
    if (popup != w->PopupMenuPruefkatalog) return false;
    // LoadKatalogPopup sets this flag on success; it is put back because a refill is not a change
    // of catalogue.
    const bool katalogChanged = App.katalogchanged;
    LoadKatalogPopup(App.testintern);
    App.katalogchanged = katalogChanged;
    return true;
}

void reloadEditPopups() {
    reloadKeepingChoice(&Window1::PopupMenuHersteller, LoadHerstellerPopup);
    reloadKeepingChoice(&Window1::PopupMenuKST, LoadKSTPopup);
    reloadKeepingChoice(&Window1::PopupMenuArtikelart, LoadPMTypPopup);
    // Filled again, not chosen again: the tab's catalogue flag stays.
    const bool katalogChanged = App.katalogchanged;
    // The lambda reads App.testintern when the load runs, so the refill follows the kind of
    // catalogue set at that moment.
    reloadKeepingChoice(&Window1::PopupMenuPruefkatalog, [] { LoadKatalogPopup(App.testintern); });
    App.katalogchanged = katalogChanged;
}

// Fills two entries of the core hooks. removeMainWindowHooks resets the whole set, these included,
// so they have to be installed again after it.
void installMasterDataHooks() {
    core().hooks.reloadPopup = [](const char* loader) {
        static const struct {
            const char* name;
            void (*load)();
            controls::PopupMenu* Window1::*popup;
        } loaders[] = {
            {"LoadHerstellerPopup", LoadHerstellerPopup, &Window1::PopupMenuHersteller},
            {"LoadKSTPopup", LoadKSTPopup, &Window1::PopupMenuKST},
            {"LoadPMTypPopup", LoadPMTypPopup, &Window1::PopupMenuArtikelart},
            {"LoadListePopupMenu1", LoadListePopupMenu1, nullptr},
            {"LoadKatalogPopup", [] { LoadKatalogPopup(App.testintern); }, &Window1::PopupMenuPruefkatalog},
        };
        // The loader name must match exactly; for an unknown one nothing is reloaded.
        for (const auto& l : loaders)
            if (std::strcmp(l.name, loader) == 0) reloadKeepingChoice(l.popup, l.load);
    };
    // Takes the row out without querying the database. The catalogue popup is not in the table, so
    // a call for it changes nothing.
    core().hooks.popupRowGone = [](const char* loader, int id) {
        static const struct {
            const char* name;
            controls::PopupMenu* Window1::*popup;
        } popups[] = {
            {"LoadHerstellerPopup", &Window1::PopupMenuHersteller},
            {"LoadKSTPopup", &Window1::PopupMenuKST},
            {"LoadPMTypPopup", &Window1::PopupMenuArtikelart},
        };
        for (const auto& p : popups) {
            if (std::strcmp(p.name, loader) != 0) continue;
            controls::PopupMenu* popup = Window1::get()->*p.popup;
            // Runs from the last row up, so a removal shifts only rows already checked: when row 2
            // of 0 to 3 goes, the old row 3 becomes row 2 and row 1 is next.
            for (int row = popup->listCount() - 1; row >= 0; --row) {
                const QVariant tag = popup->rowTag(row);
                // The untagged empty row is passed over first, as a null tag would convert to 0
                // and match an id of 0.
                if (tag.isValid() && !tag.isNull() && static_cast<int>(tag.toDouble()) == id)
                    popup->removeRow(row);
            }
        }
    };
}
