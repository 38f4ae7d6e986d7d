// The demo from start to end: set-up in order, the passes, teardown.
// Returns the process exit code: 0 when the window became ready, 1 when not.
// startCount is the counter's reading when the program started, where
// --stats counts the time to the first picture from.
#pragma once

#include "platform/Counter.h"
#include "platform/Display.h"
#include "run/Options.h"

int runDemo(platform::Display& display, platform::Counter& counter, const Options& options,
            std::int64_t startCount);
