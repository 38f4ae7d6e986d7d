#include "app/Demo.h"

#include "app/FrameStats.h"
#include "app/MainLoop.h"
#include "app/SceneTimeline.h"
#include "app/Timer.h"
#include "gl/GLWindow.h"

#include <cstdio>
#include <memory>

namespace {

const char* const soundtrack = "Data\\happyhc.mp3";

// Passes until the window quits, the timeline ends or Escape is pressed.
void runPasses(GLWindow& window, MainLoop& loop, Timer& timer, FrameStats* stats) {
    double passStart = timer.now();
    while (window.pumpAndSwap()) {
        float time = static_cast<float>(timer.elapsed());
        float delta = static_cast<float>(timer.delta());
        if (stats) {
            double now = timer.now();
            stats->record(loop.cursor.slot, now - passStart);
            passStart = now;
        }
        window.fetchSpectrum(loop.spectrum);
        if (!loop.advance(time))
            break;
        loop.draw(time, delta);
        if (window.system.escapePressed())
            break;
    }
}

} // namespace

int runDemo(platform::WindowSystem& windowSystem, platform::Counter& counter,
            const Options& options) {
    GLWindow window(windowSystem, 800, 600, 32, options.fullscreen, "Palovire Demo");
    if (!window.ready)
        return 1;

    std::unique_ptr<FrameStats> stats;
    if (options.stats)
        stats = std::make_unique<FrameStats>();

    Timer loadClock(counter);
    window.startMusic(soundtrack, 0.0f);
    double musicStarted = loadClock.now();

    float spectrum[512] = {}; // silence until the first fetch writes it
    SceneTimeline timeline;
    Timer timer(counter);
    if (stats)
        stats->setLoadingSeconds(timer.startTime - musicStarted);

    if (!windowSystem.escapePressed()) {
        MainLoop loop(window, timeline, spectrum);
        runPasses(window, loop, timer, stats.get());
    }
    if (stats)
        stats->print(stdout);
    return 0;
}
