#pragma once

#include "gauges/ops/GaugeRecords.h"
#include "gauges/ops/Vorgabewerte.h"

class Window1;

// The main window's side of the gauge records: its handlers read the Edit
// tab, the Standard-values tab and the Expenses tab, call the operations with
// those values and show the outcome.

// The Edit tab's fields.
GaugeFields editTabFields(Window1* w);

// Saves the gauge entered on the Edit tab as a new gauge (a duplicate of
// App.index with App.editbutton 1), then reloads the main list and selects
// it. False when the entry was refused (with a stop box) or could not be
// stored.
bool AddPM();

// Saves the Edit tab's changes to the gauge App.index (see EditPM above),
// then shows the change date, the rebuilt default values and the list again;
// asked is what the save question said of the default values. Refused for
// another desk's change, it shows the gauge as it stands (or, gone, no more).
void EditPM(int katalogChanged, const std::optional<ValuesAtSave>& asked = std::nullopt);
// The columns the Edit tab shows greyed: its save never writes them.
QStringList greyedColumns(Window1* w);
// The tab's reading as its save judges it, with the columns shown greyed.
GaugeAsRead editReadingForSave(Window1* w);

// Deletes the gauge App.index, empties the Edit tab, reloads the main list
// and confirms with a note box. A gauge another desk deleted meanwhile is
// told so in a stop box instead, and goes from the tab and the list too
// (true: the gauge is no more). False (after a stop box) when it was refused
// and the gauge stands.
bool DeletePM();

// Brings the main list up to date after a save: by the global search while
// the search field holds a text, otherwise (after an add) by loading the
// navigation view again; that load then selects the saved gauge (savedId)
// when the view lists it.
void LoadListboxMainAfterSave(bool addForm, int savedId = 0);

// Saves the default values of the step selected on the Standard-values tab
// that the user changed since the row was read (see the operation in
// GaugeRecords.h): any of the seven with saveMode 0, else only evaluation,
// MU and E-zone; a greyed field is never written. Then shows the tab as the
// values stand.
void EditVorgabewerte(int saveMode);
// Stores a changed cost amount (see StoreBetrag) and shows the Expenses list
// again, sorted by its date column.
void EditBetrag(const QString& amountCents, int kostenId, int vorgangId, int artikelId);

// Fills the Standard-values tab with the gauge's default values, shows whether
// they match its internal catalogue and enables the update button when they
// don't.
void LoadVorgabewerteListbox(int artikelId);
// Brings the gauge's default values up to date with its catalogue (see
// AlignVorgabewerte) and shows the tab again. True when the group stood.
bool UpdateVorgabewerte(int artikelId);
