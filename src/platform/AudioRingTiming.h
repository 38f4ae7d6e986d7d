// Timing for outputs that play a ring of buffers which the program refills
// in turn (waveOut): what clock reading to hand the source with a refill so
// that AudioDevice's timing contract holds.
//
// Such a device reports the whole ring as its latency. A refill that runs
// exactly when the buffer before it finished has that much ahead of the
// listener; one that runs late (the thread woke late, or the ring was still
// filling at the start) has less. The reading returned is the moment at
// which the listener was a whole ring behind the end of what has been
// handed out, so that counting on from it at the sample rate lands on what
// the output says it has played.
#pragma once

#include <algorithm>
#include <cstdint>

namespace platform {

// nowNanoseconds: the clock at the refill. aheadFrames: the frames handed out
// (this refill included) that the output has not played yet. Never later
// than now, never earlier than a whole ring before it; an output that is
// more than a ring ahead (which a ring cannot be) counts as exactly one.
inline std::int64_t ringRefillNanoseconds(std::int64_t nowNanoseconds, std::int64_t aheadFrames,
                                          int latencyFrames, int sampleRate) {
    const std::int64_t behind = static_cast<std::int64_t>(latencyFrames) -
                                std::clamp<std::int64_t>(aheadFrames, 0, latencyFrames);
    return nowNanoseconds - behind * 1000000000 / sampleRate;
}

} // namespace platform
