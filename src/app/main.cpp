// Palovire Demo: plays the demo from the folder that holds Data/.
#include "app/Demo.h"
#include "platform/Counter.h"
#include "platform/FrameLoop.h"
#include "platform/LibrarySearch.h"
#include "platform/MemoryReuse.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"
#include "platform/Termination.h"
#include "platform/web/CaptureFrames.h"
#include "run/Options.h"

#include <cstdio>
#include <memory>

namespace {

// The demo and its display for the frame loop; in a browser they outlive
// main, and the page's tests draw chosen frames through it.
class DemoFrames : public platform::FrameClient, public platform::CaptureFrames {
  public:
    DemoFrames(std::unique_ptr<platform::Display> demoDisplay, platform::Counter& counter,
               const Options& options, std::int64_t startCount)
        : display(std::move(demoDisplay)), demo(*display, counter, options, startCount) {}

    void start() { demo.start(); }
    bool pass() override { return demo.step(); }
    void ended() override { exitCode = demo.finish(); }
    bool renderCaptureFrame(long frame, int fps) final {
        return demo.renderCaptureFrame(frame, fps);
    }

    std::unique_ptr<platform::Display> display;
    Demo demo;
    int exitCode = 1;
};

} // namespace

int main(int argc, char** argv) {
    platform::loadLibrariesFromSystemOnly();
    platform::Counter& counter = platform::systemCounter();
    const std::int64_t startCount = counter.now(); // what the first picture is timed from
    platform::keepFreedMemory();
    platform::useStartingConsole();
    static Options options; // the demo keeps pointers into it, maybe beyond main
    switch (parseOptions(argc, argv, options, stdout, stderr)) {
    case ParseResult::ExitOk:
        return 0;
    case ParseResult::ExitUsage:
        return 2;
    case ParseResult::Run:
        break;
    }
    const bool live = options.captureDir == nullptr;
    // Before any thread starts, so that every thread leaves the signals to the watch.
    if (live)
        platform::watchTerminationRequests();
    auto display =
        platform::createDisplay(live ? platform::Video::Display : platform::Video::Offscreen);
    char reason[512];
    if (live && !platform::startOnScreen(*display, reason, sizeof reason)) {
        std::fprintf(stderr, "%s\n", reason);
        return 1;
    }
    // In a browser the passes run after main has returned, so the demo
    // lives on the heap until its run has ended.
    auto* frames = new DemoFrames(std::move(display), counter, options, startCount);
    // A demo that did not start has no passes to make: its first pass ends
    // it, so a browser's page hears of the end as after a run.
    frames->start();
    if (!platform::runFrames(*frames))
        return 0;
    const int exitCode = frames->exitCode;
    delete frames;
    return exitCode;
}
