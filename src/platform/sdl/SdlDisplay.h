// PLATFORM: Linux with SDL2 (X11 tested under Xvfb; Wayland and XWayland
// under weston; the offscreen driver for capture). LIMITATIONS: the platform
// notes below. DEPENDENCIES: SDL2.
//
// The display on SDL2 (X11, Wayland, or the offscreen driver).
//
// Platform notes:
// - open starts SDL's video; close shuts it down again (unless startOnScreen
//   holds it).
// - The display mode can only be switched to a mode the display lists; the
//   switch itself happens when the full-screen window is created, and SDL
//   restores the desktop mode when the window goes.
// - X11 picks the window's visual at creation, so the drawable's format is
//   requested there; no separate step can fail.
// - The off-screen target is a second GL context on the window's drawable
//   that shares objects with the window's.
// - Quit: the close box, SDL's quit request (a signal, the session ending)
//   and a request noted by platform/Termination.h.
// - FitDesktop is SDL's "fullscreen desktop" window: the display keeps its
//   mode, and the window is as large as the display.
// - Wayland and XWayland cannot really switch the mode: SDL's Wayland modes
//   are a viewport that stretches the picture over the output, and
//   XWayland's are either ignored by the compositor or stretched the same
//   way. There SwitchMode opens as FitDesktop (modeNotSwitched says so), and
//   under XWayland SDL does not minimise the window when it loses focus.
// - Windows ask for a high-DPI drawable: full screen, it has the output's
//   pixels (twice the window's size at scale 2); a Windowed window is made
//   smaller by the output's scale, so that its drawable is the size asked
//   for. X11 has no such scale: there the drawable is the window.
// - Keys: Space, Home, Left, Right and Escape arrive with their Windows
//   codes, every other key as 0x100 + its SDL scancode, so no key can pass
//   for one of those.
// - Offscreen (capture): SDL's "offscreen" video driver, whatever
//   SDL_VIDEODRIVER says; windows are never on a screen and need no display.
#pragma once

#include "platform/Display.h"
#include "platform/Platform.h"

#include <cstddef>

struct SDL_Window;

namespace platform {

class SdlDisplay : public Display {
  public:
    // Display: the driver SDL picks (X11, Wayland, or as SDL_VIDEODRIVER
    // says). Offscreen: no display at all; GL through EGL.
    explicit SdlDisplay(Video video = Video::Display);
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    // For a live run: starts the video on a display a person sees, never on
    // SDL's offscreen or dummy drivers, which SDL falls back to when no
    // display can be reached. The video then stays started until the object
    // goes. False when none starts; reason then holds one line for the user
    // that names the display tried.
    bool startOnScreen(char* reason, std::size_t size);

    OpenFailure open(const DisplayRequest& request) override;
    bool openOffscreenTarget() override;
    bool offscreenHasOwnContext() const override { return true; }
    bool makeCurrent(Target target) override;
    bool pollEvent(Event& event) override;
    void present() override;
    void* glProcAddress(const char* name) override;
    void drawableSize(int& width, int& height) override;
    WindowHandle window() const override;
    const char* modeNotSwitched() const override { return notSwitched; }
    void close() override;

  private:
    // Starts SDL's video on driver (null: as SDL_VIDEODRIVER says); the
    // driver's name, or null when it did not start.
    const char* startVideo(const char* driver);
    OpenFailure switchMode(const DisplayRequest& request);
    const char* pretendsToSwitch() const;
    SDL_Window* createWindow(const DisplayRequest& request);
    void show();

    Video video;
    bool videoStarted = false;  // by open, until close
    bool screenStarted = false; // by startOnScreen, apart from open's
    bool haveFullscreenMode = false;
    const char* notSwitched = nullptr; // SwitchMode opened as FitDesktop, on this display
    int fullscreenMode[4] = {};        // format, w, h, refresh of the mode chosen for SwitchMode
    SDL_Window* sdlWindow = nullptr;
    void* windowContext = nullptr;
    void* offscreenContext = nullptr;
    bool terminationDelivered = false;
};

} // namespace platform
