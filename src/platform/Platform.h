// The one place that knows which platform the program was built for: it
// makes that platform's display. The portable code names only the Display
// interface.
#pragma once

#include "platform/Display.h"

#include <cstddef>
#include <memory>

namespace platform {

enum class Video {
    Display,   // windows on the screen, as the person watching sees them
    Offscreen, // never shown (capture, tests): no display needed where the platform allows
};

// This platform's display (SDL on Linux, Win32 on Windows, the canvas in a
// browser page), not yet open.
// Never null.
std::unique_ptr<Display> createDisplay(Video video);

// For a live run, on a display made by createDisplay(Video::Display):
// whether its windows will be on a screen a person sees. False when no such
// screen can be reached; reason then holds one line for the user.
bool startOnScreen(Display& display, char* reason, std::size_t size);

} // namespace platform
