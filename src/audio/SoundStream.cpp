#include "audio/SoundStream.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

std::int64_t framesIn(std::int64_t nanoseconds) {
    return static_cast<std::int64_t>(static_cast<double>(nanoseconds) * SoundStream::sampleRate /
                                     1e9);
}

} // namespace

void SoundStream::load(const std::vector<std::int16_t>& stereoPcm) {
    unload();
    const std::size_t count = stereoPcm.size() / 2;
    if (count > 0) {
        std::memcpy(decoded.room(count), stereoPcm.data(), 2 * count * sizeof(std::int16_t));
        decoded.commit(count);
    }
    decoded.finish();
}

void SoundStream::unload() {
    stop();
    decoded.reset();
    anchorFrame = 0;
}

void SoundStream::playOnDevice(int latencyFrames) {
    latency = std::max(latencyFrames, 0);
    position = anchorFrame;
    seeksTaken = seeksAsked.load(std::memory_order_relaxed); // no move pending
    pullSequence.store(0, std::memory_order_release);
    isPaused = false;
    devicePaused.store(false, std::memory_order_release);
    mode = Mode::Device;
}

void SoundStream::playOnClock(std::int64_t nowNanoseconds) {
    anchorNanoseconds = nowNanoseconds;
    isPaused = false;
    mode = Mode::Clock;
}

void SoundStream::seek(std::int64_t frame, std::int64_t nowNanoseconds) {
    anchorFrame = std::max<std::int64_t>(frame, 0);
    anchorNanoseconds = nowNanoseconds;
    if (isPaused)
        pausedFrame = anchorFrame;
    if (mode == Mode::Device) {
        seekTarget.store(anchorFrame, std::memory_order_relaxed);
        seeksAsked.fetch_add(1, std::memory_order_release);
    }
}

void SoundStream::continueOnClock() {
    if (mode != Mode::Device)
        return;
    // Nothing pulled since the start or the last seek: the music runs from
    // there since it was asked for, as the anchor already says.
    Pull pull{};
    if (!isPaused && latestPull(pull) && pull.seeks == seeksAsked.load(std::memory_order_relaxed)) {
        anchorFrame = std::max<std::int64_t>(pull.endFrame - latency, 0);
        anchorNanoseconds = pull.nanoseconds;
    }
    mode = Mode::Clock;
}

void SoundStream::pause(std::int64_t nowNanoseconds) {
    if (mode == Mode::Stopped || isPaused)
        return;
    const std::int64_t heard = heardFrame(nowNanoseconds);
    pausedFrame = heard >= 0 ? heard : anchorFrame;
    isPaused = true;
    devicePaused.store(true, std::memory_order_release);
}

void SoundStream::resume(std::int64_t nowNanoseconds) {
    if (!isPaused)
        return;
    isPaused = false;
    // The move is asked for before the device may pull again, so the first
    // pull after the pause starts at the paused frame.
    seek(pausedFrame, nowNanoseconds);
    devicePaused.store(false, std::memory_order_release);
}

void SoundStream::stop() {
    mode = Mode::Stopped;
    isPaused = false;
    devicePaused.store(false, std::memory_order_release);
    seeksTaken = seeksAsked.load(std::memory_order_relaxed);
    pullSequence.store(0, std::memory_order_release);
}

std::int64_t SoundStream::heardFrame(std::int64_t nowNanoseconds) const {
    if (mode == Mode::Stopped)
        return -1;
    if (isPaused)
        return pausedFrame;
    if (mode == Mode::Clock)
        return anchorFrame +
               std::max<std::int64_t>(framesIn(nowNanoseconds - anchorNanoseconds), 0);
    return heardOnDevice(nowNanoseconds);
}

std::int64_t SoundStream::heardOnDevice(std::int64_t nowNanoseconds) const {
    Pull pull{};
    if (!latestPull(pull))
        return -1;
    // A move the device has not taken yet: the new position is what the
    // spectrum should follow, so it is answered at once.
    if (pull.seeks != seeksAsked.load(std::memory_order_relaxed))
        return anchorFrame;
    // At the pull the listener was latency frames behind its end, and has
    // moved on since, but never past what the device was given.
    const std::int64_t elapsed = std::max<std::int64_t>(nowNanoseconds - pull.nanoseconds, 0);
    const std::int64_t advance = std::min<std::int64_t>(framesIn(elapsed), latency);
    return std::max<std::int64_t>(pull.endFrame - latency + advance, 0);
}

void SoundStream::render(std::int16_t* out, std::size_t frameCount,
                         std::int64_t callbackNanoseconds) {
    if (devicePaused.load(std::memory_order_acquire)) {
        std::memset(out, 0, frameCount * 2 * sizeof(std::int16_t));
        return;
    }
    const std::uint32_t asked = seeksAsked.load(std::memory_order_acquire);
    if (asked != seeksTaken) {
        position = seekTarget.load(std::memory_order_relaxed);
        seeksTaken = asked;
    }
    // Count first, then the frames it counts (see DecodedTrack).
    const auto total = static_cast<std::int64_t>(decoded.available());
    const std::int16_t* pcm = decoded.frames();
    const std::int64_t available = std::clamp<std::int64_t>(total - position, 0, frameCount);
    if (available > 0)
        std::memcpy(out, pcm + 2 * position,
                    static_cast<std::size_t>(available) * 2 * sizeof(std::int16_t));
    std::memset(out + 2 * available, 0,
                (frameCount - static_cast<std::size_t>(available)) * 2 * sizeof(std::int16_t));
    position += static_cast<std::int64_t>(frameCount);
    publishPull({position, callbackNanoseconds, seeksTaken});
}

// A sequence lock built from acquire and release alone: a reader that takes
// any value from a publish still under way is bound, by that acquire, to see
// the odd count stored before it, and tries again.
void SoundStream::publishPull(Pull pull) {
    const std::uint32_t sequence = pullSequence.load(std::memory_order_relaxed);
    pullSequence.store(sequence + 1, std::memory_order_relaxed);
    pullEndFrame.store(pull.endFrame, std::memory_order_release);
    pullNanoseconds.store(pull.nanoseconds, std::memory_order_release);
    pullSeeks.store(pull.seeks, std::memory_order_release);
    pullSequence.store(sequence + 2, std::memory_order_release);
}

bool SoundStream::latestPull(Pull& pull) const {
    for (;;) {
        const std::uint32_t before = pullSequence.load(std::memory_order_acquire);
        if (before == 0)
            return false;
        pull.endFrame = pullEndFrame.load(std::memory_order_acquire);
        pull.nanoseconds = pullNanoseconds.load(std::memory_order_acquire);
        pull.seeks = pullSeeks.load(std::memory_order_acquire);
        const std::uint32_t after = pullSequence.load(std::memory_order_relaxed);
        if (before == after && (before & 1) == 0)
            return true;
        // The device thread is mid-publish: a few instructions to wait out.
    }
}
