#pragma once

// Loaders that fill a master-data popup of another window from the database.
// Each empties its popup, runs one query and adds one row per result row; a
// failed query ends it with "Keine Daten gefunden:" and its message name.

// The issue-point popup of the preferences window: "PMA" (English "GR"), then
// the cost centres of status 3 tagged with their ids.
void LoadKSTPref();

// Check results of the interval-check wizard (wizzard11.PopupMenu1) and of
// the check wizard (wizzard12.PopupMenu1), by name, untagged.
void LoadBefundPopup();
void LoadBefundPopup1();

// Units of the standard-values tab (Window1.EinheitPopupMenu1) in id order,
// each tagged with its einheiten_id: read the tag, not the row position, as
// ids may have gaps.
void LoadEinheitenPopup();

// The months by which the gauge's test period can be extended: "1" up to its
// interval (wizzard14.PopupMenuExtendInterval).
void LoadExtendIntervalPopup(int artikelId);

// Active manufacturers of the edit tab (Window1.PopupMenuHersteller) after an
// empty row, tagged with their ids.
void LoadHerstellerPopup();

// Test catalogues of the edit tab (Window1.PopupMenuPruefkatalog): the own
// ones when intern is not 0, else the external ones; an empty row first.
// Sets App.katalogchanged once filled.
void LoadKatalogPopup(int intern);

// Cost centres of status 1 and 3 after an empty row, tagged: the edit tab's
// (Window1.PopupMenuKST) and the change dialog's (DialogKSTWechsel.PopupMenuKST).
void LoadKSTPopup();
void LoadKSTPopupCH1();

// The gauge-type filter above the main list (Window1.ListePopupMenu1):
// "Alle" ("All"), then every gauge type tagged; row 0 is chosen.
void LoadListePopupMenu1();

// Every gauge type of the edit tab (Window1.PopupMenuArtikelart) after an
// empty row, tagged.
void LoadPMTypPopup();

// Active internal inspectors by name, untagged and without an empty row:
// wizzard11.PopupMenu2 and wizzard12.PopupMenu2.
void LoadPrueferPopup();
void LoadPrueferPopup1();

// Internal test steps of the test-catalogue window
// (WindowKataloge.PopupMenuPruefPos) after an empty row, tagged.
void LoadTestposPopup();

// Active users of the issue dialog (WindowAusgabe.PopupMenuUser) after an
// empty row, tagged; the guard user 0 is left out.
void LoadUserPopup();
