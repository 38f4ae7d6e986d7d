// The floor under the live demo's frame times: an 800 x 600 window of the
// demo's own kind that only clears and presents, pass after pass. Needs a
// display; bench/live_stats.sh runs it under Xvfb beside a live --stats run.
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"

#include <benchmark/benchmark.h>

namespace {

void BM_ClearAndSwap(benchmark::State& state) {
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    auto system = platform::createWindowSystem(platform::Video::Display);
    GLWindow window(*system, 800, 600, 32, false, "Palovire Bench");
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
BENCHMARK(BM_ClearAndSwap)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

} // namespace
