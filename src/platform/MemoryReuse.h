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

#include "platform/Worker.h"

#include <cstddef>
#include <memory>

namespace platform {

void keepFreedMemory();

// Heap pages touched ahead of need: a block of the calling thread's heap,
// touched page by page as work of the platform's worker (Worker.h) while the
// caller goes on, and freed (so kept, after keepFreedMemory) when the object
// goes, for later allocations of that thread to reuse. The start-up touches
// the pages its uploads will take while the window is being set up, so that
// the loading time does not pay for their first touch. The object's end
// stops the touching where it got: a page left untouched costs its first
// touch later, as it would have anyway. (In the browser no frame runs
// during the set-up, so none is touched ahead, and nobody waits for it.)
class TouchedHeap : private Job {
  public:
    explicit TouchedHeap(std::size_t bytes);
    ~TouchedHeap() override;
    TouchedHeap(const TouchedHeap&) = delete;
    TouchedHeap& operator=(const TouchedHeap&) = delete;

  private:
    // Touches the next megabyte.
    bool step() override;

    char* block = nullptr;
    std::size_t size = 0;
    std::size_t touched = 0;
    std::unique_ptr<Worker> toucher;
};

} // namespace platform
