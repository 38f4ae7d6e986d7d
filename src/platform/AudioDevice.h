// Sound output: a device that pulls 44.1 kHz stereo signed 16-bit frames
// from a source on a thread of its own, and says enough about its timing
// for the caller to know which frame a listener hears at a given moment.
//
// Timing contract: when render is called at clock reading T, the frames
// handed out so far (this call's included) end latencyFrames() frames ahead
// of what the listener hears at T; from T on the listener advances at
// 44100 frames a second until the device has played all it was given.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// What a device plays. Lives as long as the device has it open.
class AudioSource {
  public:
    virtual ~AudioSource() = default;
    // Fills frameCount interleaved stereo frames, left first. Runs on the
    // device's thread while the device is started: must not allocate, lock
    // or wait. callbackNanoseconds is the device clock at the call.
    virtual void render(std::int16_t* frames, std::size_t frameCount,
                        std::int64_t callbackNanoseconds) = 0;
};

class AudioDevice {
  public:
    static constexpr int sampleRate = 44100;

    virtual ~AudioDevice() = default;
    // Opens the output for source, stopped. False when there is no usable
    // output; the device is then closed and only its clock works.
    virtual bool open(AudioSource& source) = 0;
    // Starts pulling from the source. False when the output cannot play.
    virtual bool start() = 0;
    // Stops pulling; once it returns, render is not running and does not run
    // again until the next start.
    virtual void stop() = 0;
    // Stops and releases the output. Harmless when not open.
    virtual void close() = 0;
    // Frames queued between the source and the listener (see above).
    virtual int latencyFrames() const = 0;
    // The monotonic clock that render's readings come from; works whether
    // or not the device is open.
    virtual std::int64_t nowNanoseconds() const = 0;
    // True once an open output has gone away under the program (headphones
    // unplugged, a USB card removed): it pulls no more frames. The owner
    // may then stop and close it and carry on without it. Polled from the
    // control thread; a device that cannot tell always says false.
    virtual bool lost() const { return false; }
};

// The platform's own sound output (SDL audio; waveOut on Windows), one per
// process.
AudioDevice& defaultAudioDevice();

} // namespace platform
