// What the inset costs a pass: the overlays of a pass with and without the
// p-buffer's round trip (switch, clear, switch back) and the framed inset, on
// the demo's own window and the shipped bar pictures. Run from the
// repository root with SDL_VIDEODRIVER=offscreen, or under X.
#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"
#include "scenes/EmptyScene.h"
#include "scenes/FlashScene.h"
#include "scenes/Overlays.h"

#include <benchmark/benchmark.h>

namespace {

struct Demo {
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window{*display, 800, 600, 32, false, "Palovire Demo"};
    Texture bottomBar{"Data\\bottom.png"};
    Texture topBar{"Data\\top.png"};
};

Demo& demo() {
    static Demo instance;
    return instance;
}

// The demo's window, or null with the benchmark marked skipped.
Demo* readyDemo(benchmark::State& state) {
    if (demo().window.isReady())
        return &demo();
    state.SkipWithError("no window");
    return nullptr;
}

// A pass of a card slot without its card: clear, bars.
void BM_PassWithoutInset(benchmark::State& state) {
    Demo* ready = readyDemo(state);
    if (!ready)
        return;
    Demo& d = *ready;
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setOverlaySpace();
        drawLetterbox(d.topBar, d.bottomBar);
        glFinish();
    }
}
BENCHMARK(BM_PassWithoutInset)->Unit(benchmark::kMicrosecond);

// A pass of a slot with the inset: the scene into the p-buffer and the
// window, then the overlays.
void passesWithInset(benchmark::State& state, Scene& scene) {
    Demo* ready = readyDemo(state);
    if (!ready)
        return;
    Demo& d = *ready;
    float spectrum[512] = {};
    for (auto _ : state) {
        d.window.makePbufferCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render(7.0f, 0.01f, spectrum);
        d.window.makeWindowCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        scene.render(7.0f, 0.01f, spectrum);
        setOverlaySpace();
        drawInset(d.window);
        drawLetterbox(d.topBar, d.bottomBar);
        glFinish();
    }
}

// The same as a card slot's pass with an empty scene's p-buffer round trip
// and the inset.
void BM_PassWithInset(benchmark::State& state) {
    EmptyScene empty;
    passesWithInset(state, empty);
}
BENCHMARK(BM_PassWithInset)->Unit(benchmark::kMicrosecond);

// The same pass as BM_PassWithInset, the p-buffer's drawing made complete for
// the window's context three ways: the fence the demo uses where the GL has
// them (0), glFinish, where it has not (1), and a flush alone (2), which is
// what a switch did before and promises nothing to another context.
void BM_PassWithInsetCompletedBy(benchmark::State& state) {
    Demo* ready = readyDemo(state);
    if (!ready)
        return;
    Demo& d = *ready;
    EmptyScene empty;
    float spectrum[512] = {};
    const bool hadFences = d.window.insetBinding().fenced;
    if (state.range(0) == 0 && !hadFences) {
        state.SkipWithError("this GL has no fences");
        return;
    }
    d.window.setFencing(hadFences && state.range(0) == 0);
    for (auto _ : state) {
        d.window.makePbufferCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        empty.render(7.0f, 0.01f, spectrum);
        if (state.range(0) == 2) {
            glFlush();
            d.display->makeCurrent(platform::Target::Window);
        } else {
            d.window.makeWindowCurrent();
        }
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        setOverlaySpace();
        drawInset(d.window);
        drawLetterbox(d.topBar, d.bottomBar);
        glFinish();
    }
    d.window.setFencing(hadFences);
    d.window.makeWindowCurrent(); // its own record of the current target again
}
BENCHMARK(BM_PassWithInsetCompletedBy)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The two switches alone, with nothing drawn between them.
void BM_ContextRoundTrip(benchmark::State& state) {
    Demo* ready = readyDemo(state);
    if (!ready)
        return;
    Demo& d = *ready;
    for (auto _ : state) {
        d.window.makePbufferCurrent();
        d.window.makeWindowCurrent();
    }
}
BENCHMARK(BM_ContextRoundTrip)->Unit(benchmark::kMicrosecond);

// A flash pass: both renderings of the white quad; the overlays fail the
// depth test.
void BM_FlashPass(benchmark::State& state) {
    FlashScene flash;
    passesWithInset(state, flash);
}
BENCHMARK(BM_FlashPass)->Unit(benchmark::kMicrosecond);

} // namespace
