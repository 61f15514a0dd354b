#pragma once

#include "db/Connection.h"

namespace trvdb {

// The back-end refused a row because a unique key (the row id or a unique
// index) already holds its value.
inline bool isDuplicateKey(BackendKind kind, const DbError& e) {
    if (kind == BackendKind::SqliteFile)
        return (e.code & 0xff) == 19 /* SQLITE_CONSTRAINT */ &&
               (e.message.contains(QLatin1String("UNIQUE")) ||
                e.message.contains(QLatin1String("PRIMARY KEY")));
    return e.code == 1062; // ER_DUP_ENTRY, also the ODBC driver's native code
}

// Two desks waited on each other and the server gave up one side's group;
// run again, the group goes through.
inline bool isLockConflict(BackendKind kind, const DbError& e) {
    if (kind == BackendKind::SqliteFile) return e.code == 5 || e.code == 6; // SQLITE_BUSY, SQLITE_LOCKED
    return e.code == 1213 || e.code == 1205;                                // deadlock, lock wait time-out
}

} // namespace trvdb
