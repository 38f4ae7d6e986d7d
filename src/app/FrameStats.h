// Frame-time figures for --stats: how long loading took, and each slot's
// frame count, median and 99th percentile. Recording a frame allocates
// nothing; the figures are worked out at the end.
#pragma once

#include <cstdio>
#include <vector>

class FrameStats {
  public:
    // Room for capacity frames; later frames are counted but not timed.
    explicit FrameStats(std::size_t capacity = 1 << 20);

    void setLoadingSeconds(double seconds) { loadingSeconds = seconds; }
    void setFirstFrameSeconds(double seconds) { firstFrameSeconds = seconds; }
    void record(unsigned slot, double seconds);
    // "loading_ms X", "first_frame_ms X" (start-up to the first present), then "slot S frames F
    // median_ms M p99_ms P" per slot seen.
    void print(std::FILE* out) const;

  private:
    struct Frame {
        unsigned slot;
        float seconds;
    };
    std::vector<Frame> frames;
    std::size_t used = 0;
    double loadingSeconds = 0;
    double firstFrameSeconds = 0;
};
