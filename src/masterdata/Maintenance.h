#pragma once

// The buttons of the master-data tabs. Each handler reads the fields, the
// chosen row or the id property of its tab, hands them to the operation of
// masterdata/ops/MasterData.h, then empties fields and reloads the tab's list
// (and, where the data is offered there, the main window's popups).
//
// Delete repeats the entity's in-use test just before it deletes and refuses
// a row that something refers to by now.

#include "masterdata/ops/InUse.h"
#include "masterdata/ops/MasterData.h"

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
