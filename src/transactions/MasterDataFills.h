#pragma once

#include <QString>

// The master-data popups and lists of the transaction dialogs and wizards,
// filled from the master-data loaders. Each empties its control and adds one
// row per loaded row; a failed query ends it with "Keine Daten gefunden:"
// and its message name.

// Check results of the interval-check wizard (wizzard11.PopupMenu1) and of
// the check wizard (wizzard12.PopupMenu1), by name, untagged.
void LoadBefundPopup();
void LoadBefundPopup1();

// The months by which the gauge's test period can be extended: "1" up to its
// interval (wizzard14.PopupMenuExtendInterval).
void LoadExtendIntervalPopup(int artikelId);

// Cost centres of status 1 and 3 after an empty row, tagged: the change
// dialog's (DialogKSTWechsel.PopupMenuKST).
void LoadKSTPopupCH1();

// Active internal inspectors by name, untagged and without an empty row:
// wizzard11.PopupMenu2 and wizzard12.PopupMenu2.
void LoadPrueferPopup();
void LoadPrueferPopup1();

// Active users of the issue dialog (WindowAusgabe.PopupMenuUser) after an
// empty row, tagged; the guard user 0 is left out.
void LoadUserPopup();

// DlgExtern.ListBoxKataloge: the external catalogues of one import type
// (1 Decabase, 2 Prokal, 3 TRVXML), name and notes.
void LoadListboxKatalogeExtern(int imptype);
// DlgExtern.ListBoxVendrix: the lab-transfer orders whose gauge exists
// (order, date, identity number, notes; gauge and transaction id not shown).
void LoadListboxTransfers();
