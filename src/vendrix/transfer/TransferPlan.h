#pragma once

#include "vendrix/transfer/Transfer.h"

// What a transfer of the staged rows will try, known before it starts.
namespace vendrix {

// This installation's staged rows that a transfer of `input` would book (a
// known gauge, or one it creates) and that carry no certificate of their
// own: the rows the question before the transfer is about. Rows it refuses
// by their own data (no type, no catalogue, an ident the file names twice,
// booked before, a gauge it does not create) are not counted; -1 when a
// query failed.
int rowsToBookWithoutCertificate(const TransferInput& input);

} // namespace vendrix
