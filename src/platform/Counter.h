// The high-resolution counter behind the frame timer.
#pragma once

#include <cstdint>

namespace platform {

class Counter {
  public:
    virtual ~Counter() = default;
    // Ticks per second; fixed for the life of the process.
    virtual std::int64_t frequency() = 0;
    // The current reading, counted from an origin of the platform's choosing.
    virtual std::int64_t now() = 0;
};

// The system's counter (SDL's performance counter; QueryPerformanceCounter on
// Windows).
Counter& systemCounter();

} // namespace platform
