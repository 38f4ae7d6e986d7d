#include "audio/DecodedTrack.h"

#include <algorithm>
#include <cstring>
#include <new>

void DecodedTrack::reserve(std::size_t frameCount) {
    if (frameCount > capacity)
        moveTo(frameCount); // without it, room grows the buffer as it goes
}

std::int16_t* DecodedTrack::room(std::size_t frameCount) {
    const std::size_t used = committed.load(std::memory_order_relaxed);
    if (used + frameCount > capacity &&
        !moveTo(std::max(used + frameCount, capacity + capacity / 2)))
        return nullptr;
    return buffers.back().get() + 2 * used;
}

void DecodedTrack::commit(std::size_t frameCount) {
    const std::size_t used = committed.load(std::memory_order_relaxed);
    committed.store(std::min(used + frameCount, capacity), std::memory_order_release);
}

void DecodedTrack::finish() {
    done.store(true, std::memory_order_release);
}

// The committed frames are copied before the new buffer is published, and
// later frames are committed only after it: a reader that sees a count past
// the old buffer's end also sees the new buffer.
bool DecodedTrack::moveTo(std::size_t capacityFrames) {
    std::unique_ptr<std::int16_t[]> bigger(new (std::nothrow) std::int16_t[2 * capacityFrames]);
    if (!bigger)
        return false;
    // The list's own room first, so that the new buffer is never published
    // and then lost.
    try {
        buffers.reserve(buffers.size() + 1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const std::size_t used = committed.load(std::memory_order_relaxed);
    if (used > 0)
        std::memcpy(bigger.get(), buffers.back().get(), 2 * used * sizeof(std::int16_t));
    data.store(bigger.get(), std::memory_order_release);
    buffers.push_back(std::move(bigger));
    capacity = capacityFrames;
    return true;
}

void DecodedTrack::reset() {
    data.store(nullptr, std::memory_order_relaxed);
    committed.store(0, std::memory_order_relaxed);
    done.store(false, std::memory_order_relaxed);
    buffers.clear();
    capacity = 0;
}
