// The music module over our own sound layer: Mp3Decoder decodes the whole
// file when it is opened (a 75 s soundtrack takes well under 100 ms), a
// SoundStream plays it through the AudioDevice or against the clock, and
// SpectrumAnalyser turns the frames being heard into the Spectrum.
#include "audio/Music.h"

#include "audio/Mp3Decoder.h"
#include "audio/SoundStream.h"
#include "audio/SpectrumAnalyser.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace Music {

platform::WindowHandle owner = nullptr;
std::uint32_t stream = 0;

namespace {

constexpr char caption[] = "BASS";
constexpr double bytesPerSecond = 176400.0;
constexpr std::uint64_t bytesPerFrame = 4;
constexpr std::uint32_t spectrumBytes = SpectrumAnalyser::bands * sizeof(float);

platform::AudioDevice* chosenDevice = nullptr; // null: the platform's own
platform::AudioDevice* device = nullptr;       // the one the last init opened or tried
bool deviceOpen = false;
bool muted = false;
std::uint32_t lastHandle = 0;
SoundStream sound;
SpectrumAnalyser analyser;

platform::AudioDevice& nextDevice() {
    return chosenDevice ? *chosenDevice : platform::defaultAudioDevice();
}

// The clock that playback runs by; the device's even when it did not open.
std::int64_t now() {
    return device ? device->nowNanoseconds() : nextDevice().nowNanoseconds();
}

void showBox(const char* text) {
    platform::showMessageBox(owner, text, caption, platform::MessageIcon::None);
}

void stopPlayback() {
    if (deviceOpen)
        device->stop();
    sound.stop();
}

bool startPlayback() {
    if (stream == 0)
        return false;
    stopPlayback();
    if (!deviceOpen) {
        // No output: play silently so that the spectrum still follows the music.
        sound.playOnClock(now());
        return true;
    }
    sound.playOnDevice(device->latencyFrames());
    if (device->start())
        return true;
    stopPlayback();
    return false;
}

std::uint32_t analyseAt(std::int64_t frame, float* buffer) {
    // One window past the end everything is silence; stop counting there.
    const auto silent = static_cast<std::int64_t>(sound.frameCount()) + SpectrumAnalyser::fftSize;
    analyser.analyse(sound.frames(), sound.frameCount(), std::min(frame, silent), buffer);
    return spectrumBytes;
}

} // namespace

void init(platform::WindowHandle window) {
    owner = window;
    if (deviceOpen) {
        stopPlayback();
        device->close();
    }
    device = &nextDevice();
    deviceOpen = !muted && device->open(sound);
    if (!deviceOpen && !muted)
        showBox("BASS error");
}

void setMuted(bool mute) {
    muted = mute;
}

void openStream(const char* path) {
    stopPlayback();
    std::vector<std::int16_t> decoded;
    if (!decodeMp3File(path, decoded)) {
        sound.unload();
        stream = 0;
        showBox("BASS error, file not found?");
        return;
    }
    sound.load(std::move(decoded));
    if (++lastHandle == 0) // 0 means "no stream"
        ++lastHandle;
    stream = lastHandle;
}

void playFrom(double seconds) {
    // The position is set before the device starts: a device may pull its
    // first buffer at once, and that buffer must already start at seconds.
    sound.seek(static_cast<std::int64_t>(bytePosition(seconds) / bytesPerFrame), now());
    if (!startPlayback())
        showBox("BASS error, can not play stream?");
}

void seek(double seconds) {
    if (stream == 0 || !sound.playing())
        return;
    sound.seek(static_cast<std::int64_t>(bytePosition(seconds) / bytesPerFrame), now());
}

void pause() {
    sound.pause(now());
}

void resume() {
    sound.resume(now());
}

bool paused() {
    return sound.paused();
}

std::uint32_t fetchSpectrum(float* buffer) {
    if (stream == 0)
        return 0;
    const std::int64_t heard = sound.heardFrame(now());
    if (heard < 0)
        return 0;
    return analyseAt(heard, buffer);
}

std::uint32_t spectrumAt(double seconds, float* buffer) {
    if (stream == 0)
        return 0;
    double frame = std::round(seconds * SoundStream::sampleRate);
    if (std::isnan(frame))
        frame = 0;
    // Far outside the track every window is silence; keep the cast defined.
    frame = std::clamp(frame, -1e15, 1e15);
    return analyseAt(static_cast<std::int64_t>(frame), buffer);
}

Pcm pcm() {
    return {sound.frames(), sound.frameCount()};
}

std::uint64_t bytePosition(double seconds) {
    const double bytes = seconds * bytesPerSecond;
    if (!(bytes > 0)) // negative, zero or NaN
        return 0;
    // Beyond any track; keeps the conversion defined for huge starts.
    const double limit = 9e18;
    const auto whole = static_cast<std::uint64_t>(std::min(bytes, limit));
    return whole - whole % bytesPerFrame;
}

void setAudioDevice(platform::AudioDevice* newDevice) {
    chosenDevice = newDevice;
}

void reset() {
    stopPlayback();
    if (deviceOpen)
        device->close();
    deviceOpen = false;
    device = nullptr;
    sound.unload();
    stream = 0;
    owner = nullptr;
    muted = false;
}

} // namespace Music
