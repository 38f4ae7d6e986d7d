// The music module over our own sound layer: Mp3Decoder decodes the file's
// first seconds when it is opened and the rest as work ahead of need on the
// platform's worker (a thread of its own, or slices between the page's
// frames), far faster than it plays (a 72 s soundtrack takes about 50 ms of
// one core), a SoundStream plays it through the AudioDevice or against the
// clock as it comes, and SpectrumAnalyser turns the frames being heard into
// the Spectrum.
#include "audio/Music.h"

#include "audio/Mp3Decoder.h"
#include "audio/SoundStream.h"
#include "audio/SpectrumAnalyser.h"
#include "platform/MessageBox.h"
#include "platform/Worker.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace {

constexpr char caption[] = "BASS";
constexpr double bytesPerSecond = 176400.0;
constexpr std::uint64_t bytesPerFrame = 4;
constexpr std::uint32_t spectrumBytes = SpectrumAnalyser::bands * sizeof(float);
// Decoded before playback starts, wherever it starts: the decoder's lead over
// the device, so that a decoder held back by a busy machine is not caught up.
constexpr std::size_t leadFrames = 2 * SoundStream::sampleRate;
// What the decoder does between two reports of progress: about 0.09 s.
constexpr std::size_t stepFrames = 4096;
// The most a file's headers may make us set aside at once: 10 minutes. A
// longer track still decodes whole, its buffer growing as it goes.
constexpr std::size_t reserveLimit = 600 * SoundStream::sampleRate;
// On a thread of its own, the decoder rests this long after each step, so
// that it takes a few percent of a core while the start-up and the first
// passes run, and still decodes some 40 times faster than the track plays.
// Nobody waiting for it is kept waiting: it does not rest then.
constexpr int restAfterStepMs = 2;

// Decodes up to frameCount more frames into the track; false at the end of
// the audio (or an error that ended it), with the track finished. Memory run
// out ends the track there: it plays what it holds.
bool decodeStep(Mp3Decoder& decoder, DecodedTrack& track, std::size_t frameCount) {
    std::int16_t* room = track.room(frameCount);
    const std::size_t got = room ? decoder.read(room, frameCount) : 0;
    track.commit(got);
    if (got == frameCount)
        return true;
    track.finish();
    return false;
}

// The rest of the open track, a step at a time, on the platform's worker.
class DecodeJob : public platform::Job {
  public:
    DecodeJob(Mp3Decoder& from, DecodedTrack& into) : decoder(from), track(into) {}
    bool step() override { return decodeStep(decoder, track, stepFrames); }

  private:
    Mp3Decoder& decoder;
    DecodedTrack& track;
};

} // namespace

Music::Music(platform::AudioDevice* chosenDevice, bool mute)
    : device(chosenDevice ? *chosenDevice : platform::defaultAudioDevice()), muted(mute),
      sound(std::make_unique<SoundStream>()), analyser(std::make_unique<SpectrumAnalyser>()) {}

Music::~Music() {
    stopDecoding();
    stopPlayback();
    if (deviceOpen)
        device.close();
}

// The clock that playback runs by; the device's even when it did not open.
std::int64_t Music::now() {
    return device.nowNanoseconds();
}

void Music::showBox(const char* text) {
    platform::showMessageBox(boxOwner, text, caption, platform::MessageIcon::None);
}

void Music::stopPlayback() {
    if (deviceOpen)
        device.stop();
    sound->stop();
}

bool Music::startPlayback() {
    if (streamHandle == 0)
        return false;
    stopPlayback();
    if (!deviceOpen) {
        // No output: play silently so that the spectrum still follows the music.
        sound->playOnClock(now());
        return true;
    }
    sound->playOnDevice(device.latencyFrames());
    if (device.start())
        return true;
    stopPlayback();
    return false;
}

// Waits until the track holds frame (or has ended); at once when it does.
void Music::waitForFrame(std::uint64_t frame) {
    if (!decoding.worker)
        return;
    const DecodedTrack& track = sound->track();
    decoding.worker->waitUntil([&] { return track.finished() || track.available() > frame; });
}

void Music::waitForWholeTrack() {
    if (decoding.worker)
        decoding.worker->finish();
}

// Stops the decoder, if one runs, after the step it is on.
void Music::stopDecoding() {
    decoding.worker.reset();
    decoding.job.reset();
    decoding.decoder.reset();
}

// The first seconds here, so that playback can start at once; the rest on
// the worker. False, with nothing decoded, when the file gives no audio.
bool Music::startDecoding(const char* path) {
    auto decoder = std::make_unique<Mp3Decoder>(path);
    if (!decoder->ok())
        return false;
    DecodedTrack& track = sound->track();
    track.reserve(std::min(decoder->expectedFrames(), reserveLimit));
    bool more = true;
    for (std::size_t done = 0; more && done < leadFrames; done += stepFrames)
        more = decodeStep(*decoder, track, stepFrames);
    if (track.available() == 0)
        return false;
    if (!more)
        return true;
    decoding.decoder = std::move(decoder);
    decoding.job = std::make_unique<DecodeJob>(*decoding.decoder, track);
    // At the program's own priority: it must keep ahead of the sound played.
    decoding.worker = std::make_unique<platform::Worker>(
        *decoding.job, platform::WorkerPriority::Normal, restAfterStepMs);
    return true;
}

std::uint32_t Music::analyseAt(std::int64_t frame, float* buffer) {
    // Count first, then the frames it counts (see DecodedTrack).
    const std::size_t count = sound->frameCount();
    const std::int16_t* frames = sound->frames();
    // One window past the end everything is silence; stop counting there.
    const auto silent = static_cast<std::int64_t>(count) + SpectrumAnalyser::fftSize;
    analyser->analyse(frames, count, std::min(frame, silent), buffer);
    return spectrumBytes;
}

void Music::init(platform::WindowHandle window) {
    boxOwner = window;
    if (deviceOpen) {
        stopPlayback();
        device.close();
    }
    deviceOpen = !muted && device.open(*sound);
    if (!deviceOpen && !muted)
        showBox("BASS error");
}

void Music::openStream(const char* path) {
    stopPlayback();
    stopDecoding();
    sound->unload();
    if (!startDecoding(path)) {
        stopDecoding();
        sound->unload();
        streamHandle = 0;
        showBox("BASS error, file not found?");
        return;
    }
    if (++lastHandle == 0) // 0 means "no stream"
        ++lastHandle;
    streamHandle = lastHandle;
}

void Music::playFrom(double seconds) {
    const std::uint64_t frame = bytePosition(seconds) / bytesPerFrame;
    if (streamHandle != 0)
        waitForFrame(frame + leadFrames);
    // The position is set before the device starts: a device may pull its
    // first buffer at once, and that buffer must already start at seconds.
    sound->seek(static_cast<std::int64_t>(frame), now());
    if (!startPlayback())
        showBox("BASS error, can not play stream?");
}

void Music::start(platform::WindowHandle window, const char* path, double seconds) {
    init(window);
    openStream(path);
    playFrom(seconds);
}

void Music::seek(double seconds) {
    if (streamHandle == 0 || !sound->playing())
        return;
    const std::uint64_t frame = bytePosition(seconds) / bytesPerFrame;
    waitForFrame(frame + leadFrames);
    sound->seek(static_cast<std::int64_t>(frame), now());
}

void Music::pause() {
    sound->pause(now());
}

void Music::resume() {
    sound->resume(now());
}

bool Music::paused() const {
    return sound->paused();
}

// A device that went away while playing: close it and play on silently, so
// that the spectrum follows the music as it would with no device at all.
void Music::carryOnWithoutLostDevice() {
    if (!deviceOpen || !device.lost())
        return;
    device.stop();
    sound->continueOnClock();
    device.close();
    deviceOpen = false;
}

std::uint32_t Music::fetchSpectrum(float* buffer) {
    carryOnWithoutLostDevice();
    if (streamHandle == 0)
        return 0;
    const std::int64_t heard = sound->heardFrame(now());
    if (heard < 0)
        return 0;
    return analyseAt(heard, buffer);
}

std::uint32_t Music::spectrumAt(double seconds, float* buffer) {
    if (streamHandle == 0)
        return 0;
    double frame = std::round(seconds * SoundStream::sampleRate);
    if (std::isnan(frame))
        frame = 0;
    // Far outside the track every window is silence; keep the cast defined.
    frame = std::clamp(frame, -1e15, 1e15);
    const auto end = static_cast<std::int64_t>(frame);
    waitForFrame(static_cast<std::uint64_t>(std::max<std::int64_t>(end, 0)));
    return analyseAt(end, buffer);
}

Music::Pcm Music::pcm() {
    waitForWholeTrack();
    return {sound->frames(), sound->frameCount()};
}

std::uint64_t Music::bytePosition(double seconds) {
    const double bytes = seconds * bytesPerSecond;
    if (!(bytes > 0)) // negative, zero or NaN
        return 0;
    // Beyond any track; keeps the conversion defined for huge starts.
    const double limit = 9e18;
    const auto whole = static_cast<std::uint64_t>(std::min(bytes, limit));
    return whole - whole % bytesPerFrame;
}
