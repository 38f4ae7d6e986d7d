#include "platform/MemoryReuse.h"

#include "platform/ThreadPriority.h"
#include "platform/Threads.h"

#include <cstdlib>
#include <system_error>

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

namespace {

void touchPages(char* block, std::size_t size) {
    constexpr std::size_t smallestPage = 4096;
    for (std::size_t at = 0; at < size; at += smallestPage)
        block[at] = 0;
}

} // namespace

TouchedHeap::TouchedHeap(std::size_t bytes)
    : block(static_cast<char*>(std::malloc(bytes))), size(block ? bytes : 0) {
    if (!block)
        return;
    if (!threadsAvailable) {
        touchPages(block, size);
        return;
    }
    try {
        toucher = std::thread([this] {
            lowerThisThreadsPriority();
            touchPages(block, size);
        });
    } catch (const std::system_error&) {
        touchPages(block, size);
    }
}

TouchedHeap::~TouchedHeap() {
    if (toucher.joinable())
        toucher.join();
    std::free(block);
}

} // namespace platform
