#pragma once

// Filling a window's popups and lists from the rows the loaders of
// masterdata/ops/Rows.h return, and reading a list's chosen row.

#include "masterdata/ops/Rows.h"

#include <QPointer>
#include <QString>
#include <optional>

namespace controls {
class ListBox;
class PopupMenu;
} // namespace controls

namespace masterdata {

// Adds the rows, tagged where they carry a tag.
void addPopupRows(controls::PopupMenu* target, const PopupRows& rows);

// The popup's rows; a read that throws empties the popup first. The read
// turns the loop, so the caller empties the popup only once it returns.
std::optional<PopupRows> rowsEmptyingOnFailure(const QPointer<controls::PopupMenu>& popup,
                                               const PopupQuery& q, const trvdb::Params& params = {});

// The common steps: query, empty, the fixed first row (there even when the
// query failed), the rows. A missing popup or a failed query throws the
// missing-object failure.
void fillPopup(controls::PopupMenu* target, const PopupQuery& q, const std::optional<QString>& firstRow,
               const trvdb::Params& params = {});

// Adds one list row a loaded row: cell k holds column k+1.
void addListRows(controls::ListBox* list, const ListRows& rows);

// The id in cell 0 of the list's chosen row; nullopt when none is chosen.
std::optional<int> chosenRowId(const controls::ListBox* list);
// The same, but a list without a chosen row is a missing object.
int chosenId(const controls::ListBox* list);
// Chooses the row whose cell 0 holds the id, as a click would; none when no
// row does (the list then keeps no selection).
void chooseRowWithId(controls::ListBox* list, int id);

// Asks the main window, when there is one, to load one of its master-data
// popups again (named by its loader, e.g. "LoadHerstellerPopup").
void reloadMainPopup(const char* loader);
// Asks it to drop the row of that id from such a popup; its choice stays.
void dropFromMainPopup(const char* loader, int id);

} // namespace masterdata
