// The floor under the live demo's frame times: an 800 x 600 window of the
// demo's own kind that only clears and presents, pass after pass. Needs a
// display; bench/live_stats.sh runs it under Xvfb beside a live --stats run,
// bench/fit_stats.sh on screens of two sizes.
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/sdl/SdlWindowSystem.h"

#include <benchmark/benchmark.h>

namespace {

// fit: the window as --fit makes it, full screen at the screen's own size,
// the 800 x 600 picture scaled into it at each present.
void BM_ClearAndSwap(benchmark::State& state, bool fit) {
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    platform::SdlWindowSystem system;
    GLWindow window(system, 800, 600, 32, fit, "Palovire Bench", fit);
    if (!window.ready) {
        state.SkipWithError("no window: run under a display (bench/live_stats.sh)");
        return;
    }
    for (auto _ : state) {
        window.pumpAndSwap();
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    glFinish();
    state.counters["frames_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_ClearAndSwap, window, false)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);
BENCHMARK_CAPTURE(BM_ClearAndSwap, fit, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(3.0);

} // namespace
