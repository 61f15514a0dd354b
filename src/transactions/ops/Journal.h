#pragma once

#include "db/Connection.h"
#include "db/Cursor.h"

#include <QString>
#include <optional>
#include <vector>

class StatementGroup;

namespace transactions {

// A query that gave no cursor in a transaction that numbers its queries.
struct NilCursor {
    int number = 0;
};

// Runs a transaction's queries. A query with a number above 0 in a
// transaction that tests its cursors throws NilCursor when it gives none;
// any other missing cursor throws the missing-object failure on first use.
class Queries {
  public:
    explicit Queries(bool testsCursors) : tests_(testsCursors) {}

    trvdb::Cursor select(const QString& sql, const trvdb::Params& params = {}, int number = 0) const;
    // The first field of the first row as a whole number (no row: 0).
    int selectInt(const QString& sql, const trvdb::Params& params = {}, int number = 0) const;

  private:
    bool tests_;
};

} // namespace transactions

// The undo journal (table vorgangundo): one row per gauge for its latest
// journalled transaction, levelling off at 51 rows over all installations.
namespace journal {

// One journal row. Columns left empty stay NULL.
struct Entry {
    int artikelId = 0;
    int altVorgangId = 0;
    int altVorgangartId = 0;
    int altStatusId = 0;
    int neuVorgangId = 0;
    int neuVorgangartId = 0;
    int neuStatusId = 0;
    std::optional<int> altScore;
    std::optional<int> neuScore;
    std::optional<QString> altNextkal;
    std::optional<QString> altKalibschein;
    std::optional<int> altKalibvorgangid;
    std::optional<int> altKostenstelleId;
    std::optional<int> neuKostenstelleId;
};

// The number under which a transaction that tests its cursors reports the
// journal's read (`count`'s: the journal is read in one query).
struct QueryNumbers {
    int count = 0;     // the journal's rows
    int oldest = 0;    // kept for the callers' numbering; not read apart
    int gaugeRows = 0; // kept for the callers' numbering; not read apart
    int largest = 0;   // kept for the callers' numbering; not read apart
};

// Reads what the journal needs now and adds to the group, for each entry in
// turn: the oldest row of any installation goes when the journal holds more
// than 50, the gauge's earlier rows go, and the entry goes in with the next
// undo_id and this installation's key. The journal then holds what it would
// after each entry went in alone; nothing is written before the group runs.
void addEntries(StatementGroup& group, const std::vector<Entry>& entries,
                const transactions::Queries& queries = transactions::Queries(false), int number = 0);

// addEntries of the one entry.
void addEntry(StatementGroup& group, const Entry& entry, const transactions::Queries& queries,
              const QueryNumbers& numbers = {});

// Adds the delete of every journal row of the gauge: after a change that is
// not journalled, its earlier transaction can no longer be undone.
void addDropGauge(StatementGroup& group, int artikelId);

} // namespace journal
