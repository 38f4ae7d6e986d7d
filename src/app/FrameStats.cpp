/*
 * Frame times go into a buffer sized once at construction, so record() never allocates; once the
 * buffer is full, further frames are dropped. print() then groups the stored times by slot, only
 * slots 0 to 15, and sorts each group to read its median and 99th percentile.
 */
#include "app/FrameStats.h"

#include <algorithm>

FrameStats::FrameStats(std::size_t capacity) : frames(capacity) {}

void FrameStats::record(unsigned slot, double seconds) {
    if (used < frames.size())
        frames[used++] = {slot, static_cast<float>(seconds)};
}

void FrameStats::print(std::FILE* out) const {
    std::fprintf(out, "loading_ms %.3f\n", loadingSeconds * 1000.0);
    std::fprintf(out, "first_frame_ms %.3f\n", firstFrameSeconds * 1000.0);
    for (unsigned slot = 0; slot < 16; ++slot) {
        std::vector<float> times;
        for (std::size_t i = 0; i < used; ++i)
            if (frames[i].slot == slot)
                times.push_back(frames[i].seconds);
        if (times.empty())
            continue;
        std::sort(times.begin(), times.end());
        float median = times[times.size() / 2];
        // The index is capped at the last element for small counts. With 10 frames, 10 * 99 / 100
        // is 9, the largest. With 200 frames it is 198, the second largest. The median at size / 2
        // takes the upper of the two middle values when the count is even.
        float p99 = times[std::min(times.size() - 1, times.size() * 99 / 100)];
        std::fprintf(out, "slot %u frames %zu median_ms %.3f p99_ms %.3f\n", slot, times.size(),
                     median * 1000.0, p99 * 1000.0);
    }
}
