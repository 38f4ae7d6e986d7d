#include "platform/MemoryReuse.h"

#if __has_include(<malloc.h>)
#include <malloc.h>
#endif

namespace platform {

void keepFreedMemory() {
#if defined(M_MMAP_THRESHOLD) && defined(M_TRIM_THRESHOLD)
    // The largest threshold the C library takes (it refuses more), far
    // above any one texture the demo uploads.
    constexpr int kLargestMmapThreshold = 32 << 20;
    mallopt(M_MMAP_THRESHOLD, kLargestMmapThreshold);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

} // namespace platform
