#pragma once

// The database side of characteristics: a gauge type's set and a gauge's
// rows. A query without a cursor throws the missing-object failure; each
// gives way to the background jobs once per row.

#include "masterdata/ops/Rows.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace masterdata {

// Replaces the type's rows of artikelartmm by these characteristics, as one
// group: either the whole new set stands or the old one stays. True when the
// group stood.
bool assignMerkmale(int artikelartId, const std::vector<int>& merkmalIds);

// Gives the gauge, as fixed rows, the type's characteristics it carries in
// neither list; fixed rows the type lost become variable, variable rows it
// gained become fixed. Values stay with their rows.
void alignMerkmale(int artikelId, int artikelartId);

// Writes the value of each characteristic (id, value) of the gauge.
void saveMerkmalValues(int artikelId, const std::vector<std::pair<int, QString>>& values);

// A variable characteristic of the gauge: add, delete.
void insertMerkmalV(int artikelId, int merkmalId, int typ);
void deleteMerkmalV(int artikelId, int merkmalId);

// The rows of the characteristic lists, every cell as text, ordered by name.

// Every definition: id, name, kind, notes.
ListRows merkmalRows();

// A gauge type's split of the definitions (cells: name, id, kind, notes).
struct MerkmalSplit {
    ListRows available;
    ListRows assigned;
};
MerkmalSplit merkmalSplit(int artikelartId);

// The definitions the gauge carries in neither list: id, name, kind.
ListRows merkmaleNotOnGauge(int artikelId);

// The gauge's characteristics of one status (0 fixed, 1 variable): id, name,
// value; in the database's order, handed to row one by one, giving way after
// each. Ends early when row answers false.
void gaugeMerkmale(int artikelId, int status, const std::function<bool(const QStringList&)>& row);

} // namespace masterdata
