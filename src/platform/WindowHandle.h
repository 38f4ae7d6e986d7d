// The window as an opaque handle that the portable code passes around (to
// own message boxes) without knowing what stands behind it: an SDL window
// with SDL, an HWND on Windows.
#pragma once

namespace platform {

struct PlatformWindow;

// A window, or null for "no window" (a message box without an owner).
using WindowHandle = PlatformWindow*;

} // namespace platform
