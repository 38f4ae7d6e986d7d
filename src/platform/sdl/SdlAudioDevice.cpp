// Sound output on SDL2 audio (the class is described in SdlAudioDevice.h).
//
// PLATFORM
//   Linux (Debian 12) with SDL2's audio drivers; other SDL platforms not tested.
//
// LIMITATIONS
//   The latency reported is SDL's own buffer; what the driver below it
//   (PulseAudio, ALSA) holds beyond that is not known to SDL.
//
// DEPENDENCIES
//   SDL2 (audio subsystem).
#include "platform/sdl/SdlAudioDevice.h"

#include <SDL2/SDL.h>

namespace platform {

// Marks the device lost when SDL says it went away; runs on the thread that
// pushes the event.
int watchAudioRemoval(void* self, void* event) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const auto* sdlEvent = static_cast<SDL_Event*>(event);
    if (sdlEvent->type == SDL_AUDIODEVICEREMOVED && sdlEvent->adevice.iscapture == 0 &&
        sdlEvent->adevice.which == device->deviceId)
        device->removed.store(true, std::memory_order_relaxed);
    return 1;
}

namespace {
int SDLCALL removalWatcher(void* self, SDL_Event* event) {
    return watchAudioRemoval(self, event);
}
} // namespace

SdlAudioDevice::~SdlAudioDevice() {
    close();
}

bool SdlAudioDevice::open(AudioSource& newSource) {
    close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec wanted{};
    wanted.freq = sampleRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 2;
    wanted.samples = bufferFrames;
    wanted.callback = &SdlAudioDevice::callback;
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No changes allowed: SDL converts whatever the hardware wants.
    deviceId = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (deviceId == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    source = &newSource;
    latency = obtained.samples;
    removed.store(false, std::memory_order_relaxed);
    // The audio subsystem brings SDL's events with it.
    SDL_AddEventWatch(removalWatcher, this);
    return true;
}

bool SdlAudioDevice::start() {
    if (deviceId == 0)
        return false;
    SDL_PauseAudioDevice(deviceId, 0);
    started = SDL_GetAudioDeviceStatus(deviceId) == SDL_AUDIO_PLAYING;
    return started;
}

void SdlAudioDevice::stop() {
    // SDL pauses under the device lock, so no callback is running afterwards.
    if (deviceId != 0)
        SDL_PauseAudioDevice(deviceId, 1);
    started = false;
}

void SdlAudioDevice::close() {
    if (deviceId == 0)
        return;
    SDL_DelEventWatch(removalWatcher, this);
    SDL_CloseAudioDevice(deviceId);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceId = 0;
    source = nullptr;
    latency = 0;
    started = false;
    removed.store(false, std::memory_order_relaxed);
}

// SDL stops a device it finds disconnected: a started one that no longer
// plays is gone even if the removal event was not seen.
bool SdlAudioDevice::lost() const {
    if (deviceId == 0)
        return false;
    return removed.load(std::memory_order_relaxed) ||
           (started && SDL_GetAudioDeviceStatus(deviceId) == SDL_AUDIO_STOPPED);
}

std::int64_t SdlAudioDevice::nowNanoseconds() const {
    const Uint64 ticks = SDL_GetPerformanceCounter();
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    // Split so that ticks * 1e9 cannot overflow.
    return static_cast<std::int64_t>((ticks / frequency) * 1000000000ull +
                                     (ticks % frequency) * 1000000000ull / frequency);
}

void SdlAudioDevice::callback(void* self, std::uint8_t* stream, int length) {
    auto* device = static_cast<SdlAudioDevice*>(self);
    const std::int64_t now = device->nowNanoseconds();
    device->source->render(reinterpret_cast<std::int16_t*>(stream),
                           static_cast<std::size_t>(length) / 4, now);
}

AudioDevice& defaultAudioDevice() {
    static SdlAudioDevice device;
    return device;
}

} // namespace platform
