// The window system on Win32 and WGL.
//
// PLATFORM
//   Windows 7 and later, 64-bit, built with mingw-w64. Tested under Wine 8
//   (Mesa llvmpipe through GLX) in Xvfb; not tested on a real Windows
//   machine or a GPU driver.
//
// LIMITATIONS
//   - One window class at a time per process: the class's window procedure
//     reaches the window system that registered it through one pointer.
//   - The display mode is switched with CDS_FULLSCREEN (temporary) and put
//     back by destroyWindow, unregisterClass and the destructor, so every
//     way out of the demo restores the desktop; a killed process relies on
//     Windows to undo the temporary switch.
//   - WindowProc returns long: the full LRESULT of default handling is kept
//     and handed back to Windows, but a procedure's own results are 32-bit.
//   - Offscreen (capture): a window that is never shown. Its GL is the
//     driver's on a hidden window; under Wine that still needs an X display.
//   - A request to end the program (Termination.h) arrives as Close, as the
//     close box does. A capture, which does not watch for requests, hears
//     Ctrl-C, Ctrl-Break and the console's closing here, as Close too; the
//     console's closing waits at most 4 s for the run to end, since Windows
//     ends the process after that anyway.
//
// CONFIGURATION
//   None. The window's styles, pixel format and messages follow the
//   demo's GL window set-up step by step.
//
// DEPENDENCIES
//   user32 (classes, windows, messages, display settings, cursor, keys),
//   gdi32 (pixel formats, SwapBuffers), opengl32 (WGL), kernel32 (console).
#include "platform/Platform.h"
#include "platform/Termination.h"

#include <windows.h>

#include <cstdint>

namespace platform {
namespace {

// A message as Windows delivered it, while the program's procedure handles
// it; nested deliveries (Close destroying the window) form a chain.
struct Delivery {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Delivery* outer;
    LRESULT result; // of default handling, when it ran
    bool defaulted;
};

constexpr DWORD fullscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD windowedStyle =
    WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
constexpr DWORD fullscreenExStyle = WS_EX_APPWINDOW;
constexpr DWORD windowedExStyle = WS_EX_APPWINDOW | WS_EX_WINDOWEDGE;
constexpr DWORD offscreenStyle = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN; // never visible
constexpr DWORD consoleCloseWaitMs = 4000;

HWND hwndOf(WindowHandle window) {
    return reinterpret_cast<HWND>(window);
}

WindowHandle handleOf(HWND hwnd) {
    return reinterpret_cast<WindowHandle>(hwnd);
}

HGLRC glrcOf(ContextHandle context) {
    return reinterpret_cast<HGLRC>(context);
}

ContextHandle handleOf(HGLRC context) {
    return reinterpret_cast<ContextHandle>(context);
}

// What the portable window procedure sees of a Windows message.
WindowMessage translate(UINT message, WPARAM wParam, LPARAM lParam) {
    WindowMessage translated;
    switch (message) {
    case WM_QUIT:
        translated.kind = MessageKind::Quit;
        break;
    case WM_CLOSE:
        translated.kind = MessageKind::Close;
        break;
    case WM_DESTROY:
        translated.kind = MessageKind::Destroy;
        break;
    case WM_ERASEBKGND:
        translated.kind = MessageKind::EraseBackground;
        break;
    case WM_KEYDOWN:
        translated.kind = MessageKind::KeyDown;
        translated.key = static_cast<int>(wParam);     // virtual keys, as the Key constants
        translated.repeat = (lParam & (1 << 30)) != 0; // the key was already down
        break;
    default:
        break;
    }
    return translated;
}

// The repeat flag of a made-up key message, where Windows keeps it.
LPARAM repeatBit(const WindowMessage& message) {
    return message.kind == MessageKind::KeyDown && message.repeat ? LPARAM{1} << 30 : 0;
}

// The Windows message that stands for a made-up one (0: none).
UINT untranslate(const WindowMessage& message) {
    switch (message.kind) {
    case MessageKind::Quit:
        return WM_QUIT;
    case MessageKind::Close:
        return WM_CLOSE;
    case MessageKind::Destroy:
        return WM_DESTROY;
    case MessageKind::EraseBackground:
        return WM_ERASEBKGND;
    case MessageKind::KeyDown:
        return WM_KEYDOWN;
    case MessageKind::Other:
        break;
    }
    return 0;
}

// wglGetProcAddress answers some failures with small made-up values.
bool validProc(PROC proc) {
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    return value != 0 && value != 1 && value != 2 && value != 3 && value != -1;
}

using CreateContextAttribsFunction = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

class Win32WindowSystem;
Win32WindowSystem* registered = nullptr; // the system whose class is registered
DWORD mainThread = 0;                    // the thread whose queue gets console Close
HANDLE runEnded = nullptr;               // set when the registered system goes

BOOL WINAPI consoleControl(DWORD event);
LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

class Win32WindowSystem : public WindowSystem {
  public:
    explicit Win32WindowSystem(Video chosenVideo) : video(chosenVideo) {}
    ~Win32WindowSystem() override {
        restoreDisplay();
        if (registered == this)
            stopReceiving();
    }
    Win32WindowSystem(const Win32WindowSystem&) = delete;
    Win32WindowSystem& operator=(const Win32WindowSystem&) = delete;

    bool registerClass(const char* className, WindowProc proc) override {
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
        windowProc = proc;
        startReceiving();
        return true;
    }

    void unregisterClass(const char* className) override {
        restoreDisplay();
        UnregisterClassA(className, GetModuleHandleA(nullptr));
        if (registered == this)
            stopReceiving();
        windowProc = nullptr;
    }

    bool currentDisplayMode(DisplayMode& mode) override {
        desktop = DEVMODEA{};
        desktop.dmSize = sizeof desktop;
        if (!EnumDisplaySettingsA(nullptr, ENUM_CURRENT_SETTINGS, &desktop))
            return false;
        mode = {static_cast<int>(desktop.dmPelsWidth), static_cast<int>(desktop.dmPelsHeight),
                static_cast<int>(desktop.dmBitsPerPel)};
        return true;
    }

    // Only size and depth are asked for: the desktop's refresh rate and
    // everything else are left to the driver.
    bool changeDisplayMode(const DisplayMode& mode) override {
        DEVMODEA wanted = desktop;
        wanted.dmSize = sizeof wanted;
        wanted.dmPelsWidth = static_cast<DWORD>(mode.width);
        wanted.dmPelsHeight = static_cast<DWORD>(mode.height);
        wanted.dmBitsPerPel = static_cast<DWORD>(mode.bitsPerPixel);
        wanted.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
        if (ChangeDisplaySettingsA(&wanted, CDS_FULLSCREEN) != DISP_CHANGE_SUCCESSFUL)
            return false;
        displaySwitched = true;
        return true;
    }

    void hideCursor() override {
        if (!cursorHidden)
            ShowCursor(FALSE);
        cursorHidden = true;
    }

    WindowHandle createWindow(const char* className, const char* title, int width, int height,
                              bool fullscreen, const PixelFormat&) override {
        DWORD style = fullscreen ? fullscreenStyle : windowedStyle;
        DWORD exStyle = fullscreen ? fullscreenExStyle : windowedExStyle;
        if (video == Video::Offscreen) {
            style = offscreenStyle;
            exStyle = 0;
        }
        RECT rect = {0, 0, width, height};
        AdjustWindowRectEx(&rect, style, FALSE, exStyle);
        HWND hwnd = CreateWindowExA(exStyle, className, title, style, 0, 0, rect.right - rect.left,
                                    rect.bottom - rect.top, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        if (hwnd) {
            window = hwnd;
            windowDC = GetDC(hwnd);
        }
        return handleOf(hwnd);
    }

    // A borderless window over the whole primary display in its own mode.
    WindowHandle createDesktopWindow(const char* className, const char* title,
                                     const PixelFormat&) override {
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        if (width <= 0 || height <= 0)
            return nullptr;
        HWND hwnd =
            CreateWindowExA(fullscreenExStyle, className, title, fullscreenStyle, 0, 0, width,
                            height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        if (hwnd) {
            window = hwnd;
            windowDC = GetDC(hwnd);
        }
        return handleOf(hwnd);
    }

    void drawableSize(WindowHandle handle, int& width, int& height) override {
        RECT client = {0, 0, 0, 0};
        if (!GetClientRect(hwndOf(handle), &client))
            client = {0, 0, 0, 0};
        width = client.right - client.left;
        height = client.bottom - client.top;
    }

    void showWindow(WindowHandle handle) override {
        if (video == Video::Offscreen)
            return; // a capture's window stays out of sight
        HWND hwnd = hwndOf(handle);
        ShowWindow(hwnd, SW_SHOWNORMAL);
        UpdateWindow(hwnd);
        SetForegroundWindow(hwnd);
        SetFocus(hwnd);
    }

    // The desktop comes back before the window goes, so it is repainted once.
    void destroyWindow(WindowHandle handle) override {
        restoreDisplay();
        HWND hwnd = hwndOf(handle);
        if (IsWindow(hwnd))
            DestroyWindow(hwnd);
        forget(hwnd);
    }

    int choosePixelFormat(WindowHandle handle, const PixelFormat& format) override {
        const PIXELFORMATDESCRIPTOR descriptor = describe(format);
        HDC dc = dcOf(handle);
        return dc ? ChoosePixelFormat(dc, &descriptor) : 0;
    }

    bool setPixelFormat(WindowHandle handle, int pixelFormat, const PixelFormat& format) override {
        const PIXELFORMATDESCRIPTOR descriptor = describe(format);
        HDC dc = dcOf(handle);
        return dc && SetPixelFormat(dc, pixelFormat, &descriptor);
    }

    ContextHandle createContext(WindowHandle handle) override {
        HDC dc = dcOf(handle);
        return dc ? handleOf(wglCreateContext(dc)) : nullptr;
    }

    // A fresh context joins share's objects with wglShareLists; where the
    // driver refuses, wglCreateContextAttribsARB makes one that shares from
    // the start (it is fetched from the current context, the window's).
    ContextHandle createSharedContext(WindowHandle handle, ContextHandle share) override {
        HDC dc = dcOf(handle);
        if (!dc)
            return nullptr;
        HGLRC context = wglCreateContext(dc);
        if (context && wglShareLists(glrcOf(share), context))
            return handleOf(context);
        if (context)
            wglDeleteContext(context);
        PROC proc = wglGetProcAddress("wglCreateContextAttribsARB");
        if (!validProc(proc))
            return nullptr;
        auto createContextAttribs =
            reinterpret_cast<CreateContextAttribsFunction>(reinterpret_cast<void*>(proc));
        const int defaults[] = {0};
        return handleOf(createContextAttribs(dc, glrcOf(share), defaults));
    }

    bool makeCurrent(WindowHandle handle, ContextHandle context) override {
        if (!context)
            return wglMakeCurrent(nullptr, nullptr) != FALSE;
        HDC dc = dcOf(handle);
        return dc && wglMakeCurrent(dc, glrcOf(context));
    }

    void leaveThread(WindowHandle) override { wglMakeCurrent(nullptr, nullptr); }

    void deleteContext(ContextHandle context) override {
        if (context)
            wglDeleteContext(glrcOf(context));
    }

    // Entry points above GL 1.1 come from the driver through
    // wglGetProcAddress; the 1.1 ones only from opengl32.dll itself.
    void* getProcAddress(const char* name) override {
        PROC proc = wglGetProcAddress(name);
        if (!validProc(proc)) {
            HMODULE opengl = GetModuleHandleA("opengl32.dll");
            proc = opengl ? GetProcAddress(opengl, name) : nullptr;
        }
        return reinterpret_cast<void*>(proc);
    }

    bool peekMessage(WindowMessage& message) override {
        // A request to end the program comes as the close box would.
        if (!terminationDelivered && terminationRequested()) {
            terminationDelivered = true;
            havePeeked = false;
            message = {MessageKind::Close, 0};
            return true;
        }
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            return false;
        peeked = msg;
        havePeeked = true;
        message = translate(msg.message, msg.wParam, msg.lParam);
        return true;
    }

    // The message peekMessage took goes through TranslateMessage and
    // DispatchMessageA; Close posted to the thread (the console's Ctrl-C)
    // goes to the window. Anything else is sent to the window as made up.
    long dispatchMessage(WindowHandle handle, const WindowMessage& message) override {
        const bool fromQueue =
            havePeeked && translate(peeked.message, peeked.wParam, 0).kind == message.kind;
        havePeeked = false;
        if (fromQueue && peeked.hwnd) {
            TranslateMessage(&peeked);
            return static_cast<long>(DispatchMessageA(&peeked));
        }
        UINT raw = fromQueue ? peeked.message : untranslate(message);
        HWND hwnd = hwndOf(handle);
        if (raw == 0 || raw == WM_QUIT || !IsWindow(hwnd))
            return 0;
        return static_cast<long>(
            SendMessageA(hwnd, raw, static_cast<WPARAM>(message.key), repeatBit(message)));
    }

    long defaultHandling(WindowHandle handle, const WindowMessage& message) override {
        HWND hwnd = hwndOf(handle);
        if (delivering && delivering->hwnd == hwnd &&
            translate(delivering->message, delivering->wParam, 0).kind == message.kind) {
            delivering->result =
                DefWindowProcA(hwnd, delivering->message, delivering->wParam, delivering->lParam);
            delivering->defaulted = true;
            return static_cast<long>(delivering->result);
        }
        UINT raw = untranslate(message);
        if (raw == 0 || raw == WM_QUIT || !IsWindow(hwnd))
            return 0;
        return static_cast<long>(DefWindowProcA(hwnd, raw, static_cast<WPARAM>(message.key), 0));
    }

    void postQuit() override { PostQuitMessage(0); }

    void swapBuffers(WindowHandle handle) override {
        if (HDC dc = dcOf(handle))
            SwapBuffers(dc);
    }

    // Escape typed into the window arrives as WM_KEYDOWN, which the key
    // state alone may miss (Wine); the key state also sees a press made
    // while no message was taken. A capture's hidden window heeds only the
    // messages its windows received.
    bool escapePressed() override {
        bool pressed = escapeSeen;
        if (video == Video::Display && GetAsyncKeyState(VK_ESCAPE) != 0)
            pressed = true;
        escapeSeen = false;
        return pressed;
    }

    // Runs the program's procedure for a message Windows delivers.
    LRESULT deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_NCDESTROY)
            forget(hwnd);
        if (message == WM_KEYDOWN && wParam == VK_ESCAPE)
            escapeSeen = true;
        if (!windowProc)
            return DefWindowProcA(hwnd, message, wParam, lParam);
        Delivery delivery = {hwnd, message, wParam, lParam, delivering, 0, false};
        delivering = &delivery;
        long result = windowProc(*this, handleOf(hwnd), translate(message, wParam, lParam));
        delivering = delivery.outer;
        return delivery.defaulted ? delivery.result : static_cast<LRESULT>(result);
    }

  private:
    static PIXELFORMATDESCRIPTOR describe(const PixelFormat& format) {
        PIXELFORMATDESCRIPTOR descriptor{};
        descriptor.nSize = sizeof descriptor;
        descriptor.nVersion = 1;
        descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL |
                             (format.doubleBuffered ? PFD_DOUBLEBUFFER : 0);
        descriptor.iPixelType = PFD_TYPE_RGBA;
        descriptor.cColorBits = static_cast<BYTE>(format.colorBits);
        descriptor.cAlphaBits = static_cast<BYTE>(format.alphaBits);
        descriptor.cDepthBits = static_cast<BYTE>(format.depthBits);
        descriptor.cStencilBits = static_cast<BYTE>(format.stencilBits);
        descriptor.iLayerType = PFD_MAIN_PLANE;
        return descriptor;
    }

    // The window's own DC (CS_OWNDC), or null once the window is gone.
    HDC dcOf(WindowHandle handle) {
        HWND hwnd = hwndOf(handle);
        if (hwnd && hwnd == window)
            return windowDC;
        return IsWindow(hwnd) ? GetDC(hwnd) : nullptr;
    }

    void forget(HWND hwnd) {
        if (hwnd != window)
            return;
        window = nullptr;
        windowDC = nullptr;
    }

    void restoreDisplay() {
        if (displaySwitched)
            ChangeDisplaySettingsA(nullptr, 0);
        displaySwitched = false;
        if (cursorHidden)
            ShowCursor(TRUE);
        cursorHidden = false;
    }

    // Messages for the class, and the console's Ctrl-C, come to this system.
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
    WindowProc windowProc = nullptr;
    DEVMODEA desktop{};
    bool displaySwitched = false;
    bool cursorHidden = false;
    HWND window = nullptr; // the latest window made, and its own DC
    HDC windowDC = nullptr;
    MSG peeked{};
    bool havePeeked = false;
    bool escapeSeen = false;
    bool terminationDelivered = false;
    Delivery* delivering = nullptr;
};

LRESULT CALLBACK classProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!registered)
        return DefWindowProcA(hwnd, message, wParam, lParam);
    return registered->deliver(hwnd, message, wParam, lParam);
}

// Runs on a thread of its own: asks the main thread to close, as the close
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

std::unique_ptr<WindowSystem> createWindowSystem(Video video) {
    return std::make_unique<Win32WindowSystem>(video);
}

// A Windows program always has its desktop to show windows on.
bool startOnScreen(WindowSystem&, char*, std::size_t) {
    return true;
}

} // namespace platform
