// The one place that knows which platform the program was built for: it
// makes that platform's window system. The portable code names only the
// WindowSystem interface.
#pragma once

#include "platform/WindowSystem.h"

#include <cstddef>
#include <memory>

namespace platform {

enum class Video {
    Display,   // windows on the screen, as the person watching sees them
    Offscreen, // never shown (capture, tests): no display needed where the platform allows
};

// This platform's window system (SDL on Linux, Win32 on Windows). Never null.
std::unique_ptr<WindowSystem> createWindowSystem(Video video);

// For a live run, on a window system made by createWindowSystem(Video::Display):
// whether its windows will be on a screen a person sees. False when no such
// screen can be reached; reason then holds one line for the user.
bool startOnScreen(WindowSystem& system, char* reason, std::size_t size);

} // namespace platform
