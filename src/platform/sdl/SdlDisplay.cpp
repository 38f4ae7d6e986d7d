// The display on SDL2 (the class is described in SdlDisplay.h).
//
// PLATFORM
//   Linux (Debian 12): X11 (tested under Xvfb with and without openbox),
//   Wayland and XWayland (tested under weston 10 nested in Xvfb, at output
//   scales 1 and 2) and SDL's offscreen driver.
//
// LIMITATIONS
//   - XWayland has no high-DPI drawable: at output scale 2 the compositor
//     doubles the picture.
//   - Debian 12's SDL 2.26 crashes when it starts on a Wayland compositor
//     that has no seat (fixed in SDL 2.30).
//   - Events with no meaning for the program arrive as None.
//   - The window stays on the screen after Quit until close.
//
// DEPENDENCIES
//   SDL2 (video, events, keyboard, GL contexts).
#include "platform/sdl/SdlDisplay.h"

#include "platform/Termination.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

int modeBits(Uint32 format) {
    // X11 reports 24-bit colour in 32-bit pixels as 24; a request for 32
    // means the same mode.
    int bytes = SDL_BYTESPERPIXEL(format);
    return bytes == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

// SDL's drivers that draw into memory only, with nothing on any screen.
bool drawsNowhere(const char* driver) {
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "evdev") == 0 ||
           std::strncmp(driver, "dummy", 5) == 0;
}

// "DISPLAY=:77", or "DISPLAY is not set".
void describeVariable(const char* name, char* text, std::size_t size) {
    const char* value = std::getenv(name);
    if (value && *value)
        std::snprintf(text, size, "%s=%s", name, value);
    else
        std::snprintf(text, size, "%s is not set", name);
}

void describeNoScreen(char* reason, std::size_t size) {
    char tried[400];
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    if (chosen && *chosen && drawsNowhere(chosen)) {
        std::snprintf(tried, sizeof tried, "SDL_VIDEODRIVER=%s shows nothing on a screen", chosen);
    } else {
        char x11[120];
        char wayland[120];
        describeVariable("DISPLAY", x11, sizeof x11);
        describeVariable("WAYLAND_DISPLAY", wayland, sizeof wayland);
        std::snprintf(tried, sizeof tried, "no display could be opened (%s, %s%s%s)", x11, wayland,
                      chosen && *chosen ? ", SDL_VIDEODRIVER=" : "", chosen ? chosen : "");
    }
    std::snprintf(reason, size,
                  "palovire: %s; playing needs one, --capture DIR renders the demo without one",
                  tried);
}

// The demo's key for an SDL key.
Key keyOf(const SDL_Keysym& key) {
    switch (key.sym) {
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_HOME:
        return Key::Home;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    default:
        return Key::Other;
    }
}

// The window's drawable as the display's contract promises, for the next
// window created: 8-8-8 colour (5-5-5 below 24 bits), 16 depth, 8 stencil,
// double-buffered, compatibility profile.
void requestPixelFormat(int bitsPerPixel) {
    int component = bitsPerPixel >= 24 ? 8 : 5;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// On a scaled output the window is made smaller by the scale, so that its
// drawable has the size asked for and the window fits the screen: 400 x 300
// at scale 2 for an 800 x 600 drawable.
void keepDrawableAsAsked(SDL_Window* window, const DisplayRequest& request) {
    int drawableWidth = 0, drawableHeight = 0, windowWidth = 0, windowHeight = 0;
    SDL_GL_GetDrawableSize(window, &drawableWidth, &drawableHeight);
    SDL_GetWindowSize(window, &windowWidth, &windowHeight);
    if (drawableWidth <= request.width || drawableHeight <= 0 || windowWidth <= 0)
        return;
    const int width =
        static_cast<int>(static_cast<long long>(request.width) * windowWidth / drawableWidth);
    const int height =
        static_cast<int>(static_cast<long long>(request.height) * windowHeight / drawableHeight);
    SDL_SetWindowSize(window, width, height);
}

// XWayland names its outputs so; its modes are never really switched to.
bool onXWayland() {
    const char* name = SDL_GetDisplayName(0);
    return name && std::strncmp(name, "XWAYLAND", 8) == 0;
}

} // namespace

SdlDisplay::SdlDisplay(Video chosenVideo) : video(chosenVideo) {}

SdlDisplay::~SdlDisplay() {
    close();
    if (screenStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::startOnScreen(char* reason, std::size_t size) {
    if (screenStarted)
        return true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* driver = nullptr;
    if (chosen && *chosen)
        driver = startVideo(nullptr);
    for (int i = 0; !(chosen && *chosen) && !driver && i < SDL_GetNumVideoDrivers(); ++i)
        driver = startVideo(SDL_GetVideoDriver(i));
    if (driver && !drawsNowhere(driver)) {
        screenStarted = true;
        return true;
    }
    describeNoScreen(reason, size);
    if (driver)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

const char* SdlDisplay::startVideo(const char* driver) {
    if (driver) {
        // Wayland's library complains on standard error when it finds no
        // session; a session always names its display.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        bool noSession = std::strcmp(driver, "wayland") == 0 && !(wayland && *wayland);
        if (drawsNowhere(driver) || noSession)
            return nullptr;
        SDL_SetHint(SDL_HINT_VIDEODRIVER, driver);
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0)
        return SDL_GetCurrentVideoDriver();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
    return nullptr;
}

OpenFailure SdlDisplay::open(const DisplayRequest& request) {
    if (video == Video::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return OpenFailure::Start;
    videoStarted = true;
    // XWayland's full-screen windows lose the focus as they are made: SDL
    // would minimise them for good.
    if (onXWayland())
        SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    DisplayRequest shown = request;
    notSwitched = request.style == DisplayStyle::SwitchMode ? pretendsToSwitch() : nullptr;
    if (notSwitched) {
        shown.style = DisplayStyle::FitDesktop;
    } else if (request.style == DisplayStyle::SwitchMode) {
        OpenFailure failure = switchMode(request);
        if (failure != OpenFailure::None)
            return failure;
    }
    if (request.style != DisplayStyle::Windowed)
        SDL_ShowCursor(SDL_DISABLE);
    sdlWindow = createWindow(shown);
    if (!sdlWindow)
        return OpenFailure::Window;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    windowContext = SDL_GL_CreateContext(sdlWindow);
    if (!windowContext)
        return OpenFailure::Context;
    if (SDL_GL_MakeCurrent(sdlWindow, windowContext) != 0)
        return OpenFailure::ContextCurrent;
    show();
    return OpenFailure::None;
}

// Finds the mode asked for; the switch happens when the window is made.
OpenFailure SdlDisplay::switchMode(const DisplayRequest& request) {
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return OpenFailure::DisplaySettings;
    auto fits = [&request](const SDL_DisplayMode& candidate) {
        return candidate.w == request.width && candidate.h == request.height &&
               modeBits(candidate.format) == request.bitsPerPixel;
    };
    SDL_DisplayMode chosen;
    bool found = false;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count && !found; ++i)
        found = SDL_GetDisplayMode(0, i, &chosen) == 0 && fits(chosen);
    // A display already in the wanted mode needs no switch, even where the
    // driver's list of modes leaves the desktop's own mode out.
    if (!found && fits(desktop)) {
        chosen = desktop;
        found = true;
    }
    if (!found)
        return OpenFailure::ModeSwitch;
    fullscreenMode[0] = static_cast<int>(chosen.format);
    fullscreenMode[1] = chosen.w;
    fullscreenMode[2] = chosen.h;
    fullscreenMode[3] = chosen.refresh_rate;
    haveFullscreenMode = true;
    return OpenFailure::None;
}

// The display on which a mode switch would only be pretended, or null.
const char* SdlDisplay::pretendsToSwitch() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "wayland") == 0)
        return "Wayland";
    return onXWayland() ? "XWayland" : nullptr;
}

SDL_Window* SdlDisplay::createWindow(const DisplayRequest& request) {
    requestPixelFormat(request.bitsPerPixel);
    int width = request.width;
    int height = request.height;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (request.style == DisplayStyle::FitDesktop) {
        SDL_DisplayMode desktop;
        if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
            return nullptr;
        width = desktop.w;
        height = desktop.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN;
    } else if (request.style == DisplayStyle::SwitchMode) {
        flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN;
    }
    SDL_Window* window = SDL_CreateWindow(request.title, 0, 0, width, height, flags);
    if (window && request.style == DisplayStyle::Windowed)
        keepDrawableAsAsked(window, request);
    if (window && request.style == DisplayStyle::SwitchMode && haveFullscreenMode) {
        SDL_DisplayMode mode = {static_cast<Uint32>(fullscreenMode[0]), fullscreenMode[1],
                                fullscreenMode[2], fullscreenMode[3], nullptr};
        SDL_SetWindowDisplayMode(window, &mode);
    }
    return window;
}

void SdlDisplay::show() {
    SDL_ShowWindow(sdlWindow);
    SDL_RaiseWindow(sdlWindow);
    SDL_SetWindowInputFocus(sdlWindow);
}

bool SdlDisplay::openOffscreenTarget() {
    if (!windowContext || SDL_GL_MakeCurrent(sdlWindow, windowContext) != 0)
        return false;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    offscreenContext = SDL_GL_CreateContext(sdlWindow);
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // SDL makes a new context current; the window's stays so until asked.
    SDL_GL_MakeCurrent(sdlWindow, windowContext);
    return offscreenContext != nullptr;
}

bool SdlDisplay::makeCurrent(Target target) {
    void* context = target == Target::Window ? windowContext : offscreenContext;
    return sdlWindow && context && SDL_GL_MakeCurrent(sdlWindow, context) == 0;
}

bool SdlDisplay::pollEvent(Event& event) {
    event = {};
    // A request to end the program comes as the close box would.
    if (!terminationDelivered && terminationRequested()) {
        terminationDelivered = true;
        event.kind = Event::Kind::Quit;
        return true;
    }
    SDL_Event sdlEvent;
    if (!SDL_PollEvent(&sdlEvent))
        return false;
    switch (sdlEvent.type) {
    case SDL_QUIT:
        event.kind = Event::Kind::Quit;
        break;
    case SDL_WINDOWEVENT:
        if (sdlEvent.window.event == SDL_WINDOWEVENT_CLOSE)
            event.kind = Event::Kind::Quit;
        break;
    case SDL_KEYDOWN:
        event.kind = Event::Kind::Key;
        event.key = keyOf(sdlEvent.key.keysym);
        event.repeat = sdlEvent.key.repeat != 0;
        break;
    default:
        break;
    }
    return true;
}

void SdlDisplay::present() {
    if (sdlWindow)
        SDL_GL_SwapWindow(sdlWindow);
}

void* SdlDisplay::glProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

void SdlDisplay::drawableSize(int& width, int& height) {
    width = height = 0;
    if (sdlWindow)
        SDL_GL_GetDrawableSize(sdlWindow, &width, &height);
}

WindowHandle SdlDisplay::window() const {
    return reinterpret_cast<WindowHandle>(sdlWindow);
}

// The off-screen target's context goes first, taking its framebuffer object
// with it; the window's context is the last of the two and takes the shared
// objects. SDL restores the desktop's mode with the window.
void SdlDisplay::close() {
    if (sdlWindow)
        SDL_GL_MakeCurrent(sdlWindow, nullptr);
    if (offscreenContext)
        SDL_GL_DeleteContext(offscreenContext);
    if (windowContext)
        SDL_GL_DeleteContext(windowContext);
    if (sdlWindow)
        SDL_DestroyWindow(sdlWindow);
    offscreenContext = windowContext = nullptr;
    sdlWindow = nullptr;
    haveFullscreenMode = false;
    notSwitched = nullptr;
    if (videoStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
}

} // namespace platform
