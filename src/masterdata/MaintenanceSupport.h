#pragma once

// Steps the maintenance operations share.

#include "db/Connection.h"

#include <QString>

namespace controls {
class ListBox;
}

namespace masterdata {

// A message in both languages.
struct Text2 {
    const char* german;
    const char* english;
    QString pick() const;
};

// Stop box with a title and a text; German for language 0, else English.
void stopBox(const Text2& title, const QString& german, const QString& english);
void stopBox(const Text2& title, const Text2& text);

// The first column of a one-row query read as an integer; throws the
// missing-object failure when the query gives no cursor.
int queryInt(const char* statement, const trvdb::Params& params = {});
// The first column of the first row as text, empty without rows; throws as
// queryInt.
QString queryText(const char* statement, const trvdb::Params& params = {});

// The id in cell 0 of the list's chosen row; a list without one is a missing
// object, so Edit never writes a row nobody chose.
int chosenId(const controls::ListBox* list);

// Delete runs the entity's in-use test once more at the moment it deletes:
// another desk may have referred to the row since it was chosen. Shows the
// refusal and answers true when the row must stay.
bool refuseInUse(bool inUse);

// A whole number of months, at least 1: the interval of a gauge type.
bool validInterval(const QString& text);

} // namespace masterdata
