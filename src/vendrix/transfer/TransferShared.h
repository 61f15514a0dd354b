#pragma once

#include "db/Connection.h"
#include "vendrix/transfer/Transfer.h"

#include <QString>

// What the booking of a row, the read of the staged rows and the run share.
namespace vendrix::transferdetail {

// A query of the transfer. Inside an attempt a lock conflict rolls back and
// runs the attempt again; any other failure is a nil cursor that throws on use.
trvdb::Cursor ask(const QString& sql, const trvdb::Params& params = {});
int askInt(const QString& sql, const trvdb::Params& params = {});

// What a transfer tries for a row by its own columns: booking a known
// gauge, booking one the database lacks (created first where the input
// lets it), or nothing.
enum class Road { Known, Missing, Neither };

Road roadOf(const StagedRow& row, bool generic);

} // namespace vendrix::transferdetail
