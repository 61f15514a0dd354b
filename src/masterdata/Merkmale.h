#pragma once

// Characteristics of gauge types: the assignment window's lists, and the
// picker of variable characteristics of a gauge. Every loader gives way to
// the background jobs once per row.

// WindowMerkmale: fills the available and the assigned list for the gauge
// type WindowPref.artikelart_id.
void LoadMerkmaleListbox1();
// Saves the characteristics this desk moved between WindowMerkmale's lists
// (see masterdata::assignMerkmale) onto the type's set as it stands. An
// empty list takes every characteristic the window read away. True when the
// group stood; refused for another desk's deletion, the lists show the rows
// as they stand.
bool AddMerkmaleToPmtyp(int artikelartId);

// DialogMerkmaleV: every characteristic the gauge carries in neither list.
void LoadMerkmaleDialogV(int artikelId);
