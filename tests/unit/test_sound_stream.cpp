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

TEST(SoundStream, OnADeviceASeekIsHeardAtOnceAndCountsOnFromItsPull) {
    SoundStream stream;
    stream.load(numberedFrames(20000));
    stream.playOnDevice(100);
    pull(stream, 100, 0);
    pull(stream, 100, second); // frames 100 to 199 handed out; 100 heard
    EXPECT_EQ(stream.heardFrame(second), 100);
    stream.seek(5000, second + 1000);
    // Until the device takes the move, the new position is what is heard,
    // so that the spectrum follows the seek within one buffer.
    EXPECT_EQ(stream.heardFrame(second + 2000), 5000);
    EXPECT_EQ(pull(stream, 100, 2 * second)[0], 5000);
    EXPECT_EQ(stream.heardFrame(2 * second), 5000);
    EXPECT_EQ(stream.heardFrame(2 * second + (100 * second + 44099) / 44100), 5100); // 100 on
    // Two seeks before a pull: the later one wins.
    stream.seek(300, 3 * second);
    stream.seek(7000, 3 * second);
    EXPECT_EQ(stream.heardFrame(3 * second), 7000);
    EXPECT_EQ(pull(stream, 100, 3 * second)[0], 7000);
}

TEST(SoundStream, APauseHoldsTheHeardFrameAndResumeLosesNothing) {
    SoundStream stream;
    stream.load(numberedFrames(20000));
    stream.playOnDevice(100);
    pull(stream, 100, 0);
    pull(stream, 100, second); // frames 100 to 199 queued, 100 heard
    stream.pause(second);
    EXPECT_TRUE(stream.paused());
    stream.pause(second + 5000); // twice changes nothing
    // Silence from the next pull on, and the heard frame stands still.
    for (std::int16_t sample : pull(stream, 100, 2 * second))
        EXPECT_EQ(sample, 0);
    EXPECT_EQ(stream.heardFrame(5 * second), 100);
    // Resuming plays from the frame heard at the pause: the frames that were
    // queued behind it are heard again, not skipped.
    stream.resume(6 * second);
    EXPECT_FALSE(stream.paused());
    EXPECT_EQ(stream.heardFrame(6 * second), 100);
    std::vector<std::int16_t> out = pull(stream, 100, 6 * second);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[2 * 99], 199);
    stream.resume(7 * second); // not paused: nothing happens
    EXPECT_EQ(pull(stream, 1, 7 * second)[0], 200);
}

TEST(SoundStream, ASeekWhilePausedStaysPausedAtTheNewFrame) {
    struct Case {
        const char* name;
        bool onDevice;
    };
    for (const Case c : {Case{"device", true}, Case{"clock", false}}) {
        SCOPED_TRACE(c.name);
        SoundStream stream;
        stream.load(numberedFrames(20000));
        if (c.onDevice) {
            stream.playOnDevice(100);
            pull(stream, 100, 0);
        } else {
            stream.playOnClock(0);
        }
        stream.pause(second / 10);
        stream.seek(12000, second);
        EXPECT_TRUE(stream.paused());
        EXPECT_EQ(stream.heardFrame(3 * second), 12000);
        if (c.onDevice) {
            EXPECT_EQ(pull(stream, 4, 3 * second)[0], 0); // still silence
        }
        stream.resume(4 * second);
        EXPECT_EQ(stream.heardFrame(4 * second), 12000);
        if (c.onDevice) {
            EXPECT_EQ(pull(stream, 4, 4 * second)[0], 12000);
        } else {
            EXPECT_EQ(stream.heardFrame(5 * second), 12000 + 44100);
        }
    }
}

TEST(SoundStream, OnTheClockAPauseStopsThePositionUntilResume) {
    SoundStream stream;
    stream.load(numberedFrames(100));
    stream.playOnClock(0);
    stream.pause(second); // 44100 frames in
    EXPECT_EQ(stream.heardFrame(10 * second), 44100);
    stream.resume(10 * second);
    EXPECT_EQ(stream.heardFrame(11 * second), 2 * 44100);
    // Stopped, there is nothing to pause.
    stream.stop();
    stream.pause(12 * second);
    EXPECT_FALSE(stream.paused());
    EXPECT_EQ(stream.heardFrame(12 * second), -1);
}
