#include "app/Demo.h"

#include "assets/ImagePreload.h"
#include "assets/Texture.h"
#include "audio/Music.h"
#include "capture/Capture.h"
#include "gl/GLCheck.h"
#include "gl/GLWindow.h"
#include "live/LiveControls.h"
#include "live/LiveRun.h"
#include "platform/DataPath.h"
#include "platform/MemoryReuse.h"
#include "platform/Termination.h"
#include "run/FrameStats.h"
#include "run/MainLoop.h"
#include "run/SceneTimeline.h"
#include "run/Timer.h"
#include "run/WarmUp.h"

#include <cstdio>
#include <memory>
#include <string>

namespace {

const char* const soundtrack = "Data\\happyhc.mp3";
// More than the GL keeps of every picture uploaded (about 13 MB) with room
// for the scenes' models, below the size the heap maps on its own.
constexpr std::size_t uploadBytes = 30u << 20;
constexpr int width = 800;
constexpr int height = 600;

// Both contexts' errors (one context: the window's holds them all); the
// window's context is current again afterwards.
void lookAtBoth(GLCheck& check, GLWindow& window, const char* stage) {
    if (window.ownPbufferContext) {
        window.makePbufferCurrent();
        check.after(platform::Target::Offscreen, stage);
        window.makeWindowCurrent();
    }
    check.after(platform::Target::Window, stage);
}

// Watches every context of the window and reports what setting them up did.
std::unique_ptr<GLCheck> startGLCheck(platform::Display& display, GLWindow& window) {
    auto check = std::make_unique<GLCheck>(stderr);
    if (window.ownPbufferContext) {
        window.makePbufferCurrent();
        check->watch(display, platform::Target::Offscreen);
        window.makeWindowCurrent();
    }
    check->watch(display, platform::Target::Window);
    std::fprintf(stderr, "palovire: --gl-check: %s\n",
                 check->debugMessages(platform::Target::Window)
                     ? "the GL's own messages (KHR_debug)"
                     : "glGetError (the GL has no KHR_debug)");
    lookAtBoth(*check, window, "setting up");
    return check;
}

} // namespace

int runDemo(platform::Display& display, platform::Counter& counter, const Options& options,
            std::int64_t startCount) {
    const bool capture = options.captureDir != nullptr;
    // Said before the boxes of each missing file, which do not say where
    // the program looked.
    const std::string missingData = platform::missingDataLine(platform::dataFolderCandidates());
    if (!missingData.empty())
        std::fprintf(stderr, "%s\n", missingData.c_str());
    if (capture && !prepareCapture(options))
        return 1;
    const double startedAt =
        static_cast<double>(startCount) / static_cast<double>(counter.frequency());
    // Decoded while the window is set up; gone, with anything not taken, at time zero.
    const char* pictures[SceneTimeline::maxPictures];
    const unsigned pictureCount = SceneTimeline::pictures(pictures);
    auto preload = std::make_unique<ImagePreload>(pictures, pictureCount);
    // The pages the uploads will take, touched meanwhile too; handed back to
    // the heap for them before the music starts.
    auto uploadPages = std::make_unique<platform::TouchedHeap>(uploadBytes);
    GLWindow window(display, width, height, 32, options.fullscreen && !capture, "Palovire Demo",
                    options.fit && !capture, capture, options.frameWidth, options.frameHeight);
    if (capture && window.frameTooLarge) {
        std::fprintf(stderr, "palovire: --size %dx%d is larger than this OpenGL draws (%d x %d)\n",
                     options.frameWidth, options.frameHeight, window.maxFrameWidth,
                     window.maxFrameHeight);
        return 2;
    }
    if (!window.ready)
        return 1;
    std::unique_ptr<GLCheck> glCheck;
    if (options.glCheck)
        glCheck = startGLCheck(display, window);
    // Before the music starts, so that the loading time does not grow by
    // them: the GL's first use of each way of drawing, and what is left of
    // decoding the pictures (the loading time then holds only the uploads).
    if (!capture)
        warmUpDrawing(window);
    if (glCheck)
        lookAtBoth(*glCheck, window, "warming up");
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
    Music::start(display.window(), soundtrack, static_cast<double>(from));
    double musicStarted = loadClock.now();
    // Asked to end while the soundtrack's box was up: the scenes need not load first.
    if (platform::terminationRequested())
        return 0;

    float spectrum[512] = {}; // silence until the first fetch writes it
    Texture bottomBar(SceneTimeline::bottomBarPicture);
    Texture topBar(SceneTimeline::topBarPicture);
    SceneTimeline timeline;
    MainLoop loop(window, timeline, spectrum, topBar, bottomBar);
    loop.glCheck = glCheck.get();
    if (glCheck)
        lookAtBoth(*glCheck, window, "loading");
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
        result = runCapture(loop, options, window.frameWidth, window.frameHeight, counter,
                            stats.get(), startedAt);
    } else if (!window.escapePressed()) {
        LiveControls controls(loop, timer, options.loop);
        LiveRun(window, loop, controls, stats.get(), startedAt).run();
    }
    if (stats)
        stats->print(stdout);
    if (glCheck && glCheck->errors() > 0) {
        std::fprintf(stderr, "palovire: --gl-check: %lu GL errors\n", glCheck->errors());
        return 1;
    }
    return result;
}
