#pragma once

// The steps of an own test catalogue. The window hands over the catalogue's
// id, the chosen step and its fields, and loads its lists again as the answer
// says. Refusals go to the stop box in the program's language; a missing
// object ends an operation with "Keine Daten gefunden:" and its name.

#include <QString>
#include <optional>

namespace masterdata {

// The fields of a step as the window shows them.
struct KatalogStep {
    QString mark; // the step's kind, "-" or "X"
    QString hint;
    QString reference;
};

// Adds the step stepId (the chosen popup row's tag; nullopt when none is
// chosen) to the catalogue at the next free position (posCounter + 1, kept in
// the counter). Refuses a missing step and one the catalogue has already.
// False when refused: nothing was written.
bool addKatalogPos(int katalogId, std::optional<int> stepId, const KatalogStep& step, int& posCounter);

// Writes the hint and the reference this desk changed (read: as the list
// read them) into the catalogue's position and into the default values of
// every gauge for its step stepId, as one group that first reads the
// position again with a locking read. When another desk changed what it
// writes, the position holds another step or the catalogue another name, or
// the position is gone, nothing is written and the stop box says
// so, naming the step and the catalogue. Nothing changed: nothing is
// written and the note says so. True when written.
bool editKatalogPos(int katalogId, int pos, int stepId, const KatalogStep& read, const KatalogStep& step,
                    const QString& stepName, const QString& katalogName);

// Deletes the catalogue's position, when it still holds the step stepId
// with the hint and reference the window read, in the catalogue it showed
// (katalogName); else nothing is deleted and the stop box says so. What
// decides is read with a locking read in the delete's group. True when
// deleted.
bool deleteKatalogPos(int katalogId, int pos, int stepId, const KatalogStep& read, const QString& stepName,
                      const QString& katalogName);

// The kind ("-" or "X") of a step: "-" for the empty name; else the step of
// that id when one is given (names may be shared), else the own step of that
// name. Nothing when the query failed (its message is shown).
std::optional<QString> testposKind(const QString& stepName, int stepId = 0);

} // namespace masterdata
