/*
 * Turns each field's frame-to-frame change of mean into its transitions in the last second and its
 * in-range frames over the extended window. Each count is a running total kept beside a ring of
 * per-frame flags: a step adds the new flag and subtracts the one it overwrites. beginFrame
 * advances the frame index all fields share; each field then steps once, and the first frame only
 * stores means.
 */
#include "flash/TransitionTracks.h"

#include <cmath>

namespace {

// 0 goes with either sign: a still frame neither ends nor turns a run.
bool sameSign(float a, float b) {
    return (a <= 0 && b <= 0) || (a >= 0 && b >= 0);
}

} // namespace

TransitionTracks::TransitionTracks(int fieldCount, int fps, const FlashChannelRules& channel,
                                   const FlashRules& rules)
    : fieldCount(fieldCount), fps(fps), extendedWindow(rules.extendedWindowSeconds * fps),
      channel(channel), rules(rules), previousMean(fieldCount, 0.0f), acc(fieldCount, 0.0f),
      changeAt(std::size_t(fieldCount) * fps, 0.0f), runLength(fieldCount, 1),
      transitionAt(std::size_t(fieldCount) * fps, 0),
      extendedAt(std::size_t(fieldCount) * extendedWindow, 0), transitionCount(fieldCount, 0),
      extendedCount(fieldCount, 0) {}

void TransitionTracks::beginFrame() {
    ++frameIndex;
}

bool TransitionTracks::isTransition(float lastAcc, float newAcc, float darker) const {
    // A run already at the threshold before this change gave its transition then; a run that
    // turned sign, or has only now crossed, may give one.
    if (sameSign(lastAcc, newAcc) && std::fabs(lastAcc) >= channel.threshold)
        return false; // this run has given its transition
    return std::fabs(newAcc) >= channel.threshold && darker < channel.darkLimit;
}

// slot: this frame's place in the one-second rings, where the change of
// the frame a second ago still is.
void TransitionTracks::addToRun(int field, float change, std::size_t slot) {
    // Read before overwriting: the slot still holds this field's change from fps frames ago.
    float oldest = changeAt[slot];
    changeAt[slot] = change;
    if (!sameSign(acc[field], change)) {
        runLength[field] = 1;
        acc[field] = change;
        return;
    }
    float sum = acc[field];
    if (runLength[field] == fps) // the run keeps the last second only
        sum -= oldest;
    else
        ++runLength[field];
    acc[field] = sum + change;
}

FieldMoment TransitionTracks::step(int field, float mean, bool areaChanged) {
    float last = previousMean[field];
    previousMean[field] = mean;
    FieldMoment moment;
    if (frameIndex == 0)
        return moment;

    // E.g. 10 fields, fps 30, frame 35, field 2: slot 5 x 10 + 2 = 52.
    std::size_t slot = std::size_t(frameIndex % fps) * fieldCount + field;
    float lastAcc = acc[field];
    addToRun(field, areaChanged ? mean - last : 0.0f, slot);
    bool transition = isTransition(lastAcc, acc[field], std::fmin(last, mean));

    // Subtracts the flag from a second ago that this slot held before it is overwritten.
    transitionCount[field] += int(transition) - transitionAt[slot];
    transitionAt[slot] = transition;
    int count = transitionCount[field];

    bool inRange = count >= rules.minTransitions && count <= rules.maxTransitions;
    std::size_t extSlot = std::size_t(frameIndex % extendedWindow) * fieldCount + field;
    extendedCount[field] += int(inRange) - extendedAt[extSlot];
    extendedAt[extSlot] = inRange;

    moment.transitions = count;
    moment.extendedFrames = extendedCount[field];
    if (count > rules.maxTransitions)
        moment.result = FlashResult::Fail;
    else if (extendedCount[field] >= rules.extendedSeconds * fps && count >= rules.minTransitions)
        moment.result = FlashResult::Extended;
    else if (count >= rules.minTransitions)
        moment.result = FlashResult::Warning;
    return moment;
}
