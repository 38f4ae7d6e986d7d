#include "platform/MemoryReuse.h"

#include <cstdlib>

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

TouchedHeap::TouchedHeap(std::size_t bytes)
    : block(static_cast<char*>(std::malloc(bytes))), size(block ? bytes : 0) {
    if (block)
        toucher = std::make_unique<Worker>(static_cast<Job&>(*this));
}

TouchedHeap::~TouchedHeap() {
    toucher.reset();
    std::free(block);
}

bool TouchedHeap::step() {
    constexpr std::size_t smallestPage = 4096;
    constexpr std::size_t stepBytes = 1 << 20;
    const std::size_t end = size - touched > stepBytes ? touched + stepBytes : size;
    for (; touched < end; touched += smallestPage)
        block[touched] = 0;
    touched = end;
    return touched < size;
}

} // namespace platform
