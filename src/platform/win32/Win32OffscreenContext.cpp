// A GL context on a window that is never shown, for tests and tools.
//
// PLATFORM
//   Windows with an OpenGL driver; tested under Wine 8 with Mesa llvmpipe.
//
// LIMITATIONS
//   - The window is hidden, not off the screen: under Wine its GL still
//     goes through X, so a display (Xvfb) is needed, unlike SDL's offscreen
//     driver on Linux.
//   - What a hidden window's back buffer keeps is the driver's business;
//     read pixels back before swap().
//
// DEPENDENCIES
//   user32, gdi32, opengl32.
#include "platform/OffscreenContext.h"

#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

const char* const className = "PalovireOffscreen";

// Registered once, for the life of the process.
bool registerOffscreenClass() {
    static const bool registered = [] {
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.style = CS_OWNDC;
        windowClass.lpfnWndProc = DefWindowProcA;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className;
        return RegisterClassExA(&windowClass) != 0;
    }();
    return registered;
}

bool setPixelFormat(HDC dc) {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 16;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    int format = ChoosePixelFormat(dc, &descriptor);
    return format != 0 && SetPixelFormat(dc, format, &descriptor);
}

void fail(const char* what) {
    std::fprintf(stderr, "OffscreenContext: %s failed (error %lu)\n", what,
                 static_cast<unsigned long>(GetLastError()));
}

} // namespace

OffscreenContext::OffscreenContext(int width, int height) {
    if (!registerOffscreenClass()) {
        fail("RegisterClassExA");
        return;
    }
    HWND hwnd = CreateWindowExA(0, className, "offscreen", WS_POPUP, 0, 0, width, height, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!hwnd) {
        fail("CreateWindowExA");
        return;
    }
    window = hwnd;
    HDC dc = GetDC(hwnd);
    if (!setPixelFormat(dc)) {
        fail("SetPixelFormat");
        return;
    }
    HGLRC glrc = wglCreateContext(dc);
    if (!glrc) {
        fail("wglCreateContext");
        return;
    }
    if (!wglMakeCurrent(dc, glrc)) {
        fail("wglMakeCurrent");
        wglDeleteContext(glrc);
        return;
    }
    context = glrc;
}

OffscreenContext::~OffscreenContext() {
    if (context) {
        wglMakeCurrent(nullptr, nullptr);
        wglDeleteContext(static_cast<HGLRC>(context));
    }
    if (window)
        DestroyWindow(static_cast<HWND>(window));
}

void OffscreenContext::swap() {
    if (window && context)
        SwapBuffers(GetDC(static_cast<HWND>(window)));
}

} // namespace platform
