#pragma once

// Helpers shared by the gauge-record operations.

#include "core/Boxes.h"
#include <QString>
#include <vector>

struct GaugeFields;
struct PopupChoice;

namespace gauges {

// Today as the database keeps dates, year-month-day.
QString todayText();

using ::deEn;

// The stop-box texts of the Edit tab's checks.
QString chooseEntriesText();
QString identExistsText(const QString& ident);
QString identEmptyText();
QString noPositionsText();

// Checks the Edit tab's text fields before anything is written: a text longer
// than its column holds, and on the server back-ends a character outside
// Windows-1252 (it would silently become '?'). False after a stop box that
// names the field and what is wrong. The single-user file keeps every
// character.
bool editTextsFitTheDatabase(const QString& title, const GaugeFields& f);

// One position of a test catalogue with its test step.
struct Position {
    int pruefposId = 0;
    QString hinweistext;
    int evaluation = 0;
    QString pmtypref;
};

// The import type of an external catalogue (0 when it has none).
int importType(int katalogId);
// The positions of a catalogue whose test step exists: the internal tables
// when intern is set, else the external ones of the catalogue's import type.
// A failed query throws trvdb::NilObjectException.
std::vector<Position> catalogPositions(int katalogId, bool intern, int imptype);

// The id of a popup's choice: its row's tag, else the first row of that name.
int chosenHersteller(const PopupChoice& c);
int chosenKST(const PopupChoice& c);
int chosenPMTyp(const PopupChoice& c);
int chosenKatalog(const PopupChoice& c, bool intern);

// The master-data entry a popup's choice names: the column that keeps it on
// the gauge row, its id and the name the popup showed.
struct ChosenEntry {
    QString column;
    int id = 0;
    QString name;
    bool intern = false; // a catalogue's kind
};

// Reads each entry again in the save's group, with a lock that keeps it
// until the commit: false after a stop box (the locks released) when one is
// gone or no longer carries the name its popup showed, as when another desk
// deleted it and its id went to a new entry.
bool chosenEntriesStand(const QString& title, const std::vector<ChosenEntry>& entries);

} // namespace gauges
