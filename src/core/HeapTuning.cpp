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
#endif
}

} // namespace app
