#pragma once

// Add, change and delete of the master data. Each operation reads the fields,
// the chosen row or the id property of its tab itself, writes the row,
// empties fields and reloads the tab's list (and, where the data is offered
// there, the main window's popups). Refusals go to the stop box in the
// program's language. A missing object (no cursor, no chosen row) ends an
// operation with "Keine Daten gefunden:" and its name.
//
// Delete repeats the entity's in-use test just before it deletes and refuses
// a row that something refers to by now.

// Users (WindowPref, tab "Benutzer")
void AddUser();
void EditUser();
void DeleteUser();

// Manufacturers (WindowPref, tab "Hersteller")
void AddHersteller();
void EditHersteller();
void DeleteHersteller();

// Cost centres (WindowPref, tab "Kostenstelle")
void AddKST();
void EditKST();
void DeleteKST();
// True when the cost centre exists with status 3 (an issue point).
bool CheckCustomPMAValid(int kostenstelleId);

// Gauge types (WindowPref, tab "Prüfmitteltyp"). useinterval 1 stores the
// interval field, 0 the interval 0 ("nicht im Prüfintervall").
void AddPMTyp(int useinterval);
void EditPMTyp();
void DeletePMTyp();

// Characteristic definitions (WindowPref, tab "Merkmale")
void LoadMerkmaleListbox();
void AddMerkmal();
void EditMerkmal();
void DeleteMerkmal();

// Inspectors (WindowPref1, tab "Prüfer")
void AddPruefer();
void EditPruefer();
void DeletePruefer();

// Test steps (WindowPref1, tab "Prüfschritte")
void AddTestpos();
void EditTestpos();
void DeleteTestpos();

// In-use tests: true when a row of another table refers to the id. A test
// whose query fails shows its message and answers true, so a row is never
// deleted, hidden or deactivated on a guess.
bool InUseArtikelart(int id);
bool InUseBefund(int id);
bool InUseHersteller(int id);
bool InUseKST(int id);
bool InUsePruefer(int id);
bool InUsePruefkatalog(int id);
bool InUseStatus(int id);
bool InUseTestpos(int id);
bool InUseUser(int id);
bool InUseVorgangart(int id);
bool InUseMerkmale(int id);

// Choose the row at a position of one of the main window's popups; the
// position is not looked up among texts, tags or ids.
void DisplayArtikelartPopup(int position);
void DisplayEinheitenPopup(int position);
void DisplayHerstellerPopup(int position);
void DisplayKSTPopup(int position);
void DisplayPruefkatalogPopup(int position);

// The e-mail window's recipient popup: the names of the users that have an
// e-mail address, in the database's order.
void loademailmenu();
