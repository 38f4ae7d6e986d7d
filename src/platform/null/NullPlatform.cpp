// The null port's display and devices: a NullDisplay whatever is asked, the
// machine's steady clock, a silent sound output, no off-screen GL.
//
// PLATFORM
//   Any: standard C++ only.
//
// LIMITATIONS
//   Nothing is shown or heard: a run plays through with no picture and no
//   sound, and OffscreenContext is never ok().
//
// DEPENDENCIES
//   The C++ library (chrono); the shared SilentAudioDevice.
#include "platform/AudioDevice.h"
#include "platform/Counter.h"
#include "platform/OffscreenContext.h"
#include "platform/Platform.h"
#include "platform/SilentAudioDevice.h"
#include "platform/null/NullDisplay.h"

#include <chrono>

namespace platform {

std::unique_ptr<Display> createDisplay(Video) {
    return std::make_unique<NullDisplay>();
}

// Nobody watches a null display; nothing can be refused.
bool startOnScreen(Display&, char*, std::size_t) {
    return true;
}

namespace {

class SteadyCounter : public Counter {
  public:
    std::int64_t frequency() override {
        using Period = std::chrono::steady_clock::period;
        return Period::den / Period::num;
    }
    std::int64_t now() override {
        return std::chrono::steady_clock::now().time_since_epoch().count();
    }
};

} // namespace

Counter& systemCounter() {
    static SteadyCounter counter;
    return counter;
}

AudioDevice& defaultAudioDevice() {
    static SilentAudioDevice device;
    return device;
}

// No GL here: ok() stays false.
OffscreenContext::OffscreenContext(int, int) {}
OffscreenContext::~OffscreenContext() = default;
void OffscreenContext::swap() {}

} // namespace platform
