// Opaque handles that the portable code passes around without knowing what
// stands behind them: an SDL window and GL context with SDL, an HWND and an
// HGLRC on Windows.
#pragma once

namespace platform {

struct PlatformWindow;
struct PlatformContext;

// A window, or null for "no window" (a message box without an owner).
using WindowHandle = PlatformWindow*;
// A GL rendering context, or null.
using ContextHandle = PlatformContext*;

} // namespace platform
