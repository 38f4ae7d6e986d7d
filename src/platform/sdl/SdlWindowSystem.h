// PLATFORM: Linux with SDL2 (X11 tested under Xvfb; the offscreen driver
// for capture). LIMITATIONS: the platform notes below. DEPENDENCIES: SDL2.
//
// The window system on SDL2 (X11, Wayland, or the offscreen driver).
//
// Platform notes:
// - The window class is SDL's video subsystem: registering initialises it,
//   unregistering shuts it down. The class's window procedure is kept here.
// - The display mode can only be switched to a mode the display lists; the
//   switch itself happens when the full-screen window is created, and SDL
//   restores the desktop mode when the window goes.
// - X11 picks the window's visual at creation, so the pixel format is
//   requested there; choosing and setting it afterwards only confirm it.
// - Close, SDL's quit request (a signal, the session ending) and a request
//   noted by platform/Termination.h arrive as Close; default handling of
//   Close hides the window and sends Destroy, but the SDL window itself lives
//   until destroyWindow.
// - The desktop window (--fit) is SDL's "fullscreen desktop" window: the
//   display keeps its mode, and the window is as large as the display.
// - Keys: Space, Home, Left and Right arrive with their Windows codes, every
//   other key but Escape as 0x100 + its SDL scancode, so no key can pass for
//   one of those.
// - Offscreen (capture): SDL's "offscreen" video driver, whatever
//   SDL_VIDEODRIVER says; windows are never on a screen and need no display.
#pragma once

#include "platform/Platform.h"
#include "platform/WindowSystem.h"

#include <cstddef>

namespace platform {

class SdlWindowSystem : public WindowSystem {
  public:
    // Display: the driver SDL picks (X11, Wayland, or as SDL_VIDEODRIVER
    // says). Offscreen: no display at all; GL through EGL.
    using Video = platform::Video;

    explicit SdlWindowSystem(Video video = Video::Display);
    ~SdlWindowSystem() override;

    // For a live run: starts the video on a display a person sees, never on
    // SDL's offscreen or dummy drivers, which SDL falls back to when no
    // display can be reached. The video then stays started until the object
    // goes. False when none starts; reason then holds one line for the user
    // that names the display tried.
    bool startOnScreen(char* reason, std::size_t size);

    bool registerClass(const char* className, WindowProc proc) override;
    void unregisterClass(const char* className) override;
    bool currentDisplayMode(DisplayMode& mode) override;
    bool changeDisplayMode(const DisplayMode& mode) override;
    void hideCursor() override;
    WindowHandle createWindow(const char* className, const char* title, int width, int height,
                              bool fullscreen, const PixelFormat& format) override;
    WindowHandle createDesktopWindow(const char* className, const char* title,
                                     const PixelFormat& format) override;
    void drawableSize(WindowHandle window, int& width, int& height) override;
    void showWindow(WindowHandle window) override;
    void destroyWindow(WindowHandle window) override;
    int choosePixelFormat(WindowHandle window, const PixelFormat& format) override;
    bool setPixelFormat(WindowHandle window, int pixelFormat, const PixelFormat& format) override;
    ContextHandle createContext(WindowHandle window) override;
    ContextHandle createSharedContext(WindowHandle window, ContextHandle share) override;
    bool makeCurrent(WindowHandle window, ContextHandle context) override;
    void leaveThread(WindowHandle window) override;
    void deleteContext(ContextHandle context) override;
    void* getProcAddress(const char* name) override;
    bool peekMessage(WindowMessage& message) override;
    long dispatchMessage(WindowHandle window, const WindowMessage& message) override;
    long defaultHandling(WindowHandle window, const WindowMessage& message) override;
    void postQuit() override;
    void swapBuffers(WindowHandle window) override;
    bool escapePressed() override;

  private:
    // Starts SDL's video on driver (null: as SDL_VIDEODRIVER says); the
    // driver's name, or null when it did not start.
    const char* startVideo(const char* driver);
    bool takePending(WindowMessage& message);
    void pushPending(MessageKind kind);

    Video video;
    WindowProc windowProc = nullptr;
    bool videoStarted = false;
    bool screenStarted = false; // by startOnScreen, apart from registerClass's
    bool haveFullscreenMode = false;
    int fullscreenMode[4] = {}; // format, w, h, refresh of the mode chosen by changeDisplayMode
    bool windowClosed = false;
    bool escapeSeen = false;
    bool terminationDelivered = false;
    // Messages the program itself queued (Quit), handed out before SDL's.
    static constexpr int pendingCapacity = 8;
    MessageKind pending[pendingCapacity] = {};
    int pendingCount = 0;

    friend int watchEscape(void* self, void* event);
};

} // namespace platform
