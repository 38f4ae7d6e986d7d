// Palovire Demo: plays the demo from the folder that holds Data/.
#include "app/Demo.h"
#include "platform/Counter.h"
#include "platform/MemoryReuse.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"
#include "platform/Termination.h"
#include "run/Options.h"

#include <cstdio>

int main(int argc, char** argv) {
    platform::Counter& counter = platform::systemCounter();
    const std::int64_t startCount = counter.now(); // what the first picture is timed from
    platform::keepFreedMemory();
    platform::useStartingConsole();
    Options options;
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
    return runDemo(*display, counter, options, startCount);
}
