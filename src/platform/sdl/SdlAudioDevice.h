// PLATFORM: Linux with SDL2 audio (tested with the "dummy", "disk" and no
// driver on Debian 12; PulseAudio and ALSA through SDL not tested here).
// LIMITATIONS: see below. DEPENDENCIES: SDL2.
//
// Sound output on SDL2 audio: 44.1 kHz stereo signed 16-bit with a pull
// callback. SDL chooses the driver (SDL_AUDIODRIVER: "dummy" plays nothing
// in real time, "disk" writes the samples to SDL_DISKAUDIOFILE). The latency
// reported is SDL's buffer; what a backend holds beyond it is not known.
// A device SDL reports removed (SDL_AUDIODEVICEREMOVED, or a started device
// that SDL has stopped) is lost.
#pragma once

#include "platform/AudioDevice.h"

#include <atomic>
#include <cstdint>

namespace platform {

class SdlAudioDevice : public AudioDevice {
  public:
    // Frames per callback we ask SDL for: about 23 ms.
    static constexpr int bufferFrames = 1024;

    SdlAudioDevice() = default;
    ~SdlAudioDevice() override;
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool open(AudioSource& source) override;
    bool start() override;
    void stop() override;
    void close() override;
    int latencyFrames() const override { return latency; }
    std::int64_t nowNanoseconds() const override;
    bool lost() const override;
    // SDL's id of the open device; 0 while closed.
    std::uint32_t id() const { return deviceId; }

  private:
    static void callback(void* self, std::uint8_t* stream, int length);

    friend int watchAudioRemoval(void* self, void* event);

    AudioSource* source = nullptr;
    std::uint32_t deviceId = 0;
    int latency = 0;
    bool started = false;
    std::atomic<bool> removed{
        false}; // set by SDL's event watch, on whichever thread SDL pushes from
};

} // namespace platform
