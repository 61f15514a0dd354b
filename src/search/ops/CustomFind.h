#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// The stored search sets (table customfind): each installation creates,
// saves, counts, lists and deletes only the sets carrying its own key
// (core().stationkey). The operations that change a set tell their caller
// whether the change stood.

// What became of a new set.
enum class CustomFindAdded {
    Created,
    NameInUse, // refused with a stop box
    Failed,    // a query or the insert failed
};

namespace customfind {

// Creates a set of that name with the defaults and the given due filter; a
// name this installation already uses is refused with a stop box.
CustomFindAdded add(const QString& name, int due);

// Deletes the installation's set of that id.
bool remove(int customfindId);

} // namespace customfind

// Saves the lines and filters into the installation's set of that id.
bool DCFAddFindItems(const QString& code, const QString& code10, const QString& code11, const QString& code20,
                     const QString& code21, const QString& code30, const QString& code31,
                     const QString& code40, const QString& code41, const QString& status, int customfindId,
                     int due);

// The number of this installation's sets; 0 and a stop box when the query fails.
int DCFCountCustomFindItems();

// The states of table status in status_id order, as (status_id, name); none
// and a stop box when the query fails.
std::optional<QList<std::pair<int, QString>>> DCFStatusRows();

// The status_id of a state name; 0 when no state has it.
int DCFReadStatusPopup(const QString& name);

// This installation's sets, each as its 13 cells: benennung1, code, code10,
// code11, code20, code21, code30, code31, code40, code41, status_id,
// customfind_id, due_id. None and a stop box when the query fails.
std::optional<QList<QStringList>> DCFCustomFindRows();

// The names of this installation's sets in the order the database returns
// them; none and a stop box when the query fails.
std::optional<QStringList> DCFCustomFindNames();
