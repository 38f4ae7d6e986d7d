#include "app/Demo.h"

#include "assets/ImagePreload.h"
#include "assets/Texture.h"
#include "audio/Music.h"
#include "capture/Capture.h"
#include "gl/GL.h"
#include "gl/GLCheck.h"
#include "gl/GLWindow.h"
#include "live/LiveControls.h"
#include "live/LiveRun.h"
#include "platform/DataPath.h"
#include "platform/MemoryReuse.h"
#include "platform/Termination.h"
#include "run/FrameStats.h"
#include "run/Passes.h"
#include "run/SceneTimeline.h"
#include "run/Timer.h"
#include "run/WarmUp.h"

#include <cstdio>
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
    if (window.insetBinding().ownContext) {
        window.makePbufferCurrent();
        check.after(platform::Target::Offscreen, stage);
        window.makeWindowCurrent();
    }
    check.after(platform::Target::Window, stage);
}

// Watches every context of the window and reports what setting them up did.
std::unique_ptr<GLCheck> startGLCheck(platform::Display& display, GLWindow& window) {
    auto check = std::make_unique<GLCheck>(stderr);
    if (window.insetBinding().ownContext) {
        window.makePbufferCurrent();
        check->watch(display, platform::Target::Offscreen);
        window.makeWindowCurrent();
    }
    check->watch(display, platform::Target::Window);
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    std::fprintf(stderr, "palovire: --gl-check: %s; %s, OpenGL %s\n",
                 check->debugMessages(platform::Target::Window)
                     ? "the GL's own messages (KHR_debug)"
                     : "glGetError (the GL has no KHR_debug)",
                 renderer ? renderer : "?", version ? version : "?");
    lookAtBoth(*check, window, "setting up");
    return check;
}

} // namespace

Demo::Demo(platform::Display& demoDisplay, platform::Counter& demoCounter,
           const Options& demoOptions, std::int64_t startCount)
    : display(demoDisplay), counter(demoCounter), options(demoOptions),
      startedAt(counterSeconds(counter, startCount)) {}

Demo::~Demo() = default;

bool Demo::start() {
    const bool capture = options.captureDir != nullptr;
    exitCode = 1;
    // Said before the boxes of each missing file, which do not say where
    // the program looked.
    const std::string missingData = platform::missingDataLine(platform::dataFolderCandidates());
    if (!missingData.empty())
        std::fprintf(stderr, "%s\n", missingData.c_str());
    if (capture) {
        recorder = std::make_unique<Capture>(captureChoices(options));
        switch (recorder->prepare()) {
        case Capture::Prepared::Render:
            break;
        case Capture::Prepared::Done:
            exitCode = 0;
            return false;
        case Capture::Prepared::Failed:
            return false;
        case Capture::Prepared::Refused:
            exitCode = 2;
            return false;
        }
        if (options.join)
            return joinParts();
    }
    // Decoded while the window is set up; gone, with anything not taken, at time zero.
    const char* pictures[SceneTimeline::maxPictures];
    const unsigned pictureCount = SceneTimeline::pictures(pictures);
    preload = std::make_unique<ImagePreload>(pictures, pictureCount);
    // The pages the uploads will take, touched meanwhile too; handed back to
    // the heap for them before the music starts.
    uploadPages = std::make_unique<platform::TouchedHeap>(uploadBytes);
    window = std::make_unique<GLWindow>(display, width, height, 32, options.fullscreen && !capture,
                                        "Palovire Demo", options.fit && !capture, capture,
                                        options.frameWidth, options.frameHeight);
    const GLWindow::FrameLimit limit = window->frameLimit();
    if (capture && limit.exceeded) {
        std::fprintf(stderr, "palovire: --size %dx%d is larger than this OpenGL draws (%d x %d)\n",
                     options.frameWidth, options.frameHeight, limit.maxWidth, limit.maxHeight);
        exitCode = 2;
        return false;
    }
    if (!window->isReady())
        return false;
    exitCode = 0;
    if (options.glCheck)
        glCheck = startGLCheck(display, *window);
    // Before the music starts, so that the loading time does not grow by
    // them: the GL's first use of each way of drawing, and what is left of
    // decoding the pictures (the loading time then holds only the uploads).
    if (!capture)
        warmUpDrawing(*window);
    if (glCheck)
        lookAtBoth(*glCheck, *window, "warming up");
    preload->waitForAll();
    uploadPages.reset();

    if (options.stats)
        stats = std::make_unique<FrameStats>();

    // Live, --from starts the music there, as sample-exactly as at 0.
    const float from = capture ? 0.0f : static_cast<float>(options.from);
    Timer loadClock(counter);
    // A capture has no sound device to leave alone: it writes the sound to a file.
    music = std::make_unique<Music>(capture ? &recorder->soundDevice() : nullptr,
                                    options.mute && !capture);
    music->start(display.window(), soundtrack, static_cast<double>(from));
    double musicStarted = loadClock.now();
    // Asked to end while the soundtrack's box was up: the scenes need not load first.
    if (platform::terminationRequested()) {
        stats.reset(); // nothing ran to count
        return false;
    }

    bottomBar = std::make_unique<Texture>(SceneTimeline::bottomBarPicture, preload.get());
    topBar = std::make_unique<Texture>(SceneTimeline::topBarPicture, preload.get());
    timeline = std::make_unique<SceneTimeline>(preload.get(), options.gentle);
    passes = std::make_unique<Passes>(*window, *timeline, spectrum, *topBar, *bottomBar);
    passes->glCheck = glCheck.get();
    if (glCheck)
        lookAtBoth(*glCheck, *window, "loading");
    if (from > 0)
        passes->seekTo(from, SpectrumAt(*music)); // part of the loading
    timer = std::make_unique<Timer>(counter);
    if (stats)
        stats->setLoadingSeconds(timer->startTime - musicStarted);
    if (from > 0)
        timer->setElapsed(from);
    preload.reset();

    if (capture) {
        exitCode = recorder->run(*passes, *music, window->layout().frameWidth,
                                 window->layout().frameHeight, counter, stats.get(), startedAt);
        return false;
    }
    controls = std::make_unique<LiveControls>(*passes, *timer, *music, options.loop);
    live = std::make_unique<LiveRun>(*window, *passes, *controls, *music, stats.get(), startedAt);
    return true;
}

// No window: the parts are copied, and only the soundtrack is needed, whole.
bool Demo::joinParts() {
    music = std::make_unique<Music>(&recorder->soundDevice(), false);
    music->start(display.window(), soundtrack, 0.0);
    exitCode = recorder->join(*music);
    return false;
}

bool Demo::step() {
    return live && live->step();
}

int Demo::finish() {
    if (stats)
        stats->print(stdout);
    std::fflush(stdout);
    if (glCheck && glCheck->errors() > 0) {
        std::fprintf(stderr, "palovire: --gl-check: %lu GL errors\n", glCheck->errors());
        return 1;
    }
    return exitCode;
}

bool Demo::renderCaptureFrame(long frame, int fps) {
    return passes && passes->replayTo(frame, FixedRate{fps}, SpectrumAt(*music));
}

int runDemo(platform::Display& display, platform::Counter& counter, const Options& options,
            std::int64_t startCount) {
    Demo demo(display, counter, options, startCount);
    if (demo.start()) {
        while (demo.step()) {
        }
    }
    return demo.finish();
}
