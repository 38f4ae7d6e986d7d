/*
 * Keeps each pass's slot and time in a buffer sized at construction and, at exit, prints per-slot
 * figures. print gathers one slot's stored times, sorts them and reads the median, 99th percentile
 * and maximum by index.
 */
#include "run/FrameStats.h"

#include "platform/MessageBox.h"
#include "run/SceneTimeline.h"

#include <algorithm>

FrameStats::FrameStats(std::size_t capacity) : frames(capacity) {}

void FrameStats::firstPictureAt(double shownAt, double startedAt) {
    firstFrameSeconds = shownAt - startedAt - platform::secondsInMessageBoxes();
}

void FrameStats::record(unsigned slot, double seconds) {
    if (slot >= slotLimit)
        return;
    // Counted even once the buffer is full, so a slot's frame count can exceed its timed passes.
    ++counted[slot];
    if (used < frames.size())
        frames[used++] = {slot, static_cast<float>(seconds)};
}

void FrameStats::print(std::FILE* out) const {
    std::fprintf(out, "loading_ms %.3f\n", loadingSeconds * 1000.0);
    std::fprintf(out, "first_frame_ms %.3f\n", firstFrameSeconds * 1000.0);
    std::vector<float> times;
    for (unsigned slot = 0; slot < slotLimit; ++slot) {
        times.clear();
        for (std::size_t i = 0; i < used; ++i)
            if (frames[i].slot == slot)
                times.push_back(frames[i].seconds);
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        // For an even count this is the upper of the two middle times, index 2 of 4.
        const float median = times[times.size() / 2];
        // With 50 times, 50 * 99 / 100 is 49, the last; with 200 times it is index 198.
        const float p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        std::fprintf(out, "slot %u frames %zu median_ms %.3f p99_ms %.3f max_ms %.3f scene %s\n",
                     slot, counted[slot], median * 1000.0, p99 * 1000.0, times.back() * 1000.0,
                     SceneTimeline::slotName(slot));
    }
}
