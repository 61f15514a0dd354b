#include "core/HeapTuning.h"

#include <cstdlib> // names the C library

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace app {

void keepFreedHeap() {
#if defined(__GLIBC__)
    // Up to 64 MB of freed memory stays with the program.
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
    // Small pieces are merged with their neighbours as they are freed. Kept
    // aside instead, the pieces of a list of 200,000 rows were all merged
    // later, at once, inside whichever allocation or free came next on the
    // window's thread: a paint or a row's free then held it 100 ms and more.
    mallopt(M_MXFAST, 0);
#endif
}

} // namespace app
