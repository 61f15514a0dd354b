#pragma once

// Characteristics of gauge types and of single gauges: the assignment window's
// lists, the Properties tab's fixed and variable lists and the picker of
// variable characteristics. Every loader gives way to the background jobs once
// per row.

// WindowMerkmale: fills the available and the assigned list for the gauge
// type WindowPref.artikelart_id.
void LoadMerkmaleListbox1();
// Replaces the type's rows of artikelartmm by cell 1 of every row of
// WindowMerkmale.ListBox2, as one group: either the whole new set stands or
// the old one stays. An empty list removes all of the type's rows. True when
// the group stood.
bool AddMerkmaleToPmtyp(int artikelartId);

// Properties tab, fixed list (status 0): load, align with the gauge type
// App.artikelartpm, save the typed values.
void LoadArtikelMerkmaleF(int artikelId);
void UpdateArtikelMerkmaleF(int artikelId);
void EditPMMerkmale(int artikelId);

// Properties tab, variable list (status 1).
void LoadArtikelMerkmaleV(int artikelId);
// DialogMerkmaleV: every characteristic the gauge carries in neither list.
void LoadMerkmaleDialogV(int artikelId);
void addMerkmalV(int artikelId, int merkmalId, int typ);
void DeleteMerkmalV(int artikelId, int merkmalId);
void EditPMMerkmaleV(int artikelId);
