// The frame timer's counter on Windows: QueryPerformanceCounter.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8, whose counter runs at 10 MHz.
//
// LIMITATIONS
//   The frequency is read once; Windows fixes it at boot.
//
// DEPENDENCIES
//   kernel32.
#include "platform/Counter.h"

#include <windows.h>

namespace platform {
namespace {

class Win32Counter : public Counter {
  public:
    Win32Counter() {
        LARGE_INTEGER value;
        QueryPerformanceFrequency(&value);
        ticksPerSecond = value.QuadPart;
    }
    std::int64_t frequency() override { return ticksPerSecond; }
    std::int64_t now() override {
        LARGE_INTEGER value;
        QueryPerformanceCounter(&value);
        return value.QuadPart;
    }

  private:
    std::int64_t ticksPerSecond = 0;
};

} // namespace

Counter& systemCounter() {
    static Win32Counter counter;
    return counter;
}

} // namespace platform
