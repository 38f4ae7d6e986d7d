#include "platform/Platform.h"
#include "platform/sdl/SdlWindowSystem.h"

namespace platform {

std::unique_ptr<WindowSystem> createWindowSystem(Video video) {
    return std::make_unique<SdlWindowSystem>(video);
}

} // namespace platform
