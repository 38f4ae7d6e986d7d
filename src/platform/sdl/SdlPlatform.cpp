// This platform's window system: SDL2.
//
// PLATFORM
//   Linux (Debian 12), X11 or SDL's offscreen driver.
//
// LIMITATIONS
//   None beyond SdlWindowSystem's.
//
// DEPENDENCIES
//   SDL2.
#include "platform/Platform.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform {

std::unique_ptr<WindowSystem> createWindowSystem(Video video) {
    return std::make_unique<SdlWindowSystem>(video);
}

bool startOnScreen(WindowSystem& system, char* reason, std::size_t size) {
    return static_cast<SdlWindowSystem&>(system).startOnScreen(reason, size);
}

} // namespace platform
