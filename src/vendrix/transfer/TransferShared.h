#pragma once

#include "db/Connection.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>
#include <functional>
#include <memory>

// What the booking of a row, the read of the staged rows and the run share.
namespace vendrix::transferdetail {

// The rows of a query of the transfer. Inside an attempt a lock conflict
// rolls back and runs the attempt again; any other failure is a nil cursor
// that throws on use. queryInt: the first row's first field as a number.
trvdb::Cursor queryRows(const QString& sql, const trvdb::Params& params = {});
int queryInt(const QString& sql, const trvdb::Params& params = {});

// What a transfer tries for a row by its own columns: booking a known
// gauge, booking one the database lacks (created first where the input
// lets it), or nothing.
enum class Road { Known, Missing, Neither };

Road roadOf(const StagedRow& row, bool generic);

// A server's connection that takes calls from any thread, for a booking's
// reads, group and commit beside the loop; none on the single-user file,
// which answers at once.
std::shared_ptr<trvdb::Connection> rowConnectionBeside();

// One attempt at a booking as one guard's group from its first read to its
// commit: here, or with conn on a thread of its own that holds the
// connection throughout, so nothing else of the program's lands between the
// reads and the commit, while the loop turns here. What did not stand (or
// what the attempt throws, thrown here) is rolled back before the connection
// is let go.
bool wholeRow(const std::shared_ptr<trvdb::Connection>& conn,
              const std::function<bool(trvdb::TransactionGuard&)>& attempt);

} // namespace vendrix::transferdetail
