#pragma once

namespace searchops {

// Lets queued jobs and painting run between two rows, at most every few
// milliseconds; user input waits, so a click cannot start the same work twice.
void giveWay();

} // namespace searchops
