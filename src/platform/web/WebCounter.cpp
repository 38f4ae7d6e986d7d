// The page's clock (performance.now), in nanoseconds. Browsers round it
// (to 0.1 ms or finer); the frame timer's deltas are that fine.
//
// PLATFORM
//   Any browser with performance.now.
//
// LIMITATIONS
//   The browser's rounding, above; no finer clock is to be had in a page.
//
// DEPENDENCIES
//   Emscripten (emscripten_get_now).
#include "platform/Counter.h"

#include <emscripten.h>

namespace platform {

namespace {

class PageCounter : public Counter {
  public:
    std::int64_t frequency() override { return 1000000000; }
    std::int64_t now() override { return static_cast<std::int64_t>(emscripten_get_now() * 1e6); }
};

} // namespace

Counter& systemCounter() {
    static PageCounter counter;
    return counter;
}

} // namespace platform
