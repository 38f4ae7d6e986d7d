// This platform's display: SDL2.
//
// PLATFORM
//   Linux (Debian 12): X11, Wayland (natively or through XWayland) or SDL's
//   offscreen driver.
//
// LIMITATIONS
//   None beyond SdlDisplay's.
//
// DEPENDENCIES
//   SDL2.
#include "platform/Platform.h"
#include "platform/sdl/SdlDisplay.h"

namespace platform {

std::unique_ptr<Display> createDisplay(Video video) {
    return std::make_unique<SdlDisplay>(video);
}

bool startOnScreen(Display& display, char* reason, std::size_t size) {
    return static_cast<SdlDisplay&>(display).startOnScreen(reason, size);
}

} // namespace platform
