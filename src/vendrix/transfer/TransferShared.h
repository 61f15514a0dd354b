#pragma once

#include "db/Connection.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>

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

} // namespace vendrix::transferdetail
