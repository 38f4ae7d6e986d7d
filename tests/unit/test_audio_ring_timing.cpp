#include "platform/AudioRingTiming.h"

#include <gtest/gtest.h>

namespace {

TEST(AudioRingTiming, ARefillIsDatedWhenTheListenerWasAWholeRingBehind) {
    constexpr int rate = 44100;
    constexpr int ring = 4096;
    constexpr std::int64_t now = 5000000000;
    struct Case {
        std::int64_t ahead;
        std::int64_t dated;
    };
    const Case cases[] = {
        {ring, now},                                          // on time: a whole ring ahead
        {ring - 441, now - 10000000},                         // 10 ms late
        {1024, now - std::int64_t{3072} * 1000000000 / rate}, // the first of four at the start
        {0, now - std::int64_t{ring} * 1000000000 / rate},    // everything played: never earlier
        {-5, now - std::int64_t{ring} * 1000000000 / rate},   // an output that overshoots
        {ring + 100, now},                                    // more than a ring: counts as one
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::ringRefillNanoseconds(now, c.ahead, ring, rate), c.dated) << c.ahead;
}

TEST(AudioRingTiming, CountingOnFromTheDateLandsOnWhatWasPlayed) {
    // The refill is 700 frames late; the output has played up to `played`.
    constexpr int rate = 44100;
    constexpr int ring = 4096;
    const std::int64_t end = 100000; // frames handed out, this refill included
    const std::int64_t played = end - (ring - 700);
    const std::int64_t now = 7000000000;
    const std::int64_t dated = platform::ringRefillNanoseconds(now, end - played, ring, rate);
    // What a listener model starting a ring behind `end` at `dated` hears at `now`.
    const std::int64_t heard = end - ring + (now - dated) * rate / 1000000000;
    EXPECT_NEAR(static_cast<double>(heard), static_cast<double>(played), 1.0);
}

} // namespace
