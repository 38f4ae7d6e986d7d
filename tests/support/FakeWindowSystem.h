// A window system that records every call by name, fails the step it is told
// to, and delivers the messages a test queues. Handles are made-up non-null
// pointers; no GL context is ever current, so GL calls linked into the
// program do nothing. Entry points fetched with getProcAddress are fakes that
// answer from the fields below and record their calls in glCalls; only the
// most recently constructed FakeWindowSystem answers them.
#pragma once

#include "platform/WindowSystem.h"

#include <deque>
#include <string>
#include <vector>

class FakeWindowSystem : public platform::WindowSystem {
  public:
    // The name of the call that fails ("registerClass", "currentDisplayMode",
    // "changeDisplayMode", "createWindow", "choosePixelFormat",
    // "setPixelFormat", "createContext", "makeCurrent" (the window's context),
    // "makeCurrent(shared)", "createSharedContext", "getProcAddress glX", ...),
    // or empty.
    std::string failing;
    // Which call of that name fails: 1 for the first.
    int failingOccurrence = 1;

    std::vector<std::string> calls;
    std::deque<platform::WindowMessage> queue;
    // Answers of escapePressed, in order; false once used up.
    std::deque<bool> escapeAnswers;
    platform::WindowProc proc = nullptr;
    int swaps = 0;

    platform::WindowHandle window() const;
    platform::ContextHandle context() const;
    platform::ContextHandle sharedContext() const;
    int count(const std::string& name) const;

    bool registerClass(const char* className, platform::WindowProc windowProc) override;
    void unregisterClass(const char* className) override;
    bool currentDisplayMode(platform::DisplayMode& mode) override;
    bool changeDisplayMode(const platform::DisplayMode& mode) override;
    void hideCursor() override;
    platform::WindowHandle createWindow(const char* className, const char* title, int width,
                                        int height, bool fullscreen,
                                        const platform::PixelFormat& format) override;
    platform::WindowHandle createDesktopWindow(const char* className, const char* title,
                                               const platform::PixelFormat& format) override;
    void drawableSize(platform::WindowHandle window, int& width, int& height) override;
    void showWindow(platform::WindowHandle window) override;
    void destroyWindow(platform::WindowHandle window) override;
    int choosePixelFormat(platform::WindowHandle window,
                          const platform::PixelFormat& format) override;
    bool setPixelFormat(platform::WindowHandle window, int pixelFormat,
                        const platform::PixelFormat& format) override;
    platform::ContextHandle createContext(platform::WindowHandle window) override;
    platform::ContextHandle createSharedContext(platform::WindowHandle window,
                                                platform::ContextHandle share) override;
    bool makeCurrent(platform::WindowHandle window, platform::ContextHandle context) override;
    void leaveThread(platform::WindowHandle window) override;
    void deleteContext(platform::ContextHandle context) override;
    void* getProcAddress(const char* name) override;
    bool peekMessage(platform::WindowMessage& message) override;
    long dispatchMessage(platform::WindowHandle window,
                         const platform::WindowMessage& message) override;
    long defaultHandling(platform::WindowHandle window,
                         const platform::WindowMessage& message) override;
    void postQuit() override;
    void swapBuffers(platform::WindowHandle window) override;
    bool escapePressed() override;

    // What the fetched GL entry points answer.
    const char* glVersion = "4.5 (Compatibility Profile) Mesa";
    const char* glExtensions = "GL_ARB_depth_texture GL_ARB_framebuffer_object GL_ARB_multisample";
    unsigned int framebufferStatus = 0x8CD5; // GL_FRAMEBUFFER_COMPLETE
    int textureWidth = 256;                  // level 0 of any texture
    int textureHeight = 256;
    bool textureSizeDelivered = true; // false: the size queries write nothing
    // "glName@context" for each fetched entry point called, context being
    // "window", "shared" or "none" as made current.
    std::vector<std::string> glCalls;
    std::string current = "none";

    FakeWindowSystem();
    ~FakeWindowSystem() override;

    platform::DisplayMode requestedMode;
    std::string title;
    bool fullscreen = false;
    // What drawableSize answers, and where the latest glBlitFramebuffer put
    // the picture: x0, y0, x1, y1 of its destination.
    int drawableWidth = 800;
    int drawableHeight = 600;
    int blitDestination[4] = {};

  private:
    // Records the call; true when it is the one that must fail.
    bool call(const std::string& name);
};
