// The one place that knows which platform the program was built for: it
// makes that platform's window system. The portable code names only the
// WindowSystem interface.
#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace platform {

enum class Video {
    Display,   // windows on the screen, as the person watching sees them
    Offscreen, // never shown (capture, tests): no display needed where the platform allows
};

// This platform's window system (SDL on Linux, Win32 on Windows). Never null.
std::unique_ptr<WindowSystem> createWindowSystem(Video video);

} // namespace platform
