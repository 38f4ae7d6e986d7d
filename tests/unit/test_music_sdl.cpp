// The music module on SDL's real audio path, with the drivers that need no
// sound card: "disk" writes what the device is given to a file, "dummy"
// consumes it in real time, and an unknown driver is a machine without sound.
#include "audio/Music.h"
#include "platform/sdl/SdlAudioDevice.h"

#include "AudioFixtures.h"
#include "RecordingMessageBoxes.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pause(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// Sets the SDL audio environment for one test and makes its Music there,
// on device (null: the platform's own).
class SdlAudio {
  public:
    explicit SdlAudio(const char* driver, platform::AudioDevice* device = nullptr) {
        setenv("SDL_AUDIODRIVER", driver, 1);
        music = std::make_unique<Music>(device);
    }
    ~SdlAudio() {
        music.reset();
        unsetenv("SDL_AUDIODRIVER");
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
    }
    std::unique_ptr<Music> music;
};

void startMusic(Music& music, const std::string& path) {
    music.init(nullptr);
    music.openStream(path.c_str());
    music.playFrom(0.0);
}

std::vector<std::int16_t> readSamples(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::int16_t> samples(bytes.size() / 2);
    if (!samples.empty()) // an empty vector's data() may be null, even for no bytes
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Where the track starts in what the device wrote: a whole number of the
// device's buffers in (it wrote silence while paused), or -1.
std::int64_t trackStart(const std::vector<std::int16_t>& written, const Music::Pcm& pcm) {
    const std::size_t probe = 2 * 2048;
    for (std::size_t at = 0; at + 2 * pcm.frameCount <= written.size(); at += 2 * 1024)
        if (std::equal(pcm.frames, pcm.frames + probe, written.begin() + at))
            return static_cast<std::int64_t>(at);
    return -1;
}

struct Reading {
    double seconds; // since playFrom
    bool written;
    float oldTone, newTone;
};

} // namespace

TEST(MusicOnSdl, TheDeviceIsGivenExactlyTheDecodedSamples) {
    SdlAudio audio("disk");
    const std::string dir = scratchDir("music-disk");
    const std::string output = dir + "/device.raw";
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1); // 1 ms a buffer instead of real time
    RecordingMessageBoxes boxes;
    Music& music = *audio.music;
    startMusic(music, audioFixture("tone_change.mp3"));
    ASSERT_TRUE(boxes.boxes.empty());
    // A copy: the track goes with the Music, ended below to close the device.
    const std::vector<std::int16_t> track(music.pcm().frames,
                                          music.pcm().frames + 2 * music.pcm().frameCount);
    const Music::Pcm pcm{track.data(), track.size() / 2};
    ASSERT_EQ(pcm.frameCount, std::size_t(toneChangeFrames));

    // Wait until the whole track and a few buffers after it are on disk. The
    // file is read only once it can hold that much: the driver fills it
    // faster than a reader slowed down by a sanitizer could read it again
    // and again.
    const Clock::time_point start = Clock::now();
    const std::uintmax_t enough = 4 * (pcm.frameCount + 16 * 1024);
    std::error_code sizeUnknown;
    while (std::filesystem::file_size(output, sizeUnknown) < enough || sizeUnknown) {
        ASSERT_LT(secondsSince(start), 30.0) << "the disk driver stopped writing";
        pause(5);
    }
    for (;;) {
        const std::vector<std::int16_t> written = readSamples(output);
        const std::int64_t at = trackStart(written, pcm);
        if (at >= 0 && written.size() >= at + 2 * (pcm.frameCount + 8 * 1024))
            break;
        ASSERT_LT(secondsSince(start), 30.0) << "the disk driver stopped writing";
        pause(20);
    }
    audio.music.reset(); // closes the device and its file

    const std::vector<std::int16_t> written = readSamples(output);
    const std::int64_t at = trackStart(written, pcm);
    ASSERT_GE(at, 0);
    const auto trackEnd = written.begin() + at + 2 * pcm.frameCount;
    EXPECT_TRUE(std::all_of(written.begin(), written.begin() + at, [](int s) { return s == 0; }));
    EXPECT_TRUE(std::equal(pcm.frames, pcm.frames + 2 * pcm.frameCount, written.begin() + at));
    EXPECT_TRUE(std::all_of(trackEnd, written.end(), [](int s) { return s == 0; }));
    std::filesystem::remove_all(dir);
}

TEST(MusicOnSdl, TheSpectrumFollowsTheToneAsItIsPlayed) {
    SdlAudio audio("dummy");
    RecordingMessageBoxes boxes;
    Music& music = *audio.music;
    startMusic(music, audioFixture("tone_change.mp3"));
    const Clock::time_point start = Clock::now();
    ASSERT_TRUE(boxes.boxes.empty());

    // Poll as the main loop would until the new tone has shown and then the
    // silence after the track, or give up long after the track's 2 s.
    std::vector<Reading> readings;
    bool sawNew = false, sawSilenceAfterNew = false;
    while (!sawSilenceAfterNew && secondsSince(start) < 15.0) {
        float spectrum[512] = {};
        const double seconds = secondsSince(start);
        const bool written = music.fetchSpectrum(spectrum) != 0;
        const Reading r{seconds, written, spectrum[toneChangeOldBin], spectrum[toneChangeNewBin]};
        readings.push_back(r);
        sawNew = sawNew || r.newTone > 0.2f;
        sawSilenceAfterNew = sawNew && written &&
                             std::all_of(spectrum, spectrum + 256, [](float v) { return v == 0; });
        pause(5);
    }
    ASSERT_TRUE(sawNew) << "the new tone never showed";
    EXPECT_TRUE(sawSilenceAfterNew) << "the end of the track never showed";

    bool newShown = false;
    for (const Reading& r : readings) {
        // The tone changes 1 s into the track: earlier fetches, with room for
        // the driver's timing, hear only the old tone.
        if (r.seconds < 0.9) {
            EXPECT_LT(r.newTone, 0.05f) << r.seconds << " s";
        }
        // Once the new tone is heard the old one never comes back.
        if (newShown) {
            EXPECT_LT(r.oldTone, 0.05f) << r.seconds << " s";
        }
        newShown = newShown || r.newTone > 0.2f;
    }
    EXPECT_TRUE(std::any_of(readings.begin(), readings.end(),
                            [](const Reading& r) { return r.written && r.oldTone > 0.2f; }));
}

TEST(MusicOnSdl, WithoutASoundDeviceOnlyInitFailsAndTheTrackPlaysOnTheClock) {
    SdlAudio audio("no-such-driver");
    Music& music = *audio.music;
    RecordingMessageBoxes boxes;
    music.init(nullptr);
    music.openStream(audioFixture("tone_change.mp3").c_str());
    music.playFrom(0.9); // 0.1 s before the change
    const std::vector<RecordedBox> expected = {
        {nullptr, "BASS error", "BASS", platform::MessageIcon::None}};
    EXPECT_EQ(boxes.boxes, expected);

    const Clock::time_point start = Clock::now();
    float spectrum[512] = {};
    ASSERT_EQ(music.fetchSpectrum(spectrum), 1024u);
    EXPECT_GT(spectrum[toneChangeOldBin], 0.2f);
    while (spectrum[toneChangeNewBin] < 0.2f && secondsSince(start) < 10.0) {
        pause(10);
        music.fetchSpectrum(spectrum);
    }
    EXPECT_GT(spectrum[toneChangeNewBin], 0.2f) << "the clock did not move the track on";
}

// SDL tells of an unplugged output with SDL_AUDIODEVICEREMOVED and stops
// calling back; the demo plays on silently and the spectrum goes on with the
// music. The event is pushed here as SDL pushes it.
TEST(MusicOnSdl, ADeviceSdlReportsRemovedIsClosedAndTheTrackPlaysOnTheClock) {
    platform::SdlAudioDevice device; // outlives the Music
    SdlAudio audio("dummy", &device);
    Music& music = *audio.music;
    RecordingMessageBoxes boxes;
    music.init(nullptr);
    music.openStream(audioFixture("tone_change.mp3").c_str());
    music.playFrom(0.5);
    ASSERT_TRUE(boxes.boxes.empty());
    ASSERT_NE(device.id(), 0u);
    const Clock::time_point start = Clock::now();
    float spectrum[512] = {};
    while (music.fetchSpectrum(spectrum) == 0 && secondsSince(start) < 5.0)
        pause(5); // until the device has pulled

    auto removal = [](std::uint32_t which, int capture) {
        SDL_Event event{};
        event.type = SDL_AUDIODEVICEREMOVED;
        event.adevice.which = which;
        event.adevice.iscapture = static_cast<Uint8>(capture);
        SDL_PushEvent(&event);
    };
    removal(device.id() + 1, 0); // another output
    removal(device.id(), 1);     // a recording device of the same number
    EXPECT_FALSE(device.lost());
    removal(device.id(), 0);
    EXPECT_TRUE(device.lost());

    music.fetchSpectrum(spectrum);
    EXPECT_EQ(device.id(), 0u) << "the lost device is closed";
    EXPECT_TRUE(boxes.boxes.empty());
    // The tone changes 0.5 s after the start: the clock carries the track there.
    while (spectrum[toneChangeNewBin] < 0.2f && secondsSince(start) < 10.0) {
        pause(10);
        ASSERT_EQ(music.fetchSpectrum(spectrum), 1024u);
    }
    EXPECT_GT(spectrum[toneChangeNewBin], 0.2f) << "the music stopped with the device";
}
