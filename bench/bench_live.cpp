// The floor under the live demo's frame times: an 800 x 600 window of the
// demo's own kind that only clears and presents, pass after pass; and the
// floor under its first picture: how soon a bare window with a GL context
// presents its first frame; and the warm-up the demo draws before its music
// starts. Needs a display; bench/live_stats.sh runs them
// under Xvfb beside a live --stats run, bench/fit_stats.sh the loop on
// screens of two sizes.
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "run/WarmUp.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

// fit: the window as --fit makes it, full screen at the screen's own size,
// the 800 x 600 picture scaled into it at each present.
void BM_ClearAndSwap(benchmark::State& state, bool fit) {
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    auto display = platform::createDisplay(platform::Video::Display);
    GLWindow window(*display, 800, 600, 32, fit, "Palovire Bench", fit);
    if (!window.isReady()) {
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

// From nothing to the first present of a cleared 800 x 600 window with a GL
// context of the demo's pixel format: what --stats's first_frame_ms would be
// for a program that did nothing else. Only a fresh process shows it, so one
// iteration; live_stats.sh runs it several times.
void BM_FirstPresent(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto display = platform::createDisplay(platform::Video::Display);
        const platform::DisplayRequest request = {"Palovire Bench", 800, 600, 32,
                                                  platform::DisplayStyle::Windowed};
        if (display->open(request) != platform::OpenFailure::None) {
            state.SkipWithError("no window: run under a display (bench/live_stats.sh)");
            return;
        }
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        display->present();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["first_present_ms"] = seconds * 1000.0;
        display->close();
    }
}
BENCHMARK(BM_FirstPresent)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// The start-up's warm-up alone (warmUpDrawing) in a fresh window of the
// demo's kind: the GL compiles each way of drawing once per process and
// context, so one iteration; live_stats.sh runs it several times.
void BM_WarmUp(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    auto display = platform::createDisplay(platform::Video::Display);
    GLWindow window(*display, 800, 600, 32, false, "Palovire Bench");
    if (!window.isReady()) {
        state.SkipWithError("no window: run under a display (bench/live_stats.sh)");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        warmUpDrawing(window);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        state.counters["warm_up_ms"] = seconds * 1000.0;
    }
}
BENCHMARK(BM_WarmUp)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
