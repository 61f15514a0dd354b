#pragma once

#include "db/Connection.h"

#include <QString>
#include <optional>

namespace controls {
class PopupMenu;
}

namespace masterdata {

// One popup loader's fixed query: the shown name in column 1, the id in
// column 2.
struct PopupQuery {
    const char* messageName; // follows "Keine Daten gefunden:"
    const char* statement;
    bool tagged; // rows carry their id as a floating-point tag
};

// Empties the popup and runs the query; the cursor may be nil.
trvdb::Cursor startPopup(controls::PopupMenu* target, const PopupQuery& q, const trvdb::Params& params = {});

// One row per cursor row (tagged as the query says), then closes the cursor.
// A nil cursor throws the missing-object failure at its first use.
void addPopupRows(controls::PopupMenu* target, trvdb::Cursor& c, bool tagged);

// The common steps: empty, query, the fixed first row (there even when the
// query failed), the rows.
void fillPopup(controls::PopupMenu* target, const PopupQuery& q, const std::optional<QString>& firstRow,
               const trvdb::Params& params = {});

} // namespace masterdata
