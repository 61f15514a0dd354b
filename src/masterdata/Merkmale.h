#pragma once

// Characteristics of gauge types: the assignment window's lists, and the
// picker of variable characteristics of a gauge. Every loader gives way to
// the background jobs once per row.

// WindowMerkmale: fills the available and the assigned list for the gauge
// type WindowPref.artikelart_id.
void LoadMerkmaleListbox1();
// Replaces the type's rows of artikelartmm by cell 1 of every row of
// WindowMerkmale.ListBox2, as one group: either the whole new set stands or
// the old one stays. An empty list removes all of the type's rows. True when
// the group stood.
bool AddMerkmaleToPmtyp(int artikelartId);

// DialogMerkmaleV: every characteristic the gauge carries in neither list.
void LoadMerkmaleDialogV(int artikelId);
