// One track and its playback position: pulled by a sound device on the
// device's thread, or, with no device, advanced by the clock alone. It
// answers the question the spectrum asks: which frame is being heard now.
//
// The track may still be being decoded while it plays (see DecodedTrack): a
// frame not decoded yet when the device pulls it sounds as silence and
// playback keeps time. The owner makes sure decoding runs ahead of where
// playback starts, or moves to (Music waits for the decoder before a start
// or a seek far ahead).
//
// Threads: load, play, seek, pause, stop and heardFrame belong to one
// control thread; render belongs to the device's thread; the decoder
// appends to track() on a thread of its own. They share only atomics, and
// render never waits for the others.
#pragma once

#include "audio/DecodedTrack.h"
#include "platform/AudioDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class SoundStream : public platform::AudioSource {
  public:
    static constexpr int sampleRate = platform::AudioDevice::sampleRate;

    // Takes a whole decoded track, interleaved stereo at 44.1 kHz, and stops
    // playback. Only while no device pulls and no decoder appends.
    void load(const std::vector<std::int16_t>& stereoPcm);
    // Forgets the track and stops playback, ready for a decoder to append
    // to track(). Only while no device pulls and no decoder appends.
    void unload();
    // Where a decoder appends the track, from its first frame.
    DecodedTrack& track() { return decoded; }
    // The frames decoded so far: take frameCount first, then frames.
    const std::int16_t* frames() const { return decoded.frames(); }
    std::size_t frameCount() const { return decoded.available(); }

    // Plays from the current position through a device whose output lags
    // by latencyFrames; call before the device starts pulling.
    void playOnDevice(int latencyFrames);
    // Plays silently: from nowNanoseconds on, the position runs at 44.1 kHz.
    void playOnClock(std::int64_t nowNanoseconds);
    // Moves playback to frame (a negative one is 0), sample-exact. On a
    // device the move takes effect at the next pull and the frames already
    // queued still sound; heardFrame answers frame from the seek on until
    // that pull, and counts on from it afterwards. Paused, the stream stays
    // paused at frame.
    void seek(std::int64_t frame, std::int64_t nowNanoseconds);
    // From playing on a device to playing silently, once the device has
    // stopped pulling (it went away): the position runs on with the clock
    // from where the listener was at the last pull, as if the device had
    // played on; a pause holds. On the clock or stopped, nothing changes.
    void continueOnClock();
    // Holds playback at the frame heard at nowNanoseconds: from the next pull
    // on the device is given silence, and heardFrame stays at that frame.
    // The frames already queued still sound. Harmless when stopped or paused.
    void pause(std::int64_t nowNanoseconds);
    // Plays on from the frame where the pause held, sample-exact, so that
    // nothing queued but unheard at the pause is lost. Harmless when not paused.
    void resume(std::int64_t nowNanoseconds);
    bool paused() const { return isPaused; }
    // Ends playback. On a device, only once it has stopped pulling.
    void stop();
    bool playing() const { return mode != Mode::Stopped; }

    // The frame being heard at nowNanoseconds, 0 or more; past the end of
    // the track it keeps counting. -1 while nothing is sounding yet
    // (stopped, or started on a device that has not pulled yet).
    std::int64_t heardFrame(std::int64_t nowNanoseconds) const;

    // Device thread: the next frames of the track; silence past its end and
    // where the decoder has not been yet.
    void render(std::int16_t* out, std::size_t frameCount,
                std::int64_t callbackNanoseconds) override;

  private:
    enum class Mode { Stopped, Device, Clock };

    struct Pull {
        std::int64_t endFrame;    // track position after the pull
        std::int64_t nanoseconds; // clock at the pull
        std::uint32_t seeks;      // seeks taken up to this pull
    };
    void publishPull(Pull pull);
    bool latestPull(Pull& pull) const;
    std::int64_t heardOnDevice(std::int64_t nowNanoseconds) const;

    DecodedTrack decoded;
    Mode mode = Mode::Stopped;
    int latency = 0;
    // Clock mode: frame heard at anchorNanoseconds.
    std::int64_t anchorFrame = 0;
    std::int64_t anchorNanoseconds = 0;
    // Paused: the frame heard when the pause began (control thread); the
    // device thread sees only devicePaused.
    bool isPaused = false;
    std::int64_t pausedFrame = 0;
    std::atomic<bool> devicePaused{false};
    // Where the next pull reads once seeksAsked has moved past the seeks the
    // device has taken; the target is stored before the count.
    std::atomic<std::int64_t> seekTarget{0};
    std::atomic<std::uint32_t> seeksAsked{0};
    std::uint32_t seeksTaken = 0; // device thread only
    std::int64_t position = 0;    // device thread only, while playing
    // The latest pull, published under a sequence count (odd while being
    // written; 0 before the first pull) so that a reader never sees half.
    std::atomic<std::uint32_t> pullSequence{0};
    std::atomic<std::int64_t> pullEndFrame{0};
    std::atomic<std::int64_t> pullNanoseconds{0};
    std::atomic<std::uint32_t> pullSeeks{0};
};
