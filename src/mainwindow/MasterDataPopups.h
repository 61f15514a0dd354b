#pragma once

namespace controls {
class PopupMenu;
}

// The main window's master-data popups, filled from the master-data loaders.
// Each empties its popup and adds one row per loaded row; a failed query
// ends it with "Keine Daten gefunden:" and its message name.

// Units of the standard-values tab (Window1.EinheitPopupMenu1) in id order,
// each tagged with its einheiten_id: read the tag, not the row position, as
// ids may have gaps.
void LoadEinheitenPopup();

// Active manufacturers of the edit tab (Window1.PopupMenuHersteller) after an
// empty row, tagged with their ids.
void LoadHerstellerPopup();

// Test catalogues of the edit tab (Window1.PopupMenuPruefkatalog): the own
// ones when intern is not 0, else the external ones; an empty row first.
// Sets App.katalogchanged once filled.
void LoadKatalogPopup(int intern);

// Cost centres of status 1 and 3 after an empty row, tagged
// (Window1.PopupMenuKST).
void LoadKSTPopup();

// The gauge-type filter above the main list (Window1.ListePopupMenu1):
// "Alle" ("All"), then every gauge type tagged; row 0 is chosen.
void LoadListePopupMenu1();

// Every gauge type of the edit tab (Window1.PopupMenuArtikelart) after an
// empty row, tagged.
void LoadPMTypPopup();

// Choose the row at a position of one of the main window's popups; the
// position is not looked up among texts, tags or ids.
void DisplayArtikelartPopup(int position);
void DisplayEinheitenPopup(int position);
void DisplayHerstellerPopup(int position);
void DisplayKSTPopup(int position);
void DisplayPruefkatalogPopup(int position);

// The Edit tab's manufacturer, cost-centre, type and catalogue popups filled
// again from the database, each keeping the entry chosen where it is still there.
void reloadEditPopups();
// One of them filled again from the database, nothing chosen; false for
// another popup.
bool reloadEditPopup(controls::PopupMenu* popup);

// Lets the master-data windows have these popups loaded again after a change.
void installMasterDataHooks();
