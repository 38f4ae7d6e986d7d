// How the process's heap treats large blocks.
//
// keepFreedMemory makes large blocks come from the heap instead of fresh
// mappings of their own, and keeps freed memory in the process instead of
// handing it back to the system. Where touching a page for the first time
// is costly (virtual machines that back memory lazily), that first touch is
// most of what a texture upload costs; with this, the start-up's uploads
// reuse pages the window's set-up has already touched. Call it first thing,
// before any thread starts. Does nothing where the C library has no such
// settings.
#pragma once

#include <cstddef>
#include <thread>

namespace platform {

void keepFreedMemory();

// Heap pages touched ahead of need: a block of the calling thread's heap,
// touched page by page on a thread of its own (at the lowest priority,
// lowerThisThreadsPriority) while the caller goes on, and freed (so kept,
// after keepFreedMemory) when the object goes, for later allocations of that
// thread to reuse. The start-up touches the pages its uploads will take while
// the window is being set up, so that the loading time does not pay for their
// first touch. No thread to be had: the pages are touched in the constructor.
class TouchedHeap {
  public:
    explicit TouchedHeap(std::size_t bytes);
    ~TouchedHeap();
    TouchedHeap(const TouchedHeap&) = delete;
    TouchedHeap& operator=(const TouchedHeap&) = delete;

  private:
    char* block = nullptr;
    std::size_t size = 0;
    std::thread toucher;
};

} // namespace platform
