#pragma once

#include "db/Connection.h"

#include <QStringList>

namespace schema {

// The tables the companion program works in: its staging tables, the lab's
// result codes, its own vendrix_* tables and the database's preference rows.
const QStringList& companionTables();

// Gives an older database what the companion program needs: each missing
// table of the list above with its indexes, and the installation key of the
// staging tables where they lack it, and rating columns that may be empty
// (allowUnratedRows). Data and the version rows stay as they are. False when something could not be added
// (logged).
bool addMissingCompanionTables(trvdb::Connection& c);

} // namespace schema
