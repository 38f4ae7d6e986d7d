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
    // The first picture is out at shownAt (counter seconds, as startedAt,
    // the program's start): the time between, less the time message boxes
    // were up, which is the person's, not the program's.
    void firstPictureAt(double shownAt, double startedAt);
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
