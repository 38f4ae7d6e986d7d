// The display under GLWindow: what the demo asks of a platform to show its
// pictures and hear its viewer. One Display per process, made by
// createDisplay (platform/Platform.h).
//
// It opens the window with its GL drawing target and the off-screen target
// the inset is drawn into, switches between the two, presents, finds GL
// entry points, hands out the viewer's events one at a time and closes
// again. How a platform gets there (window classes and procedures, pixel
// formats, its own message chains) is its own business. Nothing here shows a
// message: open says which step failed, and GLWindow tells the user.
//
// A new platform implements the operations below, each of which says what
// its failure looks like. Implementations: sdl/SdlDisplay (Linux),
// win32/Win32Display (Windows), web/WebDisplay (a browser page),
// null/NullDisplay (no window; the unit tests script it).
#pragma once

#include "platform/WindowHandle.h"

namespace platform {

enum class DisplayStyle {
    SwitchMode, // full screen: the display switched to width x height at bitsPerPixel
    Windowed,   // a framed window whose drawable is width x height
    FitDesktop, // full screen in the display's own mode, no switch (--fit); the
                // drawable is the display's size
};

// The window's drawable: bitsPerPixel colour, 16-bit depth, 8-bit stencil,
// double-buffered, a GL context with the compatibility profile.
struct DisplayRequest {
    const char* title = "";
    int width = 0;
    int height = 0;
    int bitsPerPixel = 32;
    DisplayStyle style = DisplayStyle::Windowed;
};

// The step of opening that failed, in the order open takes them. GLWindow
// shows each its own message box (Window: none, there is nothing to show it
// over and the platform has said what it could).
enum class OpenFailure {
    None,
    Start,           // the platform's windowing could not start
    DisplaySettings, // the display's current mode could not be read (SwitchMode)
    ModeSwitch,      // the display cannot show the requested mode (SwitchMode)
    Window,          // no window
    PixelFormat,     // the window's drawable could not have the requested
                     // format (pixelFormatRefused says how)
    Context,         // no GL context for the window's drawable
    ContextCurrent,  // the window's context could not be made current
};

// Where GL commands go.
enum class Target {
    Window,    // the window's back buffer
    Offscreen, // the inset's picture (with a context of its own, that context)
};

// The keys the program acts on; every other key arrives as Other. Each port
// translates its own key codes into these.
enum class Key {
    None,  // no key (an Event that is not a key)
    Other, // a key the program does not act on
    Escape,
    Space,
    Home,
    Left,
    Right,
};

struct Event {
    enum class Kind {
        None, // something the program need not know about was taken
        Quit, // the close box, Alt+F4, the session or a termination request
        Key,  // a key went down
    };
    Kind kind = Kind::None;
    Key key = Key::None; // Key: the key that went down, never None
    bool repeat = false; // Key: sent again by the key being held down
};

class Display {
  public:
    virtual ~Display() = default;

    // Opens the window as asked, shown, in front, holding the keyboard focus,
    // with its GL context current on the calling thread. Anything but None
    // names the step that failed; what the steps before it acquired stays
    // until close (the window too, so that a box can be shown over it).
    virtual OpenFailure open(const DisplayRequest& request) = 0;
    // After open failed at PixelFormat: true when a format close to the
    // request was found but the window would not take it, false when none
    // was found. Optional: a platform that sets the format in one step (or
    // never fails at it) keeps the default.
    virtual bool pixelFormatRefused() const { return false; }
    // After a successful open: the off-screen target's context, sharing
    // textures and renderbuffers with the window's, not yet current. False:
    // it could not be had. A platform whose targets share one context
    // (offscreenHasOwnContext false) has nothing to make and answers true.
    virtual bool openOffscreenTarget() = 0;
    // Whether Target::Offscreen has a GL context of its own. Without one,
    // GLWindow separates the targets itself (framebuffer binding, viewport).
    virtual bool offscreenHasOwnContext() const = 0;
    // Makes target's context current on the calling thread, flushing the
    // one it leaves. False: the switch failed (the current context is then
    // undefined). With one context, Offscreen is the window's.
    virtual bool makeCurrent(Target target) = 0;
    // Takes at most one event without waiting, in the order they happened.
    // False: none was waiting. Every key that goes down while the window
    // has the keyboard focus arrives as one Key event; nothing else tells
    // of keys. After Quit has been delivered nothing needs to be polled any
    // more.
    virtual bool pollEvent(Event& event) = 0;
    // Shows the window's back buffer; does nothing once the window is gone
    // (closed by the viewer) or was never opened.
    virtual void present() = 0;
    // The address of a GL entry point of the current context, or null.
    virtual void* glProcAddress(const char* name) = 0;
    // The size in pixels of the window's drawable now; 0 x 0 when unknown.
    virtual void drawableSize(int& width, int& height) = 0;
    // The window, as the owner of message boxes shown over it; null before
    // it is made and after close.
    virtual WindowHandle window() const = 0;
    // After a successful open with SwitchMode: null when the display shows
    // the requested mode. A display that can only pretend to switch (it
    // would stretch the picture over its own shape) opens as FitDesktop
    // instead and names itself here for the user ("Wayland").
    virtual const char* modeNotSwitched() const { return nullptr; }
    // Releases what open and openOffscreenTarget acquired, in reverse order
    // (contexts, window, display mode, the platform's windowing); nothing
    // is current afterwards. Safe to call again, or without a prior open.
    virtual void close() = 0;
};

} // namespace platform
