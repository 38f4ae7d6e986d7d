// The window system on SDL2 (the class is described in SdlWindowSystem.h).
//
// PLATFORM
//   Linux (Debian 12): X11 (tested under Xvfb with and without openbox) and
//   SDL's offscreen driver; Wayland not tested.
//
// LIMITATIONS
//   - Messages are SDL events mapped one to one; events with no counterpart
//     arrive as Other. Quit posted by the program is queued here, ahead of
//     SDL's events.
//   - Close's default handling hides the window; SDL's window lives on
//     until destroyWindow.
//
// DEPENDENCIES
//   SDL2 (video, events, keyboard, GL contexts).
#include "platform/sdl/SdlWindowSystem.h"

#include "platform/Termination.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

// A WindowHandle here is the SDL_Window pointer itself, as createWindow and createDesktopWindow
// hand it out.
SDL_Window* sdlWindow(WindowHandle window) {
    return reinterpret_cast<SDL_Window*>(window);
}

int modeBits(Uint32 format) {
    // X11 reports 24-bit colour in 32-bit pixels as 24; a request for 32
    // means the same mode.
    int bytes = SDL_BYTESPERPIXEL(format);
    // Any 4-byte format counts as 32 bits, whatever its own bit count: a 24-bit colour mode in
    // 4-byte pixels gives 32, and a 2-byte 16-bit format gives 16.
    return bytes == 4 ? 32 : static_cast<int>(SDL_BITSPERPIXEL(format));
}

// SDL's drivers that draw into memory only, with nothing on any screen.
bool drawsNowhere(const char* driver) {
    // A null name counts as drawing nowhere, and "dummy" is matched as a prefix, so any driver
    // whose name starts with it is refused too.
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "evdev") == 0 ||
           std::strncmp(driver, "dummy", 5) == 0;
}

// "DISPLAY=:77", or "DISPLAY is not set".
void describeVariable(const char* name, char* text, std::size_t size) {
    const char* value = std::getenv(name);
    // An empty value is reported as not set, the same as a missing one.
    if (value && *value)
        std::snprintf(text, size, "%s=%s", name, value);
    else
        std::snprintf(text, size, "%s is not set", name);
}

// Fills reason with one line; snprintf cuts it to size. If SDL_VIDEODRIVER names a driver that
// draws nowhere, that driver is blamed; otherwise both display variables are listed, then the
// driver if one was named, e.g. "(DISPLAY=:0, WAYLAND_DISPLAY is not set)".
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

} // namespace

// Remembers Escape presses between two escapePressed calls, as events pass.
int watchEscape(void* self, void* event) {
    // Called by SDL for each event as it is queued, so a press is remembered even when nothing
    // polls before escapePressed.
    auto* sdlEvent = static_cast<SDL_Event*>(event);
    if (sdlEvent->type == SDL_KEYDOWN && sdlEvent->key.keysym.sym == SDLK_ESCAPE)
        static_cast<SdlWindowSystem*>(self)->escapeSeen = true;
    return 1;
}

namespace {
// Gives watchEscape the calling convention SDL wants for a watch, so the friend declared in the
// header can keep its plain void* parameters.
int SDLCALL escapeWatcher(void* self, SDL_Event* event) {
    return watchEscape(self, event);
}
} // namespace

SdlWindowSystem::SdlWindowSystem(Video chosenVideo) : video(chosenVideo) {}

// SDL counts each start of its video subsystem, so registerClass's start and startOnScreen's each
// need their own quit; the watch goes with registerClass's start.
SdlWindowSystem::~SdlWindowSystem() {
    if (videoStarted) {
        SDL_DelEventWatch(escapeWatcher, this);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (screenStarted)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// When SDL_VIDEODRIVER is set, only that choice is tried. Otherwise each driver SDL was built with
// is tried in SDL's order until one starts, with startVideo skipping those that draw nowhere.
bool SdlWindowSystem::startOnScreen(char* reason, std::size_t size) {
    if (screenStarted)
        return true;
    const char* chosen = std::getenv("SDL_VIDEODRIVER");
    const char* driver = nullptr;
    if (chosen && *chosen)
        driver = startVideo(nullptr);
    // The condition re-checks the variable so that this loop runs only when it is unset.
    for (int i = 0; !(chosen && *chosen) && !driver && i < SDL_GetNumVideoDrivers(); ++i)
        driver = startVideo(SDL_GetVideoDriver(i));
    // A named driver that draws nowhere can still start here, so it is checked again before
    // counting as a screen.
    if (driver && !drawsNowhere(driver)) {
        screenStarted = true;
        return true;
    }
    describeNoScreen(reason, size);
    // Only a driver that started has a start to undo.
    if (driver)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
}

// The hint pins SDL to driver before the start; on failure it is cleared, so the next try and any
// later start are not held to a driver that failed.
const char* SdlWindowSystem::startVideo(const char* driver) {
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

// With override priority the offscreen driver wins over SDL_VIDEODRIVER. The Escape watch is added
// only once the video has started.
bool SdlWindowSystem::registerClass(const char*, WindowProc proc) {
    if (video == Video::Offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    videoStarted = true;
    windowProc = proc;
    SDL_AddEventWatch(escapeWatcher, this);
    return true;
}

void SdlWindowSystem::unregisterClass(const char*) {
    // A second call, or one without a start, does nothing; windowProc is cleared, so
    // dispatchMessage falls back to defaultHandling.
    if (!videoStarted)
        return;
    SDL_DelEventWatch(escapeWatcher, this);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted = false;
    windowProc = nullptr;
}

bool SdlWindowSystem::currentDisplayMode(DisplayMode& mode) {
    SDL_DisplayMode current;
    // Only display 0 is read, and only its desktop mode.
    if (SDL_GetDesktopDisplayMode(0, &current) != 0)
        return false;
    mode = {current.w, current.h, modeBits(current.format)};
    return true;
}

// Only records the mode; the switch happens when createWindow sets it on a full-screen window.
// E.g. 640x480 at 32 bits matches a listed 640x480 mode in 4-byte pixels, and the first such
// entry's refresh rate is kept.
bool SdlWindowSystem::changeDisplayMode(const DisplayMode& mode) {
    auto fits = [&mode](const SDL_DisplayMode& candidate) {
        return candidate.w == mode.width && candidate.h == mode.height &&
               modeBits(candidate.format) == mode.bitsPerPixel;
    };
    SDL_DisplayMode chosen;
    bool found = false;
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count && !found; ++i)
        found = SDL_GetDisplayMode(0, i, &chosen) == 0 && fits(chosen);
    // A display already in the wanted mode needs no switch, even where the
    // driver's list of modes leaves the desktop's own mode out.
    if (!found)
        found = SDL_GetDesktopDisplayMode(0, &chosen) == 0 && fits(chosen);
    if (!found)
        return false;
    fullscreenMode[0] = static_cast<int>(chosen.format);
    fullscreenMode[1] = chosen.w;
    fullscreenMode[2] = chosen.h;
    fullscreenMode[3] = chosen.refresh_rate;
    haveFullscreenMode = true;
    return true;
}

void SdlWindowSystem::hideCursor() {
    SDL_ShowCursor(SDL_DISABLE);
}

namespace {

// The window's GL drawable as format asks, for the next window created.
void requestPixelFormat(const PixelFormat& format) {
    // Colour of 24 bits or more asks 8 bits a channel, anything less 5 (16 gives 5-5-5). The reset
    // keeps an earlier window's attributes from carrying over.
    int component = format.colorBits >= 24 ? 8 : 5;
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, component);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, format.alphaBits);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, format.depthBits);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, format.stencilBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, format.doubleBuffered ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
}

// The code a KeyDown carries for an SDL key (see the header).
int keyCode(const SDL_Keysym& key) {
    // Five keys get the shared key constants; any other becomes 0x100 plus its scancode, so SDL's
    // scancode 4 arrives as 0x104.
    switch (key.sym) {
    case SDLK_ESCAPE:
        return KeyEscape;
    case SDLK_SPACE:
        return KeySpace;
    case SDLK_HOME:
        return KeyHome;
    case SDLK_LEFT:
        return KeyLeft;
    case SDLK_RIGHT:
        return KeyRight;
    default:
        return 0x100 + static_cast<int>(key.scancode);
    }
}

} // namespace

// The format must be requested before SDL_CreateWindow. A full-screen window starts hidden until
// showWindow; windowClosed is reset, so swapBuffers and defaultHandling serve the new window.
WindowHandle SdlWindowSystem::createWindow(const char*, const char* title, int width, int height,
                                           bool fullscreen, const PixelFormat& format) {
    requestPixelFormat(format);
    Uint32 flags = SDL_WINDOW_OPENGL;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN | SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, width, height, flags);
    if (!window)
        return nullptr;
    // Without a mode from changeDisplayMode, SDL chooses the full-screen mode itself.
    if (fullscreen && haveFullscreenMode) {
        SDL_DisplayMode mode = {static_cast<Uint32>(fullscreenMode[0]), fullscreenMode[1],
                                fullscreenMode[2], fullscreenMode[3], nullptr};
        SDL_SetWindowDisplayMode(window, &mode);
    }
    windowClosed = false;
    return reinterpret_cast<WindowHandle>(window);
}

WindowHandle SdlWindowSystem::createDesktopWindow(const char*, const char* title,
                                                  const PixelFormat& format) {
    requestPixelFormat(format);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(0, &desktop) != 0)
        return nullptr;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_HIDDEN;
    SDL_Window* window = SDL_CreateWindow(title, 0, 0, desktop.w, desktop.h, flags);
    if (!window)
        return nullptr;
    windowClosed = false;
    return reinterpret_cast<WindowHandle>(window);
}

void SdlWindowSystem::drawableSize(WindowHandle window, int& width, int& height) {
    // Zeroed first, so a call where SDL writes nothing reads 0 by 0.
    width = height = 0;
    SDL_GL_GetDrawableSize(sdlWindow(window), &width, &height);
}

// Raised and focused as well, so that keys reach it.
void SdlWindowSystem::showWindow(WindowHandle window) {
    SDL_ShowWindow(sdlWindow(window));
    SDL_RaiseWindow(sdlWindow(window));
    SDL_SetWindowInputFocus(sdlWindow(window));
}

void SdlWindowSystem::destroyWindow(WindowHandle window) {
    SDL_DestroyWindow(sdlWindow(window));
}

// The format was fixed when the window was made: any GL window answers 1, and setPixelFormat
// accepts only that 1.
int SdlWindowSystem::choosePixelFormat(WindowHandle window, const PixelFormat&) {
    return (SDL_GetWindowFlags(sdlWindow(window)) & SDL_WINDOW_OPENGL) ? 1 : 0;
}

bool SdlWindowSystem::setPixelFormat(WindowHandle, int pixelFormat, const PixelFormat&) {
    return pixelFormat == 1;
}

ContextHandle SdlWindowSystem::createContext(WindowHandle window) {
    // Cleared, so a flag left on cannot make this context share with whatever is current.
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    return reinterpret_cast<ContextHandle>(SDL_GL_CreateContext(sdlWindow(window)));
}

// SDL shares with the current context, so share is made current first. The flag is on only around
// the create, and the previous current pair is restored even when creation returns null.
ContextHandle SdlWindowSystem::createSharedContext(WindowHandle window, ContextHandle share) {
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    if (SDL_GL_MakeCurrent(sdlWindow(window), share) != 0)
        return nullptr;
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
    SDL_GLContext context = SDL_GL_CreateContext(sdlWindow(window));
    SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
    // SDL makes a new context current; the caller decides what is current.
    SDL_GL_MakeCurrent(previousWindow, previous);
    return reinterpret_cast<ContextHandle>(context);
}

bool SdlWindowSystem::makeCurrent(WindowHandle window, ContextHandle context) {
    return SDL_GL_MakeCurrent(sdlWindow(window), context) == 0;
}

// SDL frees a thread's own storage (the current context among it) only for
// the threads it started itself.
void SdlWindowSystem::leaveThread(WindowHandle window) {
    // The context is released before the thread's storage is freed.
    SDL_GL_MakeCurrent(sdlWindow(window), nullptr);
    SDL_TLSCleanup();
}

void SdlWindowSystem::deleteContext(ContextHandle context) {
    SDL_GL_DeleteContext(context);
}

void* SdlWindowSystem::getProcAddress(const char* name) {
    return SDL_GL_GetProcAddress(name);
}

// Hands out the oldest kind first and shifts the rest down by one.
bool SdlWindowSystem::takePending(WindowMessage& message) {
    if (pendingCount == 0)
        return false;
    message = {pending[0], 0};
    for (int i = 1; i < pendingCount; ++i)
        pending[i - 1] = pending[i];
    --pendingCount;
    return true;
}

void SdlWindowSystem::pushPending(MessageKind kind) {
    // When all eight places are taken, further kinds are dropped.
    if (pendingCount < pendingCapacity)
        pending[pendingCount++] = kind;
}

// Order: the program's own queue, then one Close for a termination request (terminationDelivered
// keeps it to one), then a single SDL event. Any SDL event returns true, mapped or not.
bool SdlWindowSystem::peekMessage(WindowMessage& message) {
    if (takePending(message))
        return true;
    // A request to end the program comes as the close box would.
    if (!terminationDelivered && terminationRequested()) {
        terminationDelivered = true;
        message = {MessageKind::Close, 0};
        return true;
    }
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return false;
    // Cleared, so an unmapped event carries no key or repeat from before.
    message = {};
    switch (event.type) {
    case SDL_QUIT:
        message.kind = MessageKind::Close;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE)
            message.kind = MessageKind::Close;
        else if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            message.kind = MessageKind::EraseBackground;
        break;
    case SDL_KEYDOWN:
        message.kind = MessageKind::KeyDown;
        message.key = keyCode(event.key.keysym);
        // True for the keyboard's auto-repeat.
        message.repeat = event.key.repeat != 0;
        break;
    default:
        break;
    }
    return true;
}

long SdlWindowSystem::dispatchMessage(WindowHandle window, const WindowMessage& message) {
    // With a procedure, every message goes to it; it must call defaultHandling itself to get
    // Close's hiding.
    return windowProc ? windowProc(*this, window, message) : defaultHandling(window, message);
}

long SdlWindowSystem::defaultHandling(WindowHandle window, const WindowMessage& message) {
    // Acts once per window: the first Close hides it and sends Destroy; later ones, and a null
    // window, do nothing. Always 0.
    if (message.kind == MessageKind::Close && !windowClosed && window) {
        windowClosed = true;
        SDL_HideWindow(sdlWindow(window));
        if (windowProc)
            windowProc(*this, window, {MessageKind::Destroy, 0});
    }
    return 0;
}

void SdlWindowSystem::postQuit() {
    pushPending(MessageKind::Quit);
}

void SdlWindowSystem::swapBuffers(WindowHandle window) {
    // A hidden, closed window is not swapped.
    if (!windowClosed)
        SDL_GL_SwapWindow(sdlWindow(window));
}

// Pumping lets the watch see queued presses and refreshes the key state. A tap between two calls
// answers true once; the next call is false unless Escape is still held.
bool SdlWindowSystem::escapePressed() {
    SDL_PumpEvents();
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    bool pressed = escapeSeen || (keys && keys[SDL_SCANCODE_ESCAPE]);
    escapeSeen = false;
    return pressed;
}

} // namespace platform
