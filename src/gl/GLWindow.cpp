#include "gl/GLWindow.h"

#include "audio/Music.h"
#include "gl/GL.h"
#include "gl/WindowProc.h"
#include "platform/MessageBox.h"

namespace {

const char* const caption = "GLWindow::GLWindow";

} // namespace

GLWindow::GLWindow(platform::WindowSystem& windowSystem, int width, int height, int bits,
                   bool fullscreen, const char* name)
    : system(windowSystem), className(name) {
    ready = construct(width, height, bits, fullscreen);
}

bool GLWindow::construct(int width, int height, int bits, bool fullscreen) {
    if (!system.registerClass(className, windowProc)) {
        platform::showMessageBox(nullptr, "Unable to register window class", caption,
                                 platform::MessageIcon::Exclamation);
        return false;
    }
    classRegistered = true;

    if (fullscreen && !switchDisplay(width, height, bits))
        return false;

    platform::PixelFormat format;
    format.colorBits = bits;
    hwnd = system.createWindow(className, className, width, height, fullscreen, format);
    if (!hwnd)
        return false; // the platform has nothing to show a box over, and says nothing

    if (!createContext())
        return false;
    system.showWindow(hwnd);

    if (!setUpPbuffer())
        return false;
    glViewport(0, 0, width, height); // the only viewport the window ever gets
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (!setUpPbufferState(aspect))
        return false;
    system.makeCurrent(hwnd, hglrc);
    setWindowState(aspect);
    return true;
}

bool GLWindow::switchDisplay(int width, int height, int bits) {
    platform::DisplayMode mode;
    if (!system.currentDisplayMode(mode)) {
        platform::showMessageBox(nullptr, "Unable to get displaysettings", "Error",
                                 platform::MessageIcon::Exclamation);
        return false;
    }
    mode.width = width;
    mode.height = height;
    mode.bitsPerPixel = bits;
    if (!system.changeDisplayMode(mode)) {
        platform::showMessageBox(nullptr, "Unable to switch to fullscreen", caption,
                                 platform::MessageIcon::Exclamation);
        return false;
    }
    system.hideCursor();
    return true;
}

bool GLWindow::createContext() {
    platform::PixelFormat format;
    int pixelFormat = system.choosePixelFormat(hwnd, format);
    if (pixelFormat == 0) {
        fail("Unable to find a suitable pixelformat");
        return false;
    }
    if (!system.setPixelFormat(hwnd, pixelFormat, format)) {
        fail("Unable to set pixel format");
        return false;
    }
    hglrc = system.createContext(hwnd);
    if (!hglrc) {
        fail("Unable to create HRC");
        return false;
    }
    if (!system.makeCurrent(hwnd, hglrc)) {
        fail("Unable to select HRC");
        return false;
    }
    return true;
}

void GLWindow::setWindowState(float aspect) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(aspect), 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}

void GLWindow::fail(const char* text) {
    platform::showMessageBox(hwnd, text, caption, platform::MessageIcon::Exclamation);
}

GLWindow::~GLWindow() {
    if (hwnd)
        system.makeCurrent(hwnd, nullptr);
    if (hglrc)
        system.deleteContext(hglrc);
    if (hwnd)
        system.destroyWindow(hwnd);
    if (classRegistered)
        system.unregisterClass(className);
}

bool GLWindow::pumpAndSwap() {
    platform::WindowMessage message;
    bool taken = system.peekMessage(message);
    if (taken && message.kind == platform::MessageKind::Quit)
        return false;
    glFlush();
    system.swapBuffers(hwnd);
    if (taken)
        system.dispatchMessage(hwnd, message);
    return true;
}

// The off-screen target arrives with the inset; until then the scene's first
// rendering goes to the window and is cleared away by the second.
bool GLWindow::setUpPbuffer() {
    return true;
}

bool GLWindow::setUpPbufferState(float) {
    return true;
}

bool GLWindow::makeWindowCurrent() {
    return system.makeCurrent(hwnd, hglrc);
}

bool GLWindow::makePbufferCurrent() {
    return system.makeCurrent(hwnd, hglrc);
}

void GLWindow::bindPbufferTexture() {}

void GLWindow::releasePbufferTexture() {}

void GLWindow::startMusic(const char* path, float startSeconds) {
    Music::init(hwnd);
    Music::openStream(path);
    Music::playFrom(static_cast<double>(startSeconds));
}

std::uint32_t GLWindow::fetchSpectrum(float* spectrum) {
    return Music::fetchSpectrum(spectrum);
}
