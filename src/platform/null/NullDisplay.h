// The null port's display: no window at all. It records every call by name, fails the step it is
// told to, keeps a ledger of what opening acquired and closing released, and hands out the events a
// test queues. Handles are made-up non-null pointers; no GL context is ever current, so GL calls
// linked into the program do nothing. Entry points fetched with glProcAddress are fakes that answer
// from the fields below and record their calls in glCalls; only the most recently constructed
// NullDisplay answers them.
//
// PLATFORM
//   Any: standard C++ only. The unit tests script it; a new port can start
//   from the null port and replace one piece at a time.
//
// LIMITATIONS
//   Nothing is ever shown and no GL context exists: the GL entry points it
//   hands out are fakes, and GL calls linked into the program do nothing.
//
// DEPENDENCIES
//   The GL headers (for the fakes' signatures).
#pragma once

#include "platform/Display.h"

#include <deque>
#include <string>
#include <vector>

namespace platform {

class NullDisplay : public platform::Display {
  public:
    // The step of open that fails (None: open succeeds).
    platform::OpenFailure failingStep = platform::OpenFailure::None;
    // A failing PixelFormat step: a format was found but not taken.
    bool formatRefused = false;
    // Another call that fails: "openOffscreenTarget", "makeCurrent" (the
    // window's target), "makeCurrent(shared)" (the off-screen one),
    // "glProcAddress glX", ... or empty; and which call of that name: 1 for
    // the first.
    std::string failing;
    int failingOccurrence = 1;
    // false: both targets share the window's context, as in a browser.
    bool ownOffscreenContext = true;
    // What modeNotSwitched answers: a display that only pretends to switch.
    const char* notSwitched = nullptr;

    std::vector<std::string> calls;
    // What open and openOffscreenTarget acquired, in order, and not yet
    // released: "windowing", "display mode", "window", "window context",
    // "offscreen context". close moves them, last first, to released.
    std::vector<std::string> held;
    std::vector<std::string> released;
    // Events waiting to be polled, and events that happen later: each one
    // joins events once present has been called afterPresents times (a key
    // pressed while the pass after that present draws).
    std::deque<platform::Event> events;
    struct LaterEvent {
        int afterPresents;
        platform::Event event;
    };
    std::vector<LaterEvent> later;
    int presents = 0;

    // What open was asked for.
    platform::DisplayRequest request;
    std::string title;

    int count(const std::string& name) const;
    platform::WindowHandle windowHandle() const;

    platform::OpenFailure open(const platform::DisplayRequest& request) override;
    bool openOffscreenTarget() override;
    bool pixelFormatRefused() const override { return formatRefused; }
    bool offscreenHasOwnContext() const override { return ownOffscreenContext; }
    bool makeCurrent(platform::Target target) override;
    bool pollEvent(platform::Event& event) override;
    void present() override;
    void* glProcAddress(const char* name) override;
    void drawableSize(int& width, int& height) override;
    platform::WindowHandle window() const override;
    const char* modeNotSwitched() const override { return notSwitched; }
    void close() override;

    // What the fetched GL entry points answer.
    const char* glVersion = "4.5 (Compatibility Profile) Mesa";
    const char* glExtensions = "GL_ARB_depth_texture GL_ARB_framebuffer_object GL_ARB_multisample";
    unsigned int framebufferStatus = 0x8CD5; // GL_FRAMEBUFFER_COMPLETE
    int textureWidth = 256;                  // level 0 of any texture
    int textureHeight = 256;
    bool textureSizeDelivered = true; // false: the size queries write nothing
    // "glName@context" for each fetched entry point called, context being
    // "window", "shared" (the off-screen target's own) or "none" as made
    // current.
    std::vector<std::string> glCalls;
    std::string current = "none";

    NullDisplay();
    ~NullDisplay() override;

    // What drawableSize answers, and where the latest glBlitFramebuffer put
    // the picture: x0, y0, x1, y1 of its destination.
    int drawableWidth = 800;
    int drawableHeight = 600;
    int blitDestination[4] = {};

  private:
    // Records the call; true when it is the one that must fail.
    bool call(const std::string& name);
    // One step of open: false when it is the step that fails.
    bool step(platform::OpenFailure which);
    bool windowMade = false;
};

} // namespace platform
