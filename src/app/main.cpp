// Palovire Demo: plays the demo from the folder that holds Data/.
#include "app/Demo.h"
#include "app/Options.h"
#include "platform/Counter.h"
#include "platform/MemoryReuse.h"
#include "platform/Platform.h"
#include "platform/Terminal.h"

#include <cstdio>

int main(int argc, char** argv) {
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
    auto windowSystem = platform::createWindowSystem(options.captureDir ? platform::Video::Offscreen
                                                                        : platform::Video::Display);
    return runDemo(*windowSystem, platform::systemCounter(), options);
}
