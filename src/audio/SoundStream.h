// One decoded track and its playback position: pulled by a sound device on
// the device's thread, or, with no device, advanced by the clock alone. It
// answers the question the spectrum asks: which frame is being heard now.
//
// Threads: load, play, seek, stop and heardFrame belong to one control
// thread; render belongs to the device's thread. They share only atomics,
// and render never waits for the control thread.
#pragma once

#include "platform/AudioDevice.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <vector>

class SoundStream : public platform::AudioSource {
  public:
    static constexpr int sampleRate = platform::AudioDevice::sampleRate;

    // Takes a decoded track, interleaved stereo at 44.1 kHz, and stops
    // playback. Only while no device pulls from this stream.
    void load(std::vector<std::int16_t> stereoPcm);
    // Forgets the track and stops playback. Only while no device pulls.
    void unload();
    const std::int16_t* frames() const { return pcm.data(); }
    std::size_t frameCount() const { return pcm.size() / 2; }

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

    // Device thread: the next frames of the track, silence past its end.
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

    std::vector<std::int16_t> pcm;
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
