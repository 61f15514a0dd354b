#pragma once

// The Standard-values tab of the main window and the tests whether a gauge's
// own rows still match its master data.

// Fills the tab with the gauge's default values, shows whether they match its
// internal catalogue and enables the update button when they don't.
void LoadVorgabewerteListbox(int artikelId);

// Adds the catalogue's missing steps to the gauge's default values and drops
// the rows whose catalogue no longer lists their step, in one statement group;
// then reloads the tab. True when the group stood.
bool UpdateVorgabewerte(int artikelId);

// True when the gauge holds exactly one default value for every position of
// the catalogue and no others for it.
bool checkpmckatalog(int artikelId, int pruefkatalogId);
// True when the gauge holds exactly one fixed characteristic for every
// characteristic of its type and no others.
bool checkpmproperties(int artikelId, int artikelartId);
