// What the first passes of each slot cost against the passes after them, on
// fresh contexts: the GL's first use of a code path, a texture or a target
// shows here. Each iteration builds the demo's window and timeline anew,
// then times passes 1 to 3 of every slot (each with its swap and a glFinish)
// at a moment inside the slot; /1 warms the drawing up first, as the demo
// does, /0 does not. Counters sS_pP: slot S, pass P, in milliseconds. Run from the repository root
// with SDL_VIDEODRIVER=offscreen, or under X. MESA_SHADER_CACHE_DISABLE=true shows a machine that
// has never run the demo.
#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/sdl/SdlDisplay.h"
#include "run/Passes.h"
#include "run/SceneTimeline.h"
#include "run/WarmUp.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// A moment inside each slot 1 to 8, past its start.
const float slotMoments[SceneTimeline::slotCount] = {0,     1.0f,   7.05f, 10.0f, 23.05f,
                                                     26.0f, 32.05f, 35.0f, 45.0f};

std::uint32_t silence(double, float*) {
    return 0;
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void BM_FirstPasses(benchmark::State& state) {
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    platform::SdlDisplay display;
    for (auto _ : state) {
        GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
        if (!window.isReady()) {
            state.SkipWithError("no window");
            return;
        }
        if (state.range(0) == 1)
            warmUpDrawing(window);
        float spectrum[512] = {};
        Texture bottomBar("Data\\bottom.png");
        Texture topBar("Data\\top.png");
        SceneTimeline timeline;
        Passes loop(window, timeline, spectrum, topBar, bottomBar);
        glFinish();
        double total = 0;
        for (unsigned slot = SceneTimeline::firstSlot; slot <= SceneTimeline::lastSlot; ++slot) {
            while (loop.cursor.slot < slot)
                loop.cursor.advance(slotMoments[slot]);
            for (int pass = 1; pass <= 3; ++pass) {
                const Clock::time_point start = Clock::now();
                window.pumpAndSwap();
                loop.pass(slotMoments[slot], pass == 1 ? 0.0f : 0.01f, silence,
                          Passes::Drawing::On);
                glFinish();
                const double ms = millisecondsSince(start);
                total += ms;
                state.counters["s" + std::to_string(slot) + "_p" + std::to_string(pass)] +=
                    ms / static_cast<double>(state.max_iterations);
            }
        }
        state.SetIterationTime(total / 1000.0);
    }
}
BENCHMARK(BM_FirstPasses)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1)
    ->Arg(0)
    ->Arg(1);

} // namespace
