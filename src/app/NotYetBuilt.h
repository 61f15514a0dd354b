#pragma once

// Operations the opening of a database calls whose own subsystems are not
// built yet. Each does nothing visible and says so in the log; the subsystem
// that builds one moves it to its own header.

void LoadListePopupMenu1();
void LoadHListbox();
void LoadKSTPopup();
void LoadHerstellerPopup();
void LoadPMTypPopup();
void LoadKatalogPopup(int intern);
void LoadEinheitenPopup();
int DCFCountCustomFindItems();
void DCFAddCustomMenuItems();
// Starts the main gauge-list loader job.
void startMainListLoad();
