#include "audio/SoundStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

constexpr std::int64_t second = 1000000000;

// frameCount stereo frames whose left sample is the frame number and whose
// right sample is its negative, so any frame can be recognised.
std::vector<std::int16_t> numberedFrames(int frameCount) {
    std::vector<std::int16_t> pcm;
    for (int i = 0; i < frameCount; ++i) {
        pcm.push_back(static_cast<std::int16_t>(i));
        pcm.push_back(static_cast<std::int16_t>(-i));
    }
    return pcm;
}

std::vector<std::int16_t> pull(SoundStream& stream, std::size_t frames, std::int64_t at) {
    std::vector<std::int16_t> out(frames * 2, 0x5555);
    stream.render(out.data(), frames, at);
    return out;
}

} // namespace

TEST(SoundStream, RendersFromTheSeekPositionSampleExactAndSilencePastTheEnd) {
    SoundStream stream;
    stream.load(numberedFrames(1000));
    stream.playOnDevice(100);
    stream.seek(990, 0);
    std::vector<std::int16_t> out = pull(stream, 16, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(out[2 * i], 990 + i);
        EXPECT_EQ(out[2 * i + 1], -(990 + i));
    }
    for (int i = 10; i < 16; ++i) {
        EXPECT_EQ(out[2 * i], 0);
        EXPECT_EQ(out[2 * i + 1], 0);
    }
    // Later pulls go on from there: all silence.
    for (std::int16_t sample : pull(stream, 8, 0))
        EXPECT_EQ(sample, 0);
}

TEST(SoundStream, ASeekTakesEffectAtTheNextPullAndANegativeOneMeansTheStart) {
    SoundStream stream;
    stream.load(numberedFrames(1000));
    stream.playOnDevice(100);
    EXPECT_EQ(pull(stream, 4, 0)[0], 0);
    EXPECT_EQ(pull(stream, 4, 0)[0], 4);
    stream.seek(500, 0);
    EXPECT_EQ(pull(stream, 4, 0)[0], 500);
    stream.seek(-20, 0);
    EXPECT_EQ(pull(stream, 4, 0)[0], 0);
}

TEST(SoundStream, NothingIsHeardBeforeThePlayOrTheFirstPull) {
    SoundStream stream;
    stream.load(numberedFrames(1000));
    EXPECT_EQ(stream.heardFrame(0), -1);
    stream.playOnDevice(100);
    EXPECT_EQ(stream.heardFrame(5 * second), -1);
    pull(stream, 100, 5 * second);
    EXPECT_EQ(stream.heardFrame(5 * second), 0);
    stream.stop();
    EXPECT_EQ(stream.heardFrame(5 * second), -1);
}

TEST(SoundStream, OnADeviceTheHeardFrameLagsThePullsByTheLatency) {
    SoundStream stream;
    stream.load(numberedFrames(30000));
    const int latency = 4410; // 100 ms
    stream.playOnDevice(latency);
    const std::int64_t t0 = 7 * second;
    for (int i = 0; i < 5; ++i) // 5 pulls at once, as when a device fills its queue
        pull(stream, 4410, t0);
    const std::int64_t given = 5 * 4410;
    struct Case {
        std::int64_t after; // nanoseconds since the last pull
        std::int64_t heard;
    };
    const Case cases[] = {
        {0, given - latency},
        {second / 100, given - latency + 441},
        {second / 20, given - latency + 2205},
        {second / 10, given},             // everything given has been heard
        {10 * second, given},             // a stalled device: never past what it was given
        {-second / 100, given - latency}, // a reading from before the pull
    };
    for (const Case& c : cases)
        EXPECT_EQ(stream.heardFrame(t0 + c.after), c.heard) << c.after;
}

TEST(SoundStream, ASmallLatencyNeverGivesANegativeFrame) {
    SoundStream stream;
    stream.load(numberedFrames(1000));
    stream.playOnDevice(2048);
    pull(stream, 256, 0);
    EXPECT_EQ(stream.heardFrame(0), 0);
}

TEST(SoundStream, OnTheClockThePositionRunsFromTheLastSeek) {
    SoundStream stream;
    stream.load(numberedFrames(1000));
    const std::int64_t t0 = 3 * second;
    stream.playOnClock(t0);
    EXPECT_EQ(stream.heardFrame(t0), 0);
    EXPECT_EQ(stream.heardFrame(t0 + second / 2), 22050);
    EXPECT_EQ(stream.heardFrame(t0 - second), 0);
    stream.seek(66150, t0 + second);
    EXPECT_EQ(stream.heardFrame(t0 + second), 66150);
    EXPECT_EQ(stream.heardFrame(t0 + 2 * second), 66150 + 44100);
    // Past the end of the track it keeps counting: the listener hears silence.
    EXPECT_EQ(stream.heardFrame(t0 + 101 * second), 66150 + 100 * 44100);
}

TEST(SoundStream, FramesNotDecodedYetSoundAsSilenceAndPlaybackKeepsTime) {
    SoundStream stream;
    DecodedTrack& track = stream.track();
    const std::vector<std::int16_t> numbered = numberedFrames(1000);
    std::copy(numbered.begin(), numbered.begin() + 2 * 300, track.room(300));
    track.commit(300);
    stream.playOnDevice(0);
    stream.seek(290, 0);
    // Frames 290 to 299 are there, 300 to 309 not yet.
    std::vector<std::int16_t> out = pull(stream, 20, 0);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(out[2 * i], i < 10 ? 290 + i : 0) << i;
    // The decoder catches up; playback went on to frame 310 meanwhile.
    std::copy(numbered.begin() + 2 * 300, numbered.end(), track.room(700));
    track.commit(700);
    out = pull(stream, 4, 0);
    EXPECT_EQ(out[0], 310);
    EXPECT_EQ(out[1], -310);
}
