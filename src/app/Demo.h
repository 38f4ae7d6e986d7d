// The demo from start to end: set-up in order, the passes, teardown.
//
// The program (app/main.cpp) starts the demo and hands it to the platform's
// frame loop (platform/FrameLoop.h), which calls step() until the run ends,
// in a loop of its own on a desktop and from the frame callback in a
// browser, then finish(). runDemo does the same in one call. startCount is the counter's reading
// when the program started, where --stats counts the time to the first picture from.
#pragma once

#include "platform/Counter.h"
#include "platform/Display.h"
#include "run/Options.h"

#include <memory>

class Capture;
class FrameStats;
class GLCheck;
class GLWindow;
class ImagePreload;
class LiveControls;
class LiveRun;
class Music;
class Passes;
struct SceneTimeline;
class Texture;
class Timer;
namespace platform {
class TouchedHeap;
}

class Demo {
  public:
    Demo(platform::Display& display, platform::Counter& counter, const Options& options,
         std::int64_t startCount);
    ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // Opens the window and loads everything; a capture also renders here.
    // True when live passes follow (step); false when the run is over
    // already (a failure, a capture, Escape during the loading).
    bool start();
    // One live pass; false once the run has ended.
    bool step();
    // Prints the figures (--stats) and returns the process exit code: 0 when
    // the window became ready, 1 when not (or the capture failed).
    int finish();

    // Draws frame `frame` of a capture at fps frames a second into the window,
    // exactly as the capture does (the same times, deltas and spectra): the
    // passes before it replayed with drawing off from the start. The live
    // run's own moment is lost; for tests that compare pictures. False
    // before a successful start or past the end.
    bool renderCaptureFrame(long frame, int fps);

  private:
    bool joinParts();

    platform::Display& display;
    platform::Counter& counter;
    Options options;
    double startedAt;
    int exitCode = 1;

    // Declared in the order they are made, so that they go in reverse.
    std::unique_ptr<Capture> recorder; // a capture's, else null
    std::unique_ptr<ImagePreload> preload;
    std::unique_ptr<platform::TouchedHeap> uploadPages;
    std::unique_ptr<GLWindow> window;
    std::unique_ptr<GLCheck> glCheck;
    std::unique_ptr<FrameStats> stats;
    std::unique_ptr<Music> music; // plays on the capture's device, so made after it
    float spectrum[512] = {};     // silence until the first fetch writes it
    std::unique_ptr<Texture> bottomBar;
    std::unique_ptr<Texture> topBar;
    std::unique_ptr<SceneTimeline> timeline;
    std::unique_ptr<Passes> passes;
    std::unique_ptr<Timer> timer;
    std::unique_ptr<LiveControls> controls;
    std::unique_ptr<LiveRun> live;
};

// The whole demo, start to finish, in a loop of its own (the tests' way to
// run it); the process exit code.
int runDemo(platform::Display& display, platform::Counter& counter, const Options& options,
            std::int64_t startCount);
