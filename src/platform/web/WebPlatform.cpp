// This platform's display: the browser page's canvas (WebDisplay).
//
// PLATFORM
//   Any browser with WebGL 1.
//
// LIMITATIONS
//   Video::Offscreen gives the same canvas: a page has no hidden window.
//
// DEPENDENCIES
//   WebDisplay.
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
