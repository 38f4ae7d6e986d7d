#include "app/Demo.h"

#include "app/FrameStats.h"
#include "app/LiveControls.h"
#include "app/MainLoop.h"
#include "app/SceneTimeline.h"
#include "app/Timer.h"
#include "assets/ImagePreload.h"
#include "assets/Texture.h"
#include "audio/Music.h"
#include "capture/Capture.h"
#include "gl/GLWindow.h"
#include "platform/MemoryReuse.h"
#include "platform/Termination.h"
#include "scenes/WarmUp.h"

#include <cstdio>
#include <iterator>
#include <memory>

namespace {

const char* const soundtrack = "Data\\happyhc.mp3";
// Every picture the start-up loads, in the order it loads them.
const char* const pictures[] = {"Data\\bottom.png", "Data\\top.png",    "Data\\Logo.png",
                                "Data\\Logo2.png",  "Data\\green.jpg",  "Data\\wierd.jpg",
                                "Data\\twirl.jpg",  "Data\\Greetz.png", "Data\\Creds.png"};
// More than the GL keeps of every picture uploaded (about 13 MB) with room
// for the scenes' models, below the size the heap maps on its own.
constexpr std::size_t uploadBytes = 30u << 20;
constexpr int width = 800;
constexpr int height = 600;

double secondsNow(platform::Counter& counter) {
    return static_cast<double>(counter.now()) / static_cast<double>(counter.frequency());
}

// Passes until the window quits, the timeline ends (and --loop does not
// start it again) or Escape is pressed. The viewer's keys act at the start
// of a pass; passes held by the pause are not counted in the figures. Each
// pass presents what the pass before it drew, so the first picture is the
// second present.
void runPasses(GLWindow& window, MainLoop& loop, LiveControls& controls, FrameStats* stats,
               double startedAt) {
    Timer& timer = controls.timer;
    double passStart = timer.now();
    bool drawn = false;        // a pass has drawn a picture
    bool pictureTimed = false; // and its present has been timed
    while (window.pumpAndSwap()) {
        if (stats && drawn && !pictureTimed) {
            stats->setFirstFrameSeconds(secondsNow(timer.source) - startedAt);
            pictureTimed = true;
        }
        controls.onKey(window.pressedKey, window.pressedKeyRepeats);
        float time = 0;
        float delta = 0;
        controls.read(time, delta);
        if (stats) {
            double now = timer.now();
            if (!controls.paused)
                stats->record(loop.cursor.slot, now - passStart);
            passStart = now;
        }
        Music::fetchSpectrum(loop.spectrum);
        if (!loop.advance(time)) {
            if (controls.startAgainAtEnd())
                continue;
            break;
        }
        loop.draw(time, delta);
        drawn = true;
        if (window.escapePressed())
            break;
    }
}

} // namespace

int runDemo(platform::Display& display, platform::Counter& counter, const Options& options,
            std::int64_t startCount) {
    const bool capture = options.captureDir != nullptr;
    if (capture && !prepareCapture(options))
        return 1;
    const double startedAt =
        static_cast<double>(startCount) / static_cast<double>(counter.frequency());
    // Decoded while the window is set up; gone, with anything not taken, at time zero.
    auto preload = std::make_unique<ImagePreload>(pictures, std::size(pictures));
    // The pages the uploads will take, touched meanwhile too; handed back to
    // the heap for them before the music starts.
    auto uploadPages = std::make_unique<platform::TouchedHeap>(uploadBytes);
    GLWindow window(display, width, height, 32, options.fullscreen && !capture, "Palovire Demo",
                    options.fit && !capture);
    if (!window.ready)
        return 1;
    // Before the music starts, so that the loading time does not grow by
    // them: the GL's first use of each way of drawing, and what is left of
    // decoding the pictures (the loading time then holds only the uploads).
    if (!capture)
        warmUpDrawing(window);
    preload->waitForAll();
    uploadPages.reset();

    std::unique_ptr<FrameStats> stats;
    if (options.stats)
        stats = std::make_unique<FrameStats>();

    // Live, --from starts the music there, as sample-exactly as at 0.
    const float from = capture ? 0.0f : static_cast<float>(options.from);
    Timer loadClock(counter);
    // A capture has no sound device to leave alone: it writes the sound to a file.
    Music::setMuted(options.mute && !capture);
    Music::init(display.window());
    Music::openStream(soundtrack);
    Music::playFrom(static_cast<double>(from));
    double musicStarted = loadClock.now();
    // Asked to end while the soundtrack's box was up: the scenes need not load first.
    if (platform::terminationRequested())
        return 0;

    float spectrum[512] = {}; // silence until the first fetch writes it
    Texture bottomBar("Data\\bottom.png");
    Texture topBar("Data\\top.png");
    SceneTimeline timeline;
    MainLoop loop(window, timeline, spectrum, topBar, bottomBar);
    if (from > 0)
        loop.seekTo(from, Music::spectrumAt); // part of the loading
    Timer timer(counter);
    if (stats)
        stats->setLoadingSeconds(timer.startTime - musicStarted);
    if (from > 0)
        timer.setElapsed(from);
    preload.reset();

    int result = 0;
    if (capture) {
        result = runCapture(loop, options, width, height, counter, stats.get(), startedAt);
    } else if (!window.escapePressed()) {
        LiveControls controls(loop, timer, options.loop);
        runPasses(window, loop, controls, stats.get(), startedAt);
    }
    if (stats)
        stats->print(stdout);
    return result;
}
