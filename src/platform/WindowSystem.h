// The windowing layer under GLWindow: a window class with its window
// procedure, the display mode, the window, its pixel format and GL contexts,
// the message queue (with the keys the viewer plays the demo with),
// presentation and the Escape key.
//
// Each operation stands for one step of the window's set-up or of a pass and
// reports failure the way the caller tests it (false, 0 or null). Nothing
// here shows a message; GLWindow decides what to tell the user. The SDL
// implementation is SdlWindowSystem; tests drive GLWindow with a fake.
#pragma once

#include "platform/WindowHandle.h"

namespace platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
};

// What the window's drawable must offer. Platforms that choose the visual when
// the window is created (X11) take it at createWindow; others at setPixelFormat.
struct PixelFormat {
    int colorBits = 32;
    int alphaBits = 0;
    int depthBits = 16;
    int stencilBits = 8;
    bool doubleBuffered = true;
};

enum class MessageKind {
    Other,
    Quit,            // posted by postQuit; never dispatched
    Close,           // the close box, Alt+F4, or the session asking the program to end
    Destroy,         // the window is being destroyed
    EraseBackground, // the platform wants the background painted
    KeyDown,
};

// Key codes of KeyDown: the keys the program acts on, numbered as the
// Windows virtual keys, so that a Win32 platform passes its virtual-key code
// on as it is. Every other key arrives with a non-zero code that is none of
// these (SDL: 0x100 + its scancode).
constexpr int KeyEscape = 0x1B;
constexpr int KeySpace = 0x20;
constexpr int KeyHome = 0x24;
constexpr int KeyLeft = 0x25;
constexpr int KeyRight = 0x27;

struct WindowMessage {
    MessageKind kind = MessageKind::Other;
    int key = 0;         // for KeyDown: one of the codes above, or another non-zero code
    bool repeat = false; // for KeyDown: sent again by the key being held down
};

class WindowSystem;

// The window procedure named by the window class: it receives every message
// that dispatchMessage delivers and those sent during default handling.
using WindowProc = long (*)(WindowSystem& system, WindowHandle window,
                            const WindowMessage& message);

class WindowSystem {
  public:
    virtual ~WindowSystem() = default;

    // A class named className whose messages go to proc. False: failure.
    virtual bool registerClass(const char* className, WindowProc proc) = 0;
    virtual void unregisterClass(const char* className) = 0;

    // The primary display's current mode. False: failure.
    virtual bool currentDisplayMode(DisplayMode& mode) = 0;
    // A temporary switch to mode (undone by the platform when the program
    // ends). False, with the display untouched, when it cannot be had.
    virtual bool changeDisplayMode(const DisplayMode& mode) = 0;
    virtual void hideCursor() = 0;

    // A window whose client area is width x height, full-screen (borderless,
    // in the switched mode) or windowed with a frame; windowed windows are
    // visible at once. Null: failure.
    virtual WindowHandle createWindow(const char* className, const char* title, int width,
                                      int height, bool fullscreen, const PixelFormat& format) = 0;
    // A borderless window that covers the primary display in the mode it is
    // in, without switching it (--fit), hidden until showWindow. Its
    // drawable is the display's size. Null: failure.
    virtual WindowHandle createDesktopWindow(const char* className, const char* title,
                                             const PixelFormat& format) = 0;
    // The size in pixels of the window's drawable now; 0 x 0 when unknown.
    virtual void drawableSize(WindowHandle window, int& width, int& height) = 0;
    // Shown, painted once, in front and holding the keyboard focus.
    virtual void showWindow(WindowHandle window) = 0;
    virtual void destroyWindow(WindowHandle window) = 0;

    // A pixel format close to format for the window; 0: none.
    virtual int choosePixelFormat(WindowHandle window, const PixelFormat& format) = 0;
    virtual bool setPixelFormat(WindowHandle window, int pixelFormat,
                                const PixelFormat& format) = 0;

    // A GL context for the window's drawable; null: failure.
    virtual ContextHandle createContext(WindowHandle window) = 0;
    // A GL context for the window's drawable that shares textures and
    // display lists with share; null: failure.
    virtual ContextHandle createSharedContext(WindowHandle window, ContextHandle share) = 0;
    // Binds context to the calling thread (null: none). The previously
    // current context is flushed. False: failure.
    virtual bool makeCurrent(WindowHandle window, ContextHandle context) = 0;
    // The last call of a second thread that made a context current: releases
    // it, and frees what the system keeps for the calling thread.
    virtual void leaveThread(WindowHandle window) = 0;
    virtual void deleteContext(ContextHandle context) = 0;
    // The address of a GL entry point of the current context, or null.
    virtual void* getProcAddress(const char* name) = 0;

    // Takes at most one queued message without waiting. False: none queued.
    virtual bool peekMessage(WindowMessage& message) = 0;
    // Delivers a taken message to the window procedure of its class.
    virtual long dispatchMessage(WindowHandle window, const WindowMessage& message) = 0;
    // What the platform does with a message the program leaves alone; for
    // Close that is destroying the window, whose procedure then receives
    // Destroy before this returns.
    virtual long defaultHandling(WindowHandle window, const WindowMessage& message) = 0;
    // Queues Quit for the thread.
    virtual void postQuit() = 0;

    // Presents the back buffer of the window's current context.
    virtual void swapBuffers(WindowHandle window) = 0;

    // True when Escape is down now or was pressed since the previous call.
    virtual bool escapePressed() = 0;
};

} // namespace platform
