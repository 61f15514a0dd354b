#pragma once

// The database side of characteristics: a gauge type's set and a gauge's
// rows. A query without a cursor throws the missing-object failure; each
// gives way to the background jobs once per row.

#include <QString>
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

} // namespace masterdata
