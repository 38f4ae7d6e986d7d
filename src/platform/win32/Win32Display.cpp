// The display on Win32 and WGL.
//
// PLATFORM
//   Windows 7 and later, 64-bit, built with mingw-w64. Tested under Wine 8
//   (Mesa llvmpipe through GLX) in Xvfb; not tested on a real Windows
//   machine or a GPU driver.
//
// LIMITATIONS
//   - One open display at a time per process: the window class's procedure
//     reaches the display that registered it through one pointer.
//   - The display mode is switched with CDS_FULLSCREEN (temporary) and put
//     back by close and the destructor, so every way out of the demo
//     restores the desktop; a killed process relies on Windows to undo the
//     temporary switch.
//   - Offscreen (capture): a window that is never shown. Its GL is the
//     driver's on a hidden window; under Wine that still needs an X display.
//   - Quit: the window's closing (the close box, Alt+F4: default handling
//     destroys the window, whose destruction queues WM_QUIT) and a request
//     noted by Termination.h. A capture, which does not watch for requests,
//     hears Ctrl-C, Ctrl-Break and the console's closing here too; the
//     console's closing waits at most 4 s for the run to end, since Windows
//     ends the process after that anyway.
//
// CONFIGURATION
//   None. The window's class, styles, pixel format and messages follow the
//   demo's GL window set-up step by step.
//
// DEPENDENCIES
//   user32 (classes, windows, messages, display settings, cursor, keys),
//   gdi32 (pixel formats, SwapBuffers), opengl32 (WGL), kernel32 (console).
#include "platform/Platform.h"
#include "platform/Termination.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

namespace platform {
namespace {

constexpr DWORD fullscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD windowedStyle =
    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD fullscreenExStyle = WS_EX_APPWINDOW;
constexpr DWORD windowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr DWORD offscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; // never visible
constexpr DWORD consoleCloseWaitMs = 4000;

// The demo's key for a virtual key.
Key keyOf(WPARAM virtualKey) {
    switch (virtualKey) {
    case VK_ESCAPE:
        return Key::Escape;
    case VK_SPACE:
        return Key::Space;
    case VK_HOME:
        return Key::Home;
    case VK_LEFT:
        return Key::Left;
    case VK_RIGHT:
        return Key::Right;
    default:
        return Key::Other;
    }
}

// wglGetProcAddress answers some failures with small made-up values.
bool validProc(PROC proc) {
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    return value != 0 && value != 1 && value != 2 && value != 3 && value != -1;
}

// The window's drawable as the display's contract promises.
PIXELFORMATDESCRIPTOR describe(int bitsPerPixel) {
    PIXELFORMATDESCRIPTOR descriptor{};
    descriptor.nSize = sizeof descriptor;
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    descriptor.cColorBits = static_cast<BYTE>(bitsPerPixel);
    descriptor.cAlphaBits = 0;
    descriptor.cDepthBits = 16;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

using CreateContextAttribsFunction = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

class Win32Display;
Win32Display* registered = nullptr; // the display whose class is registered
DWORD mainThread = 0;               // the thread whose queue gets console Close
HANDLE runEnded = nullptr;          // set when the registered display closes

BOOL WINAPI consoleControl(DWORD event);
LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class Win32Display : public Display {
  public:
    explicit Win32Display(Video chosenVideo) : video(chosenVideo) {}
    ~Win32Display() override { close(); }
    Win32Display(const Win32Display&) = delete;
    Win32Display& operator=(const Win32Display&) = delete;

    OpenFailure open(const DisplayRequest& request) override {
        formatRefused = false;
        if (!registerClass(request.title))
            return OpenFailure::Start;
        if (request.style == DisplayStyle::SwitchMode) {
            OpenFailure failure = switchMode(request);
            if (failure != OpenFailure::None)
                return failure;
        }
        if (request.style != DisplayStyle::Windowed)
            hideCursor();
        if (!createWindow(request))
            return OpenFailure::Window;
        const PIXELFORMATDESCRIPTOR descriptor = describe(request.bitsPerPixel);
        const int pixelFormat = ChoosePixelFormat(dc, &descriptor);
        if (pixelFormat == 0)
            return OpenFailure::PixelFormat;
        formatRefused = !SetPixelFormat(dc, pixelFormat, &descriptor);
        if (formatRefused)
            return OpenFailure::PixelFormat;
        windowContext = wglCreateContext(dc);
        if (!windowContext)
            return OpenFailure::Context;
        if (!wglMakeCurrent(dc, windowContext))
            return OpenFailure::ContextCurrent;
        show();
        return OpenFailure::None;
    }

    // A fresh context joins the window's objects with wglShareLists; where
    // the driver refuses, wglCreateContextAttribsARB makes one that shares
    // from the start (it is fetched from the current context, the window's).
    bool openOffscreenTarget() override {
        if (!dc || !windowContext)
            return false;
        HGLRC context = wglCreateContext(dc);
        if (context && wglShareLists(windowContext, context)) {
            offscreenContext = context;
            return true;
        }
        if (context)
            wglDeleteContext(context);
        PROC proc = wglGetProcAddress("wglCreateContextAttribsARB");
        if (!validProc(proc))
            return false;
        auto createContextAttribs =
            reinterpret_cast<CreateContextAttribsFunction>(reinterpret_cast<void*>(proc));
        const int defaults[] = {0};
        offscreenContext = createContextAttribs(dc, windowContext, defaults);
        return offscreenContext != nullptr;
    }

    bool offscreenHasOwnContext() const override { return true; }

    bool makeCurrent(Target target) override {
        HGLRC context = target == Target::Window ? windowContext : offscreenContext;
        return dc && context && wglMakeCurrent(dc, context);
    }

    // Messages for the window go through its class's procedure, which
    // tells what it saw; Close posted to the thread (the console's Ctrl-C)
    // and WM_QUIT (the window destroyed) are Quit.
    bool pollEvent(Event& event) override {
        event = {};
        if (!terminationDelivered && terminationRequested()) {
            terminationDelivered = true;
            event.kind = Event::Kind::Quit;
            return true;
        }
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return escapeFromKeyState(event);
        if (msg.message == WM_QUIT || (msg.message == WM_CLOSE && !msg.hwnd)) {
            event.kind = Event::Kind::Quit;
            return true;
        }
        delivered = {};
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        event = delivered;
        return true;
    }

    // Escape ends the demo even when no key message reaches the window (it
    // has lost the focus): once the queue is empty, the key held down now is
    // reported as a press. The "pressed since the last call" bit is not
    // heeded: it is shared by every program on the desktop, so it can hold
    // an Escape typed elsewhere, or the one that ended an earlier run, long
    // before this run started. A capture's hidden window heeds only its own
    // messages.
    bool escapeFromKeyState(Event& event) {
        constexpr SHORT downNow = static_cast<SHORT>(0x8000);
        if (video == Video::Offscreen || (GetAsyncKeyState(VK_ESCAPE) & downNow) == 0)
            return false;
        event.kind = Event::Kind::Key;
        event.key = Key::Escape;
        return true;
    }

    void present() override {
        if (dc)
            SwapBuffers(dc);
    }

    // Entry points above GL 1.1 come from the driver through
    // wglGetProcAddress; the 1.1 ones only from opengl32.dll itself.
    void* glProcAddress(const char* name) override {
        PROC proc = wglGetProcAddress(name);
        if (!validProc(proc)) {
            HMODULE opengl = GetModuleHandleA("opengl32.dll");
            proc = opengl ? GetProcAddress(opengl, name) : nullptr;
        }
        return reinterpret_cast<void*>(proc);
    }

    void drawableSize(int& width, int& height) override {
        RECT client = {0, 0, 0, 0};
        if (!hwnd || !GetClientRect(hwnd, &client))
            client = {0, 0, 0, 0};
        width = client.right - client.left;
        height = client.bottom - client.top;
    }

    bool pixelFormatRefused() const override { return formatRefused; }

    WindowHandle window() const override { return reinterpret_cast<WindowHandle>(hwnd); }

    // The contexts first (the off-screen one takes its framebuffer object,
    // the window's the shared objects), then the desktop's mode, so that it
    // is repainted once, then the window and its class.
    void close() override {
        if (windowContext || offscreenContext)
            wglMakeCurrent(nullptr, nullptr);
        if (offscreenContext)
            wglDeleteContext(offscreenContext);
        if (windowContext)
            wglDeleteContext(windowContext);
        offscreenContext = windowContext = nullptr;
        restoreDisplay();
        closing = true; // the window's destruction here asks for no Quit
        if (hwnd && IsWindow(hwnd))
            DestroyWindow(hwnd);
        closing = false;
        forget(hwnd);
        if (classRegistered)
            UnregisterClassA(className, GetModuleHandleA(nullptr));
        classRegistered = false;
        if (registered == this)
            stopReceiving();
    }

    // The window procedure of the class: the Close -> Destroy -> Quit chain
    // runs through default handling; a key going down is noted for
    // pollEvent.
    LRESULT receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        switch (message) {
        case WM_KEYDOWN:
            delivered.kind = Event::Kind::Key;
            delivered.key = keyOf(wParam);
            delivered.repeat = (lParam & (LPARAM{1} << 30)) != 0; // the key was already down
            break;
        case WM_DESTROY:
            if (!closing)
                PostQuitMessage(0);
            return 0;
        case WM_ERASEBKGND:
            return 0; // the picture covers the whole window; never erase it
        case WM_NCDESTROY:
            forget(window);
            break;
        default:
            break;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }

  private:
    bool registerClass(const char* title) {
        std::strncpy(className, title, sizeof className - 1);
        WNDCLASSEXA windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // A window of its own DC: one pixel format and one DC for its life.
        windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_OWNDC;
        windowClass.lpfnWndProc = classProcedure;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));     // IDI_APPLICATION
        windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
        windowClass.hbrBackground = nullptr;                                 // never erased
        windowClass.lpszClassName = className;
        windowClass.hIconSm = LoadIconA(nullptr, MAKEINTRESOURCEA(32512));
        if (registered || RegisterClassExA(&windowClass) == 0)
            return false;
        classRegistered = true;
        startReceiving();
        return true;
    }

    // Only size and depth are asked for: the desktop's refresh rate and
    // everything else are left to the driver.
    OpenFailure switchMode(const DisplayRequest& request) {
        DEVMODEA desktop{};
        desktop.dmSize = sizeof desktop;
        if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop))
            return OpenFailure::DisplaySettings;
        DEVMODEA wanted = desktop;
        wanted.dmPelsWidth = static_cast<DWORD>(request.width);
        wanted.dmPelsHeight = static_cast<DWORD>(request.height);
        wanted.dmBitsPerPel = static_cast<DWORD>(request.bitsPerPixel);
        wanted.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            return OpenFailure::ModeSwitch;
        displaySwitched = true;
        return OpenFailure::None;
    }

    void hideCursor() {
        if (!cursorHidden)
            ShowCursor(FALSE);
        cursorHidden = true;
    }

    // Full screen: borderless, over the switched mode (SwitchMode) or the
    // whole primary display in its own mode (FitDesktop); windowed: framed
    // and visible at once; a capture's: never shown.
    bool createWindow(const DisplayRequest& request) {
        const bool fullscreen = request.style != DisplayStyle::Windowed;
        DWORD style = fullscreen ? fullscreenStyle : windowedStyle;
        DWORD exStyle = fullscreen ? fullscreenExStyle : windowedExStyle;
        if (video == Video::Offscreen) {
            style = offscreenStyle;
            exStyle = 0;
        }
        RECT rect = {0, 0, request.width, request.height};
        if (request.style == DisplayStyle::FitDesktop) {
            rect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
            if (rect.right <= 0 || rect.bottom <= 0)
                return false;
        } else {
            AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        }
        hwnd = CreateWindowExA(exStyle, className, request.title, style, 0, 0,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
        dc = hwnd ? GetDC(hwnd) : nullptr;
        return hwnd != nullptr;
    }

    void show() {
        if (video == Video::Offscreen)
            return; // a capture's window stays out of sight
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
    }

    void forget(HWND gone) {
        if (gone != hwnd)
            return;
        hwnd = nullptr;
        dc = nullptr;
    }

    void restoreDisplay() {
        if (displaySwitched)
            ChangeDisplaySettingsA(nullptr, 0);
        displaySwitched = false;
        if (cursorHidden)
            ShowCursor(TRUE);
        cursorHidden = false;
    }

    // Messages for the class, and the console's Ctrl-C, come to this display.
    void startReceiving() {
        registered = this;
        mainThread = GetCurrentThreadId();
        MSG msg;
        PeekMessageA(&msg, nullptr, WM_USER, WM_USER, PM_NOREMOVE); // the thread's queue exists now
        if (!runEnded)
            runEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        if (runEnded)
            ResetEvent(runEnded);
        // A live run hears Ctrl-C through the program's termination watch.
        if (video == Video::Offscreen)
            SetConsoleCtrlHandler(consoleControl, TRUE);
    }

    void stopReceiving() {
        SetConsoleCtrlHandler(consoleControl, FALSE);
        if (runEnded)
            SetEvent(runEnded);
        registered = nullptr;
    }

    Video video;
    char className[64] = {};
    bool classRegistered = false;
    bool displaySwitched = false;
    bool cursorHidden = false;
    HWND hwnd = nullptr; // the window, and its own DC
    HDC dc = nullptr;
    HGLRC windowContext = nullptr;
    HGLRC offscreenContext = nullptr;
    bool closing = false;
    bool terminationDelivered = false;
    bool formatRefused = false; // open's format was found but not set
    Event delivered;            // what the procedure saw of the message being dispatched
};

LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!registered)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return registered->receive(hwnd, message, wParam, lParam);
}

// Runs on a thread of its own: asks the main thread to quit, as the close
// box would. When the console itself is closing, Windows ends the process
// as soon as this returns, so it gives the run a moment to finish.
BOOL WINAPI consoleControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        PostThreadMessageA(mainThread, WM_CLOSE, 0, 0);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        PostThreadMessageA(mainThread, WM_CLOSE, 0, 0);
        if (runEnded)
            WaitForSingleObject(runEnded, consoleCloseWaitMs);
        return TRUE;
    default:
        return FALSE;
    }
}

} // namespace

std::unique_ptr<Display> createDisplay(Video video) {
    return std::make_unique<Win32Display>(video);
}

// A Windows program always has its desktop to show windows on.
bool startOnScreen(Display&, char*, std::size_t) {
    return true;
}

} // namespace platform
