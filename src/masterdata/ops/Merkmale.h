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

// A gauge type's characteristics as its window read them (read) and as its
// assigned list holds them now (id, name): the ones this desk added go in
// and the ones it took out go, onto the type's set as it stands, as one group
// that first reads the type and its set again with locking reads. When the
// type (typeName) or an added characteristic is gone by now, nothing is
// written and the stop box says so. True when the group stood (or nothing
// changed); gone tells which refusal it was.
bool assignMerkmale(int artikelartId, const QString& typeName, const std::vector<int>& read,
                    const std::vector<std::pair<int, QString>>& assigned, bool* gone = nullptr);

// Gives the gauge, as fixed rows, the type's characteristics it carries in
// neither list; fixed rows the type lost become variable, variable rows it
// gained become fixed. Values stay with their rows.
void alignMerkmale(int artikelId, int artikelartId);

// One characteristic's value as the gauge's list read it and as it holds it now.
struct MerkmalValue {
    int merkmalId = 0;
    QString name;
    QString read;
    QString typed;
};

// Writes the values this desk changed onto the gauge's characteristics as
// they stand, in one group that first reads them again with locking reads.
// When another desk changed one of them since the list read it, or it or
// the gauge (ident) is gone, nothing is written and the stop box says so.
// Nothing changed: nothing is written and the note says so. True when
// written (or nothing was changed).
bool saveMerkmalValues(int artikelId, const QString& ident, const std::vector<MerkmalValue>& values);

// A variable characteristic of the gauge: add, delete. Each reads the gauge
// again in its group: under another ident (the tab's gauge deleted, its id
// given again) or gone, nothing is written and the stop box says so; an add
// whose characteristic (name, as the dialog showed it) is gone is refused so
// too. True when written.
bool insertMerkmalV(int artikelId, const QString& ident, int merkmalId, int typ, const QString& name);
bool deleteMerkmalV(int artikelId, const QString& ident, int merkmalId);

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
