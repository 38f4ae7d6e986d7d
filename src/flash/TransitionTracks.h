// Counts the transitions of one kind of flash (general or red) in every
// field, frame by frame, as IRIS counts them over a whole frame:
// - a frame's change of a field is the change of its mean value, counted
//   only when at least the rules' share of its pixels changed;
// - changes of one sign add up over at most the last second; the sum
//   becoming at least the threshold (the darker mean below the dark limit)
//   is one transition, and that run gives no other until the sign turns;
// - a field's count is its transitions in the last second (fps frames);
//   more than maxTransitions fail, minTransitions or more warn, and that
//   held for extendedSeconds of the last extendedWindowSeconds is extended.
// The first frame sets the means only. Fields are independent; all of them
// step once per frame, in the same order.
#pragma once

#include "flash/FlashRules.h"

#include <cstdint>
#include <vector>

struct FieldMoment {
    int transitions = 0;    // in the last second
    int extendedFrames = 0; // frames of the last extendedWindowSeconds with 4 to 6
    FlashResult result = FlashResult::Pass;
};

class TransitionTracks {
  public:
    TransitionTracks(int fieldCount, int fps, const FlashChannelRules& channel,
                     const FlashRules& rules);

    // Starts a frame; every field then steps once.
    void beginFrame();
    // Field's mean this frame and whether enough of it changed since the last.
    FieldMoment step(int field, float mean, bool areaChanged);
    // The field's summed change so far (IRIS's accumulated difference).
    float accumulated(int field) const { return acc[field]; }
    long frame() const { return frameIndex; }

  private:
    bool isTransition(float lastAcc, float newAcc, float darker) const;
    void addToRun(int field, float change, std::size_t slot);

    int fieldCount, fps, extendedWindow;
    FlashChannelRules channel;
    FlashRules rules;
    long frameIndex = -1;
    std::vector<float> previousMean, acc;
    // Rings over the last frames, frame-major so that a frame's slots of all
    // fields lie together: each field's change at that frame, whether it
    // gave a transition, whether its count was 4 to 6. A field's run of
    // same-sign changes is its last runLength changes (at most fps).
    std::vector<float> changeAt;
    std::vector<int> runLength;
    std::vector<std::uint8_t> transitionAt, extendedAt;
    std::vector<int> transitionCount, extendedCount;
};
