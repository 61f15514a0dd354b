#pragma once

#include "db/Connection.h"

#include <vector>

namespace schema {

// A secondary index on the column rows are looked up by (a gauge's
// transactions, costs, default values, test positions, search rows,
// characteristics), so selecting one gauge does not scan whole tables.
struct Index {
    const char* name;
    const char* table;
    const char* column;
    // A text column: a server indexes its first `prefix` characters (0: a
    // column that needs no prefix).
    int prefix = 0;
    // The index's second column, where it has one.
    const char* second = nullptr;
};

const std::vector<Index>& secondaryIndexes();

// Indexes a server's databases have beside those: made with every new one
// and added to one that lacks them, never on the single-user file.
const std::vector<Index>& serverIndexes();

// "create index name on table (column)"; on a server a text column's prefix.
QString createIndexStatement(const Index& i, bool server = false);

// Creates the indexes of a new database (a server's own too); false when one is rejected.
bool createSecondaryIndexes(trvdb::TransactionGuard& group, trvdb::BackendKind kind);

// Adds the indexes a database lacks (an index on the column, or on both
// columns in their order, under any name counts), then commits. Tables without the column are left alone; a
// back-end that refuses an index is logged and the rest go on. Data is never
// touched. Returns how many indexes were added.
int addMissingIndexes(trvdb::Connection& c);

} // namespace schema
