#include "audio/DecodedTrack.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Appends frames first .. first + count - 1, each frame's left sample its
// number and its right sample the negative.
void append(DecodedTrack& track, int first, int count) {
    std::int16_t* room = track.room(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        room[2 * i] = static_cast<std::int16_t>(first + i);
        room[2 * i + 1] = static_cast<std::int16_t>(-(first + i));
    }
    track.commit(static_cast<std::size_t>(count));
}

bool numbered(const std::int16_t* frames, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (frames[2 * i] != static_cast<std::int16_t>(i) ||
            frames[2 * i + 1] != static_cast<std::int16_t>(-static_cast<int>(i)))
            return false;
    return true;
}

} // namespace

TEST(DecodedTrack, GrowsPastItsHintKeepingEveryFrameAndTheBuffersReadersHold) {
    struct Case {
        std::size_t hint;
        std::vector<int> steps; // frames appended at a time
    };
    const Case cases[] = {
        {0, {1, 1, 1}},           // no hint at all
        {1000, {400, 600}},       // exactly the hint
        {1000, {400, 600, 1}},    // one past it
        {10, {4096, 4096, 4096}}, // far past it, several times
        {5000, {100, 0, 100}},    // an empty step (the end of the audio)
    };
    for (const Case& c : cases) {
        DecodedTrack track;
        track.reserve(c.hint);
        EXPECT_EQ(track.available(), 0u);
        int total = 0;
        for (int step : c.steps) {
            // What a reader took before the step stays readable after it.
            const std::size_t before = track.available();
            const std::int16_t* held = track.frames();
            append(track, total, step);
            total += step;
            EXPECT_EQ(track.available(), std::size_t(total)) << c.hint;
            EXPECT_TRUE(numbered(track.frames(), track.available())) << c.hint;
            if (held) {
                EXPECT_TRUE(numbered(held, before)) << c.hint;
            }
        }
        EXPECT_FALSE(track.finished());
        track.finish();
        EXPECT_TRUE(track.finished());
        track.reset();
        EXPECT_EQ(track.available(), 0u);
        EXPECT_EQ(track.frames(), nullptr);
        EXPECT_FALSE(track.finished());
    }
}

TEST(DecodedTrack, AReaderOnAnotherThreadSeesOnlyWholeFramesInOrder) {
    DecodedTrack track;
    track.reserve(100); // so that the writer moves the track while it is read
    constexpr int total = 30000;
    std::atomic<bool> wrong{false};
    std::thread reader([&] {
        std::size_t seen = 0;
        while (!track.finished() || seen < track.available()) {
            const std::size_t count = track.available();
            const std::int16_t* frames = track.frames();
            if (count > 0 && !numbered(frames, count))
                wrong = true;
            seen = count;
        }
    });
    for (int first = 0; first < total; first += 700)
        append(track, first, std::min(700, total - first));
    track.finish();
    reader.join();
    EXPECT_FALSE(wrong);
    EXPECT_EQ(track.available(), std::size_t(total));
}
