#pragma once

#include <QtGlobal>

namespace vendrix {

// A load's staged rows go in inserts of many rows beside the loop, where no
// window waits for one: this many rows at most, well below every back-end's
// limit of bound values, and fewer when their texts pass this many
// characters, well within a server's packet.
inline constexpr int StagingRowsPerInsert = 500;
inline constexpr qsizetype StagingCharsPerInsert = 1000000;

} // namespace vendrix
