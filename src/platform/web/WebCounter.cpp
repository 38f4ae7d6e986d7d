// The page's clock (performance.now), in nanoseconds. Browsers round it
// (to 0.1 ms or finer); the frame timer's deltas are that fine.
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
