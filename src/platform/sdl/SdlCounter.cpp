// The frame timer's counter on SDL: SDL_GetPerformanceCounter.
//
// PLATFORM
//   Linux (Debian 12); SDL reads CLOCK_MONOTONIC in nanoseconds.
//
// LIMITATIONS
//   None known: the frequency is fixed for the life of the process.
//
// DEPENDENCIES
//   SDL2 (timer functions only; no subsystem needs starting).
#include "platform/Counter.h"

#include <SDL2/SDL.h>

namespace platform {
namespace {

class SdlCounter : public Counter {
  public:
    std::int64_t frequency() override {
        return static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
    }
    std::int64_t now() override { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }
};

} // namespace

Counter& systemCounter() {
    static SdlCounter counter;
    return counter;
}

} // namespace platform
