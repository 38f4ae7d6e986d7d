// This platform's display: the browser page's canvas (WebDisplay).
#include "platform/Platform.h"
#include "platform/web/WebDisplay.h"

namespace platform {

std::unique_ptr<Display> createDisplay(Video) {
    return std::make_unique<WebDisplay>();
}

bool startOnScreen(Display&, char*, std::size_t) {
    return true; // the page is on the screen of whoever opened it
}

} // namespace platform
