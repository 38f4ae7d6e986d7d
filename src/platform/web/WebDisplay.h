// PLATFORM: a web browser, through Emscripten's HTML5 API. LIMITATIONS: the
// notes below. DEPENDENCIES: Emscripten, gl4es (GL 1.x over WebGL 1).
//
// The display in a browser page: a WebGL 1 context on the page's canvas
// ("#canvas"), with the scenes' GL 1.x translated by gl4es.
//
// Platform notes:
// - The page owns the window: the canvas is always width x height pixels
//   and the page scales it to fit (4:3, black around); the display styles
//   all give the same canvas. Full screen is the page's (F, double-click).
// - WebGL has no shared contexts: the off-screen target is the canvas's own
//   context (offscreenHasOwnContext false), GLWindow binds its framebuffer.
// - present does nothing: the browser shows the canvas when the frame
//   callback returns.
// - Keys come from the page's key-down events, by their names: Space,
//   Home, Left, Right and Escape, every other key as Key::Other. Quit never
//   comes: a page ends when it is closed.
#pragma once

#include "platform/Display.h"

namespace platform {

class WebDisplay : public Display {
  public:
    WebDisplay() = default;
    ~WebDisplay() override;
    WebDisplay(const WebDisplay&) = delete;
    WebDisplay& operator=(const WebDisplay&) = delete;

    OpenFailure open(const DisplayRequest& request) override;
    bool openOffscreenTarget() override { return true; }
    bool offscreenHasOwnContext() const override { return false; }
    bool makeCurrent(Target target) override;
    bool pollEvent(Event& event) override;
    void present() override {}
    void* glProcAddress(const char* name) override;
    void drawableSize(int& width, int& height) override;
    WindowHandle window() const override;
    void close() override;

    // Called from the page's key-down events.
    void keyDown(Key key, bool repeat);

  private:
    static constexpr int queueSize = 64;
    Event queue[queueSize];
    int queueHead = 0;
    int queueCount = 0;
    int context = 0; // the WebGL context's handle; 0: none
    int width = 0;
    int height = 0;
};

} // namespace platform
