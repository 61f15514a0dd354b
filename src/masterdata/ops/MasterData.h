#pragma once

// Add, change and delete of the kinds of master data: users, manufacturers,
// cost centres, gauge types, inspectors, test steps, characteristic
// definitions and the own test catalogues. One operation serves every kind; what differs
// (table, statements, texts, in-use test) is the kind's row in one table.
//
// The window reads its fields and hands them over; it empties its fields and
// loads its lists again as the answer says. Refusals go to the stop box in
// the program's language. A missing object (no cursor, no chosen row) ends an
// operation with "Keine Daten gefunden:" and its name.

#include "masterdata/ops/MaintenanceSupport.h"

#include <QString>
#include <optional>

namespace masterdata {

enum class Kind { User, Hersteller, KST, PMTyp, Pruefer, Testpos, Merkmal, Katalog };

// The fields of one entry as the window shows them. Which field means what
// depends on the kind; a kind ignores the ones it has not.
struct Entry {
    QString name{};
    // Notes; cost centre: description; gauge type: second name; test step: kind.
    // Catalogue: notes.
    QString second{};
    // User: e-mail address; cost centre: notes; gauge type: interval in months.
    QString third{};
    // User, manufacturer, inspector: 2 hidden, 1 shown. Cost centre (change
    // only): the status popup's entry 0 to 2; any other keeps the stored status.
    int status = 1;
    // User, cost centre: score; characteristic: its kind; test step: evaluation.
    int number = 0;
    // Gauge type: the interval stored is 0 ("nicht im Prüfintervall").
    bool noInterval = false;
};

// Adds the entry under a fresh id (see insertNew). counter is the kind's id
// counter, raised to the new id; nullptr numbers from the table alone.
// Stop: nothing changed, the window keeps what was typed. Refresh (refused
// duplicate) and Insert: the window empties its fields and reloads. newId
// receives the new row's id after Insert.
AddStep addEntry(Kind kind, const Entry& entry, int* counter, int* newId = nullptr);

// Which fields of an entry the window lets a person change: a field it
// shows greyed or not at all is never written by an edit.
struct Editable {
    bool name = true;
    bool second = true;
    bool third = true;
    bool status = true;
    bool number = true;
};

// What an edit ended in. Stop: refused for what was typed, or nothing
// changed (the box said so), nothing written, the window keeps the fields. Written: the fields
// this desk changed are stored; the window empties and reloads. Reload:
// another desk changed a field this edit writes, or deleted the row, since
// the window read it; nothing was written, the box said so, and the window
// shows the row as it stands.
enum class EditStep { Stop, Written, Reload };

// Writes the fields of typed that differ from read (the row as the window
// read it) over the row of that id as it stands now; no id (no chosen row)
// is a missing object.
EditStep editEntry(Kind kind, const Entry& read, const Entry& typed, std::optional<int> id,
                   const Editable& editable = {});

// Deletes the row of that id, with what goes with it, unless something
// refers to it. read is the entry as the window shows it: when the row is
// gone or holds other values, nothing is deleted and the stop box says so.
// What decides is read with locking reads in the delete's group. True when
// it is gone.
bool deleteEntry(Kind kind, int id, const Entry& read);

// The stop box for an entry a window chose that another desk deleted
// meanwhile; shownName is its name as the list showed it.
void tellEntryGone(Kind kind, const QString& shownName);

} // namespace masterdata

// True when the cost centre exists with status 3 (an issue point).
bool CheckCustomPMAValid(int kostenstelleId);
