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
    pendingSeek.store(-1, std::memory_order_relaxed);
    pullSequence.store(0, std::memory_order_release);
    mode = Mode::Device;
}

void SoundStream::playOnClock(std::int64_t nowNanoseconds) {
    anchorNanoseconds = nowNanoseconds;
    mode = Mode::Clock;
}

void SoundStream::continueOnClock(std::int64_t nowNanoseconds) {
    if (mode != Mode::Device)
        return;
    Pull pull{};
    if (pendingSeek.exchange(-1, std::memory_order_relaxed) >= 0) {
        // A seek no pull has taken: the music runs from it, since it was made.
    } else if (latestPull(pull)) {
        anchorFrame = std::max<std::int64_t>(pull.endFrame - latency, 0);
        anchorNanoseconds = pull.nanoseconds;
    } else {
        anchorNanoseconds = nowNanoseconds; // nothing pulled yet: from the start, now
    }
    mode = Mode::Clock;
}

void SoundStream::seek(std::int64_t frame, std::int64_t nowNanoseconds) {
    anchorFrame = std::max<std::int64_t>(frame, 0);
    anchorNanoseconds = nowNanoseconds;
    if (mode == Mode::Device)
        pendingSeek.store(anchorFrame, std::memory_order_release);
}

void SoundStream::stop() {
    mode = Mode::Stopped;
    pendingSeek.store(-1, std::memory_order_relaxed);
    pullSequence.store(0, std::memory_order_release);
}

std::int64_t SoundStream::heardFrame(std::int64_t nowNanoseconds) const {
    switch (mode) {
    case Mode::Stopped:
        return -1;
    case Mode::Clock:
        return anchorFrame +
               std::max<std::int64_t>(framesIn(nowNanoseconds - anchorNanoseconds), 0);
    case Mode::Device:
        return heardOnDevice(nowNanoseconds);
    }
    return -1;
}

std::int64_t SoundStream::heardOnDevice(std::int64_t nowNanoseconds) const {
    Pull pull{};
    if (!latestPull(pull))
        return -1;
    // At the pull the listener was latency frames behind its end, and has
    // moved on since, but never past what the device was given.
    const std::int64_t elapsed = std::max<std::int64_t>(nowNanoseconds - pull.nanoseconds, 0);
    const std::int64_t advance = std::min<std::int64_t>(framesIn(elapsed), latency);
    return std::max<std::int64_t>(pull.endFrame - latency + advance, 0);
}

void SoundStream::render(std::int16_t* out, std::size_t frameCount,
                         std::int64_t callbackNanoseconds) {
    const std::int64_t seekTo = pendingSeek.exchange(-1, std::memory_order_acquire);
    if (seekTo >= 0)
        position = seekTo;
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
    publishPull({position, callbackNanoseconds});
}

// A sequence lock built from acquire and release alone: a reader that takes
// either value from a publish still under way is bound, by that acquire, to
// see the odd count stored before it, and tries again.
void SoundStream::publishPull(Pull pull) {
    const std::uint32_t sequence = pullSequence.load(std::memory_order_relaxed);
    pullSequence.store(sequence + 1, std::memory_order_relaxed);
    pullEndFrame.store(pull.endFrame, std::memory_order_release);
    pullNanoseconds.store(pull.nanoseconds, std::memory_order_release);
    pullSequence.store(sequence + 2, std::memory_order_release);
}

bool SoundStream::latestPull(Pull& pull) const {
    for (;;) {
        const std::uint32_t before = pullSequence.load(std::memory_order_acquire);
        if (before == 0)
            return false;
        pull.endFrame = pullEndFrame.load(std::memory_order_acquire);
        pull.nanoseconds = pullNanoseconds.load(std::memory_order_acquire);
        const std::uint32_t after = pullSequence.load(std::memory_order_relaxed);
        if (before == after && (before & 1) == 0)
            return true;
        // The device thread is mid-publish: a few instructions to wait out.
    }
}
