// Frame-time figures for --stats: how long loading took, how long until the
// first picture, and each slot's frame count, median, 99th percentile and
// worst pass. Recording a frame allocates nothing; the figures are worked out
// at the end.
#pragma once

#include <cstdio>
#include <vector>

class FrameStats {
  public:
    static constexpr unsigned slotLimit = 16; // slots from this on are not kept

    // Room for capacity frames; later frames are counted but not timed.
    explicit FrameStats(std::size_t capacity = 1 << 20);

    void setLoadingSeconds(double seconds) { loadingSeconds = seconds; }
    void setFirstFrameSeconds(double seconds) { firstFrameSeconds = seconds; }
    void record(unsigned slot, double seconds);
    // "loading_ms X", "first_frame_ms X" (the program's start to the first present), then
    // "slot S frames F median_ms M p99_ms P max_ms X scene NAME" per slot seen,
    // NAME being what the slot shows (SceneTimeline::slotName). Readers may
    // rely on the fields before "scene" keeping their places.
    void print(std::FILE* out) const;

  private:
    struct Frame {
        unsigned slot;
        float seconds;
    };
    std::vector<Frame> frames;
    std::size_t used = 0;
    std::size_t counted[slotLimit] = {};
    double loadingSeconds = 0;
    double firstFrameSeconds = 0;
};
