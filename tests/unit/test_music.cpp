#include "audio/Mp3Decoder.h"
#include "audio/Music.h"
#include "audio/SpectrumAnalyser.h"

#include "AudioFixtures.h"
#include "FakeAudioDevice.h"
#include "RecordingMessageBoxes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

platform::WindowHandle const window = reinterpret_cast<platform::WindowHandle>(0x1234);

struct Spectrum {
    float values[512];
    Spectrum() { std::fill(values, values + 512, -7.0f); }
    bool untouched() const {
        return std::all_of(values, values + 512, [](float v) { return v == -7.0f; });
    }
    bool upperUntouched() const {
        return std::all_of(values + 256, values + 512, [](float v) { return v == -7.0f; });
    }
    bool silent() const {
        return std::all_of(values, values + 256, [](float v) { return v == 0.0f; });
    }
    int strongest() const {
        return static_cast<int>(std::max_element(values, values + 256) - values);
    }
};

void expectSameSpectrum(const Spectrum& actual, const Spectrum& expected, const char* what) {
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ(actual.values[k], expected.values[k]) << what << ", element " << k;
}

class MusicTest : public ::testing::Test {
  protected:
    // The order the program runs them in.
    void startMusic(const std::string& path, double seconds) {
        music->start(window, path.c_str(), seconds);
    }
    std::uint32_t fetch(Spectrum& s) { return music->fetchSpectrum(s.values); }
    // What the analyser gives for the open track at frame.
    Spectrum expectedAt(std::int64_t frame) {
        SpectrumAnalyser analyser;
        Spectrum s;
        const Music::Pcm pcm = music->pcm();
        analyser.analyse(pcm.frames, pcm.frameCount, frame, s.values);
        return s;
    }
    // A new Music over the device, as at process start.
    void freshMusic(bool muted = false) {
        music.reset();
        music = std::make_unique<Music>(&device, muted);
    }

    RecordingMessageBoxes boxes;
    FakeAudioDevice device;
    std::unique_ptr<Music> music = std::make_unique<Music>(&device);
    const std::string track = audioFixture("tone_change.mp3");
};

constexpr char initText[] = "BASS error";
constexpr char openText[] = "BASS error, file not found?";
constexpr char playText[] = "BASS error, can not play stream?";

} // namespace

TEST_F(MusicTest, EveryFailingStepShowsItsBoxAndNoStepIsSkipped) {
    struct Case {
        bool initFails, fileMissing, startFails;
        std::vector<std::string> texts;
        bool deviceStarted; // playback went to the device
        bool sounds;        // the stream plays, on the device or the clock
    };
    const Case cases[] = {
        {false, false, false, {}, true, true},
        {true, false, false, {initText}, false, true},
        {false, true, false, {openText, playText}, false, false},
        {true, true, false, {initText, openText, playText}, false, false},
        {false, false, true, {playText}, false, false},
        // No device to fail: the stream plays against the clock.
        {true, false, true, {initText}, false, true},
        {false, true, true, {openText, playText}, false, false},
        {true, true, true, {initText, openText, playText}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "init fails " << c.initFails << ", file missing "
                                        << c.fileMissing << ", start fails " << c.startFails);
        music.reset();
        boxes.boxes.clear();
        device = FakeAudioDevice();
        device.failOpen = c.initFails;
        device.failStart = c.startFails;
        freshMusic();

        startMusic(c.fileMissing ? audioFixture("missing.mp3") : track, 0.0);

        std::vector<RecordedBox> expected;
        for (const std::string& text : c.texts)
            expected.push_back({window, text, "BASS", platform::MessageIcon::None});
        EXPECT_EQ(boxes.boxes, expected);
        EXPECT_EQ(music->owner(), window);
        // openStream ran whatever init did, and playFrom whatever came before.
        EXPECT_EQ(music->stream() != 0, !c.fileMissing);
        EXPECT_EQ(music->pcm().frameCount, c.fileMissing ? 0u : std::size_t(toneChangeFrames));
        EXPECT_EQ(device.calls.front(), "open");
        const bool startTried = !c.initFails && !c.fileMissing;
        EXPECT_EQ(std::count(device.calls.begin(), device.calls.end(), "start"), startTried);
        EXPECT_EQ(device.isStarted(), c.deviceStarted);

        device.pull(1024);
        device.advanceSeconds(0.5);
        Spectrum s;
        EXPECT_EQ(fetch(s), c.sounds ? 1024u : 0u);
        EXPECT_EQ(s.untouched(), !c.sounds);
    }
}

TEST_F(MusicTest, BytePositionsAre64BitWholeFrames) {
    struct Case {
        double seconds;
        std::uint64_t bytes;
    };
    const Case cases[] = {
        {0.0, 0},
        {1.5, 264600},
        {0.25, 44100},
        {1.00001, 176400},        // 176401.76 bytes: down to the frame
        {0.00001, 0},             // less than a frame
        {24348.0, 4294987200ull}, // past 2^32: no wrap
        {100000.0, 17640000000ull},
        {-1.0, 0},
        {-0.0, 0},
        {-1e300, 0},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Music::bytePosition(c.seconds), c.bytes) << c.seconds;
    const std::uint64_t huge = Music::bytePosition(1e300);
    EXPECT_EQ(huge % 4, 0u);
    EXPECT_GT(huge, 1ull << 62);
}

TEST_F(MusicTest, PlaybackStartsAtTheRequestedSampleOnTheDevice) {
    struct Case {
        double seconds;
        std::int64_t firstFrame; // -1: past the end, silence
    };
    const Case cases[] = {{0.0, 0}, {1.5, 66150}, {1.0, 44100}, {0.5, 22050}, {-3.0, 0}, {1e9, -1}};
    // A device that pulls as soon as it starts gets the requested sample too.
    device.pullOnStart = 100;
    for (const Case& c : cases) {
        freshMusic();
        startMusic(track, c.seconds);
        const std::vector<std::int16_t> out = device.pulledOnStart;
        ASSERT_EQ(out.size(), 200u);
        const Music::Pcm pcm = music->pcm();
        for (int i = 0; i < 200; ++i) {
            const std::int16_t expected = c.firstFrame < 0 ? 0 : pcm.frames[2 * c.firstFrame + i];
            ASSERT_EQ(out[i], expected) << c.seconds << " s, sample " << i;
        }
    }
}

TEST_F(MusicTest, TheSpectrumIsOfTheSoundBeingHeardNotOfTheSoundAhead) {
    device.latency = 4096;
    startMusic(track, 0.0);
    ASSERT_TRUE(boxes.boxes.empty());
    Spectrum s;
    EXPECT_EQ(fetch(s), 0u) << "nothing pulled yet";
    EXPECT_TRUE(s.untouched());

    // The device fills its queue at once: 4096 frames given, none heard yet.
    device.pull(4096);
    EXPECT_EQ(fetch(s), 1024u);
    EXPECT_TRUE(s.silent());
    EXPECT_TRUE(s.upperUntouched());

    // Pulls of 4096 until the frames given reach just past the change.
    std::int64_t given = 4096;
    while (given <= toneChangeFrame) {
        device.advanceFrames(4096);
        device.pull(4096);
        given += 4096;
    }
    // The listener is 4096 frames behind, still before the change.
    const std::int64_t heard = given - 4096;
    ASSERT_LT(heard, toneChangeFrame);
    Spectrum before;
    fetch(before);
    expectSameSpectrum(before, expectedAt(heard), "at the pull");
    EXPECT_EQ(before.strongest(), toneChangeOldBin);

    // Between pulls the listener moves on with the clock.
    device.advanceFrames(1000);
    Spectrum between;
    fetch(between);
    expectSameSpectrum(between, expectedAt(heard + 1000), "between pulls");

    device.advanceFrames(3096);
    Spectrum after;
    fetch(after);
    expectSameSpectrum(after, expectedAt(given), "all heard");
    EXPECT_EQ(after.strongest(), toneChangeNewBin);

    // A stalled device: the listener never gets past what it was given.
    device.advanceSeconds(5.0);
    Spectrum stalled;
    fetch(stalled);
    expectSameSpectrum(stalled, expectedAt(given), "stalled");
}

TEST_F(MusicTest, PastTheEndOfTheTrackTheSpectrumIsSilence) {
    startMusic(track, 0.0);
    for (std::int64_t given = 0; given < toneChangeFrames + 4096; given += 1024) {
        device.pull(1024);
        device.advanceFrames(1024);
    }
    Spectrum s;
    EXPECT_EQ(fetch(s), 1024u);
    EXPECT_TRUE(s.silent());
    EXPECT_TRUE(s.upperUntouched());
}

TEST_F(MusicTest, WithoutADeviceTheTrackPlaysAgainstTheClock) {
    device.failOpen = true;
    music->init(window);
    music->openStream(track.c_str());
    Spectrum s;
    EXPECT_EQ(fetch(s), 0u) << "not playing yet";
    EXPECT_TRUE(s.untouched());

    music->playFrom(0.0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    device.advanceSeconds(0.5);
    fetch(s);
    expectSameSpectrum(s, expectedAt(22050), "0.5 s");
    EXPECT_EQ(s.strongest(), toneChangeOldBin);
    device.advanceSeconds(0.75);
    fetch(s);
    expectSameSpectrum(s, expectedAt(55125), "1.25 s");
    EXPECT_EQ(s.strongest(), toneChangeNewBin);
    device.advanceSeconds(10.0);
    Spectrum ended;
    fetch(ended);
    EXPECT_TRUE(ended.silent());

    // A start other than 0 counts from there.
    music->playFrom(1.5);
    Spectrum late;
    fetch(late);
    expectSameSpectrum(late, expectedAt(66150), "from 1.5 s");
}

TEST_F(MusicTest, MutedTheDeviceIsNeverOpenedNoBoxIsShownAndTheSpectrumFollowsTheClock) {
    freshMusic(true);
    startMusic(track, 0.0);
    EXPECT_TRUE(device.calls.empty()) << "first call: " << device.calls.front();
    EXPECT_TRUE(boxes.boxes.empty());
    Spectrum s;
    device.advanceSeconds(1.25);
    EXPECT_EQ(fetch(s), 1024u);
    expectSameSpectrum(s, expectedAt(55125), "1.25 s");

    // Muting is the one Music's; the next one made without it opens the device.
    freshMusic();
    startMusic(track, 0.0);
    EXPECT_TRUE(device.isStarted());
}

TEST_F(MusicTest, SpectrumAtAnalysesAnyMomentWithoutADevice) {
    Spectrum s;
    EXPECT_EQ(music->spectrumAt(0.5, s.values), 0u) << "no track open";
    EXPECT_TRUE(s.untouched());

    music->openStream(track.c_str()); // no init: no device at all
    ASSERT_TRUE(boxes.boxes.empty());
    struct Case {
        double seconds;
        std::int64_t frame;
    };
    const Case cases[] = {{0.5, 22050},     {1.25, 55125},  {0.0, 0},        {1.0 / 44100, 1},
                          {0.7 / 44100, 1}, {-2.0, -88200}, {100.0, 4410000}};
    for (const Case& c : cases) {
        Spectrum at;
        EXPECT_EQ(music->spectrumAt(c.seconds, at.values), 1024u);
        expectSameSpectrum(at, expectedAt(c.frame), "spectrumAt");
        EXPECT_TRUE(at.upperUntouched());
    }
    Spectrum far;
    music->spectrumAt(1e300, far.values);
    EXPECT_TRUE(far.silent());
    music->spectrumAt(std::nan(""), far.values);
    EXPECT_TRUE(far.silent());
}

TEST_F(MusicTest, AFailedOpenForgetsTheEarlierTrack) {
    startMusic(track, 0.0);
    ASSERT_EQ(music->pcm().frameCount, std::size_t(toneChangeFrames));
    music->openStream(audioFixture("missing.mp3").c_str());
    EXPECT_EQ(music->stream(), 0u);
    EXPECT_EQ(music->pcm().frameCount, 0u);
    EXPECT_FALSE(device.isStarted());
    Spectrum s;
    EXPECT_EQ(fetch(s), 0u);
    EXPECT_TRUE(s.untouched());
}

// The soundtrack is longer than what is decoded before it starts: the rest
// comes while it plays, and nothing of it differs from decoding it whole.
TEST_F(MusicTest, ALongTrackPlaysWhileItIsDecodedAndEndsUpTheSameAsDecodedWhole) {
    const std::string soundtrack = sourceDir() + "/Data/happyhc.mp3";
    std::vector<std::int16_t> whole;
    ASSERT_TRUE(decodeMp3File(soundtrack.c_str(), whole));
    const std::int64_t wholeFrames = static_cast<std::int64_t>(whole.size() / 2);
    ASSERT_GT(wholeFrames, 30 * 44100);
    SpectrumAnalyser analyser;
    auto wholeSpectrumAt = [&](std::int64_t frame) {
        Spectrum s;
        analyser.analyse(whole.data(), whole.size() / 2, frame, s.values);
        return s;
    };

    device.failOpen = true; // on the clock, so that the test says what is heard when
    startMusic(soundtrack, 0.0);
    // Playing already, whether or not the decoder has got far.
    struct Moment {
        double seconds; // since the start
        std::int64_t frame;
    };
    for (const Moment& m : {Moment{0.5, 22050}, Moment{1.5, 66150}}) {
        device.clockNanoseconds = 1000000000 + static_cast<std::int64_t>(m.seconds * 1e9);
        Spectrum s;
        EXPECT_EQ(fetch(s), 1024u);
        expectSameSpectrum(s, wholeSpectrumAt(m.frame), "early");
    }

    const Music::Pcm pcm = music->pcm(); // waits for the decoder
    ASSERT_EQ(static_cast<std::int64_t>(pcm.frameCount), wholeFrames);
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), pcm.frames));
    for (double seconds : {12.0, 40.0, 71.9}) {
        Spectrum at;
        music->spectrumAt(seconds, at.values);
        expectSameSpectrum(at, wholeSpectrumAt(std::llround(seconds * 44100)), "spectrumAt");
    }
}

TEST_F(MusicTest, PlaybackFarIntoALongTrackStartsSampleExactOnceDecodedThere) {
    const std::string soundtrack = sourceDir() + "/Data/happyhc.mp3";
    std::vector<std::int16_t> whole;
    ASSERT_TRUE(decodeMp3File(soundtrack.c_str(), whole));
    for (double seconds : {30.0, 70.0}) {
        freshMusic();
        startMusic(soundtrack, seconds);
        const std::size_t first = static_cast<std::size_t>(seconds * 44100);
        const std::vector<std::int16_t> out = device.pull(4096);
        ASSERT_TRUE(std::equal(out.begin(), out.end(), whole.begin() + 2 * first)) << seconds;
    }
}

// Opening again while the decoder is still busy with the earlier file stops
// it; the new track is the only one heard.
TEST_F(MusicTest, OpeningAnotherTrackStopsTheDecoderOfTheFirst) {
    startMusic(sourceDir() + "/Data/happyhc.mp3", 0.0);
    startMusic(track, 0.0);
    const Music::Pcm pcm = music->pcm();
    ASSERT_EQ(pcm.frameCount, std::size_t(toneChangeFrames));
    std::vector<std::int16_t> whole;
    ASSERT_TRUE(decodeMp3File(track.c_str(), whole));
    EXPECT_TRUE(std::equal(whole.begin(), whole.end(), pcm.frames));
}

// Headphones unplugged: the device stops pulling and says it is lost. The
// music plays on silently from what was heard last, and the spectrum keeps
// following it as it does with no device at all. Each case is heard across
// the tone change when the device goes, where every frame shows.
TEST_F(MusicTest, WhenTheDeviceGoesAwayTheMusicPlaysOnAgainstTheClock) {
    struct Case {
        const char* what;
        double startSeconds; // playFrom's start
        int pulls;           // of 1024 frames, one every 1024 frames of time
        double waitSeconds;  // from the last pull (or the start) to the fetch
    };
    const Case cases[] = {
        {"after some pulls", 0.0, 42, 0.053},
        {"before the first pull", 0.0, 0, 1.005},
        {"before the first pull after a late start", 0.99, 0, 0.015},
    };
    auto framesIn = [](std::int64_t nanoseconds) {
        return static_cast<std::int64_t>(static_cast<double>(nanoseconds) * 44100 / 1e9);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        music.reset();
        device = FakeAudioDevice();
        device.latency = 1024;
        freshMusic();
        startMusic(track, c.startSeconds);
        std::int64_t heardBase = static_cast<std::int64_t>(Music::bytePosition(c.startSeconds) / 4);
        std::int64_t since = device.clockNanoseconds;
        for (int i = 0; i < c.pulls; ++i) {
            if (i > 0)
                device.advanceFrames(1024);
            since = device.clockNanoseconds;
            device.pull(1024);
            heardBase = (i + 1) * 1024 - 1024; // the listener is a latency behind
        }
        device.advanceSeconds(c.waitSeconds);
        device.gone = true;
        Spectrum s;
        EXPECT_EQ(fetch(s), 1024u);
        EXPECT_FALSE(device.isOpen()) << "a lost device is closed";
        EXPECT_TRUE(boxes.boxes.empty()) << "and nothing is said";
        const std::int64_t heard = heardBase + framesIn(device.clockNanoseconds - since);
        ASSERT_GT(heard, toneChangeFrame);
        ASSERT_LT(heard, toneChangeFrame + 512);
        expectSameSpectrum(s, expectedAt(heard), "at the loss");
        device.advanceSeconds(0.25);
        fetch(s);
        expectSameSpectrum(s, expectedAt(heard + 11025), "a quarter second on");
    }
}

TEST_F(MusicTest, ASeekMovesTheSoundAndTheSpectrumToTheNewSample) {
    startMusic(track, 0.0);
    device.pull(1024);
    device.advanceFrames(1024);
    device.pull(1024);
    // At once, before the device takes the move: the spectrum of the new place.
    music->seek(1.25);
    Spectrum s;
    fetch(s);
    expectSameSpectrum(s, expectedAt(55125), "right after the seek");
    EXPECT_EQ(s.strongest(), toneChangeNewBin);
    // The next pull plays from that very sample.
    const std::vector<std::int16_t> out = device.pull(64);
    const Music::Pcm pcm = music->pcm();
    for (int i = 0; i < 128; ++i)
        ASSERT_EQ(out[i], pcm.frames[2 * 55125 + i]) << "sample " << i;
    EXPECT_TRUE(boxes.boxes.empty()); // a seek reports nothing
}

TEST_F(MusicTest, PausedTheDeviceIsSilentAndTheSpectrumHeldThenPlayOnTogether) {
    startMusic(track, 0.5);
    device.pull(1024);
    device.advanceFrames(1024);
    device.pull(1024); // 22050 + 1024 heard
    music->pause();
    EXPECT_TRUE(music->paused());
    Spectrum held;
    fetch(held);
    expectSameSpectrum(held, expectedAt(22050 + 1024), "paused");
    device.advanceSeconds(3.0);
    for (std::int16_t sample : device.pull(1024))
        ASSERT_EQ(sample, 0);
    Spectrum later;
    fetch(later);
    expectSameSpectrum(later, expectedAt(22050 + 1024), "3 s later");
    // A seek while paused moves the held moment and keeps the pause.
    music->seek(1.0);
    fetch(later);
    expectSameSpectrum(later, expectedAt(44100), "moved while paused");
    EXPECT_TRUE(music->paused());
    music->resume();
    EXPECT_FALSE(music->paused());
    const Music::Pcm pcm = music->pcm();
    EXPECT_EQ(device.pull(1)[0], pcm.frames[2 * 44100]);
}

TEST_F(MusicTest, WithNothingPlayingSeekAndPauseDoNothing) {
    device.failOpen = true;
    music->init(window);
    music->openStream((track + ".missing").c_str());
    music->playFrom(0.0);
    boxes.boxes.clear();
    music->seek(3.0);
    music->pause();
    EXPECT_FALSE(music->paused());
    music->resume();
    Spectrum s;
    EXPECT_EQ(fetch(s), 0u);
    EXPECT_TRUE(s.untouched());
    EXPECT_TRUE(boxes.boxes.empty());
}

// The program's Music ends with it: the decoder stops (also half way
// through a long track) and the output it opened is closed.
TEST_F(MusicTest, EndingTheMusicStopsItsDecoderAndClosesItsDevice) {
    for (const std::string& path : {track, sourceDir() + "/Data/happyhc.mp3"}) {
        freshMusic();
        startMusic(path, 0.0);
        ASSERT_TRUE(device.isOpen()) << path;
        music.reset();
        EXPECT_FALSE(device.isOpen()) << path;
    }
    EXPECT_TRUE(boxes.boxes.empty());
}
