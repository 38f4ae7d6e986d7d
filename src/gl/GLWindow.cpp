#include "gl/GLWindow.h"

#include "audio/Music.h"
#include "gl/GL.h"
#include "gl/WindowProc.h"
#include "platform/MessageBox.h"

#include <cstdio>

namespace {

const char* const caption = "GLWindow::GLWindow";
const char* const pbufferNotCurrent = "Could not make the p-buffer's context current!";
constexpr int pbufferSize = 256;

} // namespace

GLWindow::GLWindow(platform::WindowSystem& windowSystem, int width, int height, int bits,
                   bool fullscreen, const char* name, bool fit)
    : system(windowSystem), className(name), fitDesktop(fit && fullscreen) {
    ready = construct(width, height, bits, fullscreen);
}

bool GLWindow::construct(int width, int height, int bits, bool fullscreen) {
    if (!system.registerClass(className, windowProc)) {
        platform::showMessageBox(nullptr, "Unable to register window class", caption,
                                 platform::MessageIcon::Exclamation);
        return false;
    }
    classRegistered = true;

    if (fullscreen && !fitDesktop && !switchDisplay(width, height, bits))
        return false;

    platform::PixelFormat format;
    format.colorBits = bits;
    if (fitDesktop) {
        system.hideCursor();
        hwnd = system.createDesktopWindow(className, className, format);
    } else {
        hwnd = system.createWindow(className, className, width, height, fullscreen, format);
    }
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
    if (fitDesktop && !presenter.setUp(system, framebuffer, width, height)) {
        fail("No support for scaling the picture to the screen (glBlitFramebuffer())");
        return false;
    }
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

// The p-buffer's context goes first, taking its framebuffer object with it;
// the window's context is the last of the two and takes the shared texture
// and depth buffer.
GLWindow::~GLWindow() {
    if (hwnd)
        system.makeCurrent(hwnd, nullptr);
    if (pbufferRC)
        system.deleteContext(pbufferRC);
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
    const bool key = taken && message.kind == platform::MessageKind::KeyDown;
    pressedKey = key ? message.key : 0;
    pressedKeyRepeats = key && message.repeat;
    if (fitDesktop)
        presenter.present(system, hwnd);
    glFlush();
    system.swapBuffers(hwnd);
    if (taken)
        system.dispatchMessage(hwnd, message);
    return true;
}

// Steps in the order of the pixel-buffer set-up they stand for: capability,
// entry points, format, context, size. Each failure is told over the window,
// which is already shown; the window's context is current afterwards.
bool GLWindow::setUpPbuffer() {
    if (!framebuffer.fetchCapabilityQuery(system)) {
        fail("No support for RenderToTexture");
        return false;
    }
    if (!framebuffer.supportsFramebufferObjects()) {
        fail("No support for RenderToTexture");
        return false;
    }
    if (const char* missing = framebuffer.fetchAll(system)) {
        char text[96];
        std::snprintf(text, sizeof text, "No support for RenderToTexture (%s())", missing);
        fail(text);
        return false;
    }

    pbufferWidth = pbufferHeight = pbufferSize;
    createAttachments();
    if (!attachmentsComplete()) {
        fail("Could not find an acceptable pixel format!");
        return false;
    }

    pbufferRC = system.createSharedContext(hwnd, hglrc);
    if (!pbufferRC) {
        fail("Could not create the p-buffer!");
        return false;
    }
    if (!createPbufferFramebuffer()) {
        fail(pbufferNotCurrent);
        return false;
    }

    // The size the attachment really got: the GL may round or refuse it.
    GLint height = 0, width = 0; // stay 0 if a query delivers nothing
    glBindTexture(GL_TEXTURE_2D, pbufferTexture);
    framebuffer.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    framebuffer.glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    if (height != pbufferHeight || width != pbufferWidth) {
        fail("The width and height of the created p-buffer don't match the requirements!");
        return false;
    }
    fences = framebuffer.fetchFences(system);
    // pbufferTexture stays bound in the window's context, texturing off.
    return true;
}

// Both attachments are made in the window's context, where they are shared
// with the p-buffer's: RGBA8 colour with linear filters and no mipmaps (so
// that the base level alone is complete) and 16-bit depth.
void GLWindow::createAttachments() {
    glGenTextures(1, &pbufferTexture);
    glBindTexture(GL_TEXTURE_2D, pbufferTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pbufferWidth, pbufferHeight, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);

    framebuffer.glGenRenderbuffers(1, &pbufferDepth);
    framebuffer.glBindRenderbuffer(GL_RENDERBUFFER, pbufferDepth);
    framebuffer.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT16, pbufferWidth,
                                      pbufferHeight);
    framebuffer.glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// The p-buffer's texture as colour and its renderbuffer as depth of the
// framebuffer bound in the current context.
void GLWindow::attachPbufferImages() {
    framebuffer.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                       pbufferTexture, 0);
    framebuffer.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                          pbufferDepth);
}

// Whether the GL renders into this pair of attachments: asked of a throwaway
// framebuffer in the window's context, since the p-buffer's context does not
// exist yet and framebuffer objects are not shared.
bool GLWindow::attachmentsComplete() {
    GLuint probe = 0;
    framebuffer.glGenFramebuffers(1, &probe);
    framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, probe);
    attachPbufferImages();
    GLenum status = framebuffer.glCheckFramebufferStatus(GL_FRAMEBUFFER);
    framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    framebuffer.glDeleteFramebuffers(1, &probe);
    return status == GL_FRAMEBUFFER_COMPLETE;
}

// The p-buffer's own framebuffer object, made and left bound in its context,
// where it receives every drawing. False when that context cannot be made
// current; otherwise the window's context is current again afterwards.
bool GLWindow::createPbufferFramebuffer() {
    if (!system.makeCurrent(hwnd, pbufferRC))
        return false;
    framebuffer.glGenFramebuffers(1, &pbuffer);
    framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, pbuffer);
    attachPbufferImages();
    system.makeCurrent(hwnd, hglrc);
    return true;
}

// The p-buffer context's lasting state. Its viewport is set to the whole
// picture here because a context on the window's drawable starts with the
// window's size.
bool GLWindow::setUpPbufferState(float aspect) {
    if (!system.makeCurrent(hwnd, pbufferRC)) {
        fail(pbufferNotCurrent);
        return false;
    }
    glViewport(0, 0, pbufferWidth, pbufferHeight);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(aspect), 1.0, 10000.0); // the window's 4:3
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
    return true;
}

bool GLWindow::makeWindowCurrent() {
    GLsync drawn = nullptr;
    if (pbufferCurrent && fences)
        drawn = framebuffer.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    else if (pbufferCurrent)
        glFinish();
    glFlush(); // the fence too: another context can wait only for a flushed fence
    pbufferCurrent = false;
    const bool made = system.makeCurrent(hwnd, hglrc);
    if (drawn && made) {
        // The GL waits, not the program: later commands of this context
        // start once the p-buffer's drawing is done.
        framebuffer.glWaitSync(drawn, 0, GL_TIMEOUT_IGNORED);
        framebuffer.glDeleteSync(drawn);
    }
    return made;
}

bool GLWindow::makePbufferCurrent() {
    glFlush();
    pbufferCurrent = system.makeCurrent(hwnd, pbufferRC);
    return pbufferCurrent;
}

bool GLWindow::makePbufferCurrentOnThisThread() {
    return system.makeCurrent(hwnd, pbufferRC);
}

void GLWindow::releaseContextOfThisThread() {
    glFinish(); // the other thread uses what it made next
    system.leaveThread(hwnd);
}

void GLWindow::bindPbufferTexture() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pbufferTexture);
}

void GLWindow::releasePbufferTexture() {
    glDisable(GL_TEXTURE_2D);
}

void GLWindow::startMusic(const char* path, float startSeconds) {
    Music::init(hwnd);
    Music::openStream(path);
    Music::playFrom(static_cast<double>(startSeconds));
}

std::uint32_t GLWindow::fetchSpectrum(float* spectrum) {
    return Music::fetchSpectrum(spectrum);
}
