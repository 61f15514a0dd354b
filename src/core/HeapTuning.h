#pragma once

namespace app {

// Large lists are loaded, dropped and loaded again. The C library would give
// the freed memory back to the system each time and then fault every page
// of the next list in anew, which costs a load more than its query; the
// program keeps it instead, for the next load (on any thread), and merges
// what is freed as it goes.
void keepFreedHeap();

} // namespace app
