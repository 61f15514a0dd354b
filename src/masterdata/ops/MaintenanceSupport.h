#pragma once

// Steps the maintenance operations share.

#include "core/OtherDesk.h"
#include "db/Connection.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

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

// How many rows of a names query (their first column) name the same entry
// as `name`: letter case, white space around it and composed or decomposed
// letters aside, by the rule the companion finds master data by, so that a
// name is the same name on every back-end whatever its collation. A name of
// nothing but white space is taken by none.
int countSameNamed(const char* namesQuery, const QString& name, const trvdb::Params& params = {});

// Delete runs the entity's in-use test once more at the moment it deletes:
// another desk may have referred to the row since it was chosen. Shows the
// refusal and answers true when the row must stay.
bool refuseInUse(bool inUse);

// Deletes an entry and the rows that go with it: the statements run in
// order on the entry's id as one group (joining the one its locking reads
// opened), the last one committing it. False when the group did not stand
// (the entry is still there).
bool runDeletes(const std::vector<const char*>& statements, int id);

// What an add does after its duplicate count, by the rules every entity
// follows: an empty name ends it untouched; a name already taken is refused,
// yet the fields are cleared and the list reloaded as after an insert.
enum class AddStep { Stop, Refresh, Insert };
AddStep decideAdd(int count, const QString& name, const Text2& title, const Text2& emptyText,
                  const QString& germanDuplicate, const QString& englishDuplicate);

// Inserts a new row under a fresh id: one above both the entity's counter
// and the largest id the table holds now (another desk may have added rows
// since the list was loaded); the counter keeps it. A clash with another
// desk runs the insert again with a fresh id; one that persists is told in
// our words. False when the row did not go in: the caller keeps the entries.
bool insertNew(const Text2& title, int& counter, const char* largestQuery,
               const std::function<bool(int id)>& insert);

// The checks of an edit: another row (the names of the rows of another id,
// countSameNamed) with the typed name, then an
// empty name, which Edit refuses with the entity's name text so that no
// nameless row looks like the empty "nothing chosen" entry of the popups.
// Shows the refusal and answers true when nothing may be written.
bool refuseEdit(const char* duplicateQuery, const QString& name, int id, const Text2& title,
                const Text2& duplicateText, const Text2& emptyText);

// A whole number of months, at least 1: the interval of a gauge type.
bool validInterval(const QString& text);

// Shows the stop box naming the first field (caption, text) whose text the
// database would cut or change, and answers false; nothing is written then
// and the fields keep what the user typed.
bool textsFit(const std::vector<std::pair<QString, QString>>& fields);

} // namespace masterdata
