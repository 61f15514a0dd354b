#pragma once

#include <QString>

// The stored search sets (table customfind): each installation creates,
// saves, counts, lists and deletes only the sets carrying its own key
// (App.stationkey). The operations that change a set tell their caller
// whether the change stood.

// Creates a set named by DialogCustomFind.EditField5 with the defaults and the
// given due filter; a name this installation already uses is refused with a
// stop box. The dialog is reset and its list reloaded afterwards, unless a
// query failed (then the entries stay). True when the set was created.
bool DCFAddCustomFindItems(int due);

// Saves the lines and filters into the installation's set of that id.
bool DCFAddFindItems(const QString& code, const QString& code10, const QString& code11, const QString& code20,
                     const QString& code21, const QString& code30, const QString& code31,
                     const QString& code40, const QString& code41, const QString& status, int customfindId,
                     int due);

// The number of this installation's sets; 0 and a stop box when the query fails.
int DCFCountCustomFindItems();

// Deletes the installation's set of that id, reloads the dialog's list and
// empties its name, texts and line switches.
bool DCFDeleteCustomFindItems(int customfindId);

// Fills the dialog's state popup with the names of table status in
// status_id order, each row tagged with its status_id.
void DCFLoadStatusPopup();

// The status_id of a state name; 0 when no state has it.
int DCFReadStatusPopup(const QString& name);

// Fills the dialog's list with this installation's sets: the name shown, the
// other columns kept with the row (cells 1 to 12: code, code10, code11,
// code20, code21, code30, code31, code40, code41, status_id, customfind_id,
// due_id), and sets line 1 and the buttons for a dialog with no set chosen.
void DCFLoadCustomFindListbox();
