#pragma once

#include <QString>

// LIKE comparisons with a search text take "!" as their escape character on
// every back-end. Without it the MySQL server treats a backslash as one, so a
// typed "C:\temp" would find "C:temp"; SQLite has none by default. "%" and "_"
// keep their wildcard meaning; only a "!" must be doubled to stand for itself.
namespace trvdb {

// Written right after the "like ?" of a statement.
inline constexpr char kLikeEscape[] = " escape '!'";

// A user's text as part of such a pattern.
inline QString likeText(QString text) {
    return text.replace(QLatin1Char('!'), QLatin1String("!!"));
}

} // namespace trvdb
