#pragma once

#include "vendrix/transfer/Transfer.h"

#include <vector>

namespace searchops {
class JobSpan;
}

// Many staged rows of known gauges booked as one group, read and written in
// statements of many rows each: a lab file of thousands of gauges no longer
// waits for a commit and some sixty statements a row.
namespace vendrix::transferdetail {

// Rows booked together at most: on a server a second desk waits for no
// more; the single-user file has none, and each of its commits waits for the disk.
int rangeRows();

// Whether the row can go in a range: a known gauge on its own catalogue
// of a Decabase or Prokal file. genericKatalog: the generic catalogue's id.
bool rangeable(const StagedRow& row, const TransferInput& input, int genericKatalog);

// What one try at a range did.
struct RangeOutcome {
    int booked = 0; // the leading rows that stood, together
    // The rows after the booked ones, as far as the try read them: true for
    // a row to book one at a time, in its own group and words (one the range
    // could not take, or every row of a range whose group fell), false for
    // one the next range tries. The rows' reads tell this for all of them at
    // once, so that a file of rows booked before is read once, not once a row.
    std::vector<bool> alone;
};

// Books the leading rows of `rows` (each rangeable) as one group and commits
// it. The range ends before the first row the row-by-row booking would
// refuse or book apart (it is then booked alone, in that booking's words), so
// each row stands exactly as it would alone, in the same order. Nothing of
// a range whose group fell stays. In a span that keeps its steps' work
// (the file's), the range commits as the span decides.
RangeOutcome bookRange(const std::vector<StagedRow>& rows, const TransferInput& input,
                       searchops::JobSpan* span = nullptr);

} // namespace vendrix::transferdetail
