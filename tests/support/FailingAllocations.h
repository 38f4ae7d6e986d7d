// While one lives, every operator new of at least fromBytes fails: the
// throwing forms throw std::bad_alloc, the nothrow forms give null. Other
// allocations (malloc, the C libraries' own) go on as ever. For the unit
// tests only: their program's operator new (test_scene_allocations.cpp)
// checks it. One at a time.
#pragma once

#include <cstddef>

class FailingAllocations {
  public:
    explicit FailingAllocations(std::size_t fromBytes);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;

    // How many allocations were refused so far.
    static long refused();
};
