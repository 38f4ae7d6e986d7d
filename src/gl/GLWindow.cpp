#include "gl/GLWindow.h"

#include "gl/GL.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using platform::OpenFailure;

namespace {

const char* const caption = "GLWindow::GLWindow";
const char* const pbufferNotCurrent = "Could not make the p-buffer's context current!";
// The p-buffer's side for a picture of pbufferRows rows; in proportion for others.
constexpr int pbufferSize = 256;
constexpr int pbufferRows = 600;
// The most events one pass takes from the display: a platform whose queue
// refills as fast as it is read still lets the pass go on.
constexpr int eventsPerPass = 64;

// What the user is told when a step of opening the display fails: the box's
// text and caption, and whether it is shown over the window (which exists
// from the pixel format on), then a line on standard error saying what else
// to try. A null text: no box; a null hint: no line. The pixel format's step
// has a box for each of its two ways of failing (refused: a format was found,
// the window would not take it).
struct FailureBox {
    OpenFailure failure;
    bool refused;
    const char* text;
    const char* caption;
    bool overWindow;
    const char* hint = nullptr;
};

// Most screens today have no 800 x 600 mode, and the box alone does not say
// what works instead.
const char* const modeSwitchHint =
    "palovire: the display cannot switch to 800 x 600; --fit (full screen at the display's "
    "own size) or --windowed play without switching";
// Said where the display only pretends to switch and the picture is laid
// out as --fit lays it out instead: the viewer asked for something else.
const char* const notSwitchedLine = "palovire: the display cannot really switch to %d x %d (%s); "
                                    "playing full screen at its own size, as --fit does\n";
// Said where no window, not even the hidden one a capture draws in, can be
// had: under Wine, the usual cause is that no X display is set.
const char* const noWindowHint =
    "palovire: no window could be made to draw in (under Wine, an X display is needed, "
    "also for --capture)";

const FailureBox failureBoxes[] = {
    {OpenFailure::Start, false, "Unable to register window class", caption, false},
    {OpenFailure::DisplaySettings, false, "Unable to get displaysettings", "Error", false},
    {OpenFailure::ModeSwitch, false, "Unable to switch to fullscreen", caption, false,
     modeSwitchHint},
    {OpenFailure::Window, false, nullptr, nullptr, false, noWindowHint},
    {OpenFailure::PixelFormat, false, "Unable to find a suitable pixelformat", caption, true},
    {OpenFailure::PixelFormat, true, "Unable to set pixel format", caption, true},
    {OpenFailure::Context, false, "Unable to create HRC", caption, true},
    {OpenFailure::ContextCurrent, false, "Unable to select HRC", caption, true},
};

platform::DisplayStyle styleOf(bool fullscreen, bool fitDesktop) {
    if (!fullscreen)
        return platform::DisplayStyle::Windowed;
    return fitDesktop ? platform::DisplayStyle::FitDesktop : platform::DisplayStyle::SwitchMode;
}

// Mesa's software drivers, Windows' own GL 1.1, and Google's CPU Vulkan under ANGLE.
const char* const softwareRenderers[] = {
    "llvmpipe", "softpipe", "swrast", "Software Rasterizer", "GDI Generic", "SwiftShader"};

} // namespace

bool drawsFasterAtScreenSize(const char* renderer) {
    if (!renderer)
        return true;
    for (const char* software : softwareRenderers)
        if (std::strstr(renderer, software))
            return false;
    return true;
}

GLWindow::GLWindow(platform::Display& windowDisplay, int pictureWidth, int pictureHeight, int bits,
                   bool fullscreen, const char* title, bool fit, bool read, int givenFrameWidth,
                   int givenFrameHeight)
    : display(windowDisplay), width(pictureWidth), height(pictureHeight), frameWidth(pictureWidth),
      frameHeight(pictureHeight), fitDesktop(fit && fullscreen), readBack(read) {
    if (readBack && givenFrameWidth > 0 && givenFrameHeight > 0) {
        frameWidth = givenFrameWidth;
        frameHeight = givenFrameHeight;
    }
    ready = construct(title, bits, fullscreen);
}

bool GLWindow::construct(const char* title, int bits, bool fullscreen) {
    // The window keeps the demo's size: a capture draws into its own frame.
    const platform::DisplayRequest request = {title, width, height, bits,
                                              styleOf(fullscreen, fitDesktop)};
    demoWidth = width;
    demoHeight = height;
    layOut(frameWidth, frameHeight);
    const OpenFailure failure = display.open(request);
    if (failure != OpenFailure::None) {
        const bool refused = failure == OpenFailure::PixelFormat && display.pixelFormatRefused();
        for (const FailureBox& box : failureBoxes) {
            if (box.failure != failure || box.refused != refused)
                continue;
            if (box.text)
                platform::showMessageBox(box.overWindow ? display.window() : nullptr, box.text,
                                         box.caption, platform::MessageIcon::Exclamation);
            if (box.hint)
                std::fprintf(stderr, "%s\n", box.hint);
        }
        return false;
    }
    if (request.style == platform::DisplayStyle::SwitchMode && display.modeNotSwitched()) {
        std::fprintf(stderr, notSwitchedLine, demoWidth, demoHeight, display.modeNotSwitched());
        fitDesktop = true;
    }
    fitDrawsAtScreenSize =
        fitDesktop &&
        drawsFasterAtScreenSize(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    if (fitDrawsAtScreenSize) { // the screen's own size, known now
        int screenWidth = 0, screenHeight = 0;
        display.drawableSize(screenWidth, screenHeight);
        if (screenWidth > 0 && screenHeight > 0)
            layOut(screenWidth, screenHeight);
    }
    if (!frameFits())
        return false;
    ownPbufferContext = display.offscreenHasOwnContext();
    if (!setUpPbuffer())
        return false;
    setWindowViewport();
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    if (!setUpPbufferState(aspect))
        return false;
    display.makeCurrent(platform::Target::Window);
    setWindowState(aspect);
    if (drawsIntoPicture() &&
        !picture.setUp(display, framebuffer, frameWidth, frameHeight, readBack)) {
        fail("No support for drawing into a picture of its own (a framebuffer object)");
        return false;
    }
    setWindowViewport();
    if (fitDesktop && !fitDrawsAtScreenSize && !presenter.setUp(display, framebuffer, picture)) {
        fail("No support for scaling the picture to the screen (glBlitFramebuffer())");
        return false;
    }
    return true;
}

// The frame's size and the demo's picture in it, as large as fits, centred.
void GLWindow::layOut(int givenFrameWidth, int givenFrameHeight) {
    frameWidth = givenFrameWidth;
    frameHeight = givenFrameHeight;
    const FitRect rect = fitRect(demoWidth, demoHeight, frameWidth, frameHeight);
    pictureX = rect.x;
    pictureY = rect.y;
    width = rect.width;
    height = rect.height;
    lineWidth = std::max(1.0f, std::round(static_cast<float>(height) / pbufferRows));
}

// Whether the GL draws a picture of the frame's size: a renderbuffer and a
// viewport that large. In the window's context, before anything is drawn.
bool GLWindow::frameFits() {
    GLint renderbuffer = 0;
    GLint viewport[2] = {};
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    maxFrameWidth = std::min(renderbuffer, viewport[0]);
    maxFrameHeight = std::min(renderbuffer, viewport[1]);
    // Every GL names both limits; an answer of 0 is no answer, and refuses nothing.
    const bool named = maxFrameWidth > 0 && maxFrameHeight > 0;
    frameTooLarge = named && (frameWidth > maxFrameWidth || frameHeight > maxFrameHeight);
    return !frameTooLarge;
}

// The picture's place in the frame. A frame stored top row first counts
// its rows from the top.
void GLWindow::setWindowViewport() {
    int y = pictureY;
    if (drawsIntoPicture() && picture.storedTopDown())
        y = frameHeight - pictureY - height;
    glViewport(pictureX, y, width, height);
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
    platform::showMessageBox(display.window(), text, caption, platform::MessageIcon::Exclamation);
}

// The display releases both contexts (the p-buffer's first, taking its
// framebuffer object with it; the window's takes the shared texture and
// depth buffer), the window and whatever else opening it acquired.
GLWindow::~GLWindow() {
    display.close();
}

bool GLWindow::pumpAndSwap() {
    if (quitTaken || !takeEvents()) {
        quitTaken = true;
        return false;
    }
    pressedKey = platform::Key::None;
    pressedKeyRepeats = false;
    if (waitingCount > 0) {
        const platform::Event& key = waitingKeys[waitingFirst];
        pressedKey = key.key;
        pressedKeyRepeats = key.repeat;
        waitingFirst = (waitingFirst + 1) % keysKept;
        --waitingCount;
    }
    if (fitDesktop && fitDrawsAtScreenSize)
        followScreen();
    else if (fitDesktop)
        presenter.present(display);
    glFlush();
    display.present();
    return true;
}

// Takes what the display has waiting, keeping the keys in order while there
// is room; keys past that are dropped, so that an Escape behind them is
// still seen now. False when Quit or Escape was among them: the run ends.
bool GLWindow::takeEvents() {
    platform::Event event;
    for (int polls = 0; polls < eventsPerPass; ++polls) {
        if (!display.pollEvent(event))
            return true;
        if (event.kind == platform::Event::Kind::Quit ||
            (event.kind == platform::Event::Kind::Key && event.key == platform::Key::Escape))
            return false;
        if (event.kind == platform::Event::Kind::Key && waitingCount < keysKept)
            waitingKeys[(waitingFirst + waitingCount++) % keysKept] = event;
    }
    return true;
}

// The screen may change under the window: the next pass draws at its new
// size (the p-buffer keeps its own).
void GLWindow::followScreen() {
    int screenWidth = 0, screenHeight = 0;
    display.drawableSize(screenWidth, screenHeight);
    if ((screenWidth == frameWidth && screenHeight == frameHeight) || screenWidth <= 0 ||
        screenHeight <= 0)
        return;
    layOut(screenWidth, screenHeight);
    setWindowViewport();
}

// Steps in the order of the pixel-buffer set-up they stand for: capability,
// entry points, format, context, size. Each failure is told over the window,
// which is already shown; the window's context is current afterwards.
bool GLWindow::setUpPbuffer() {
    if (!framebuffer.fetchCapabilityQuery(display)) {
        fail("No support for RenderToTexture");
        return false;
    }
    if (!framebuffer.supportsFramebufferObjects()) {
        fail("No support for RenderToTexture");
        return false;
    }
    if (const char* missing = framebuffer.fetchAll(display)) {
        char text[96];
        std::snprintf(text, sizeof text, "No support for RenderToTexture (%s())", missing);
        fail(text);
        return false;
    }

    pbufferWidth = pbufferHeight = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(pbufferSize) * height / pbufferRows)));
    createAttachments();
    if (!attachmentsComplete()) {
        fail("Could not find an acceptable pixel format!");
        return false;
    }

    if (!display.openOffscreenTarget()) {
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
    fences = framebuffer.fetchFences(display);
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

// The p-buffer's own framebuffer object. With a context of its own it is
// made and left bound there, where it receives every drawing; otherwise it
// is made in the one context and bound by makePbufferCurrent. False when
// the p-buffer's context cannot be made current; otherwise the window's
// context is current again afterwards.
bool GLWindow::createPbufferFramebuffer() {
    if (ownPbufferContext && !display.makeCurrent(platform::Target::Offscreen))
        return false;
    framebuffer.glGenFramebuffers(1, &pbuffer);
    framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, pbuffer);
    attachPbufferImages();
    if (ownPbufferContext)
        display.makeCurrent(platform::Target::Window);
    else
        framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

// The p-buffer context's lasting state. Its viewport is set to the whole
// picture here because a context on the window's drawable starts with the
// window's size. With one context the matrices and switches are the
// window's, set next, and the picture is only cleared.
bool GLWindow::setUpPbufferState(float aspect) {
    if (!ownPbufferContext) {
        makePbufferCurrent();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        makeWindowCurrent();
        return true;
    }
    if (!display.makeCurrent(platform::Target::Offscreen)) {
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

// In the window's context.
void GLWindow::bindWindowTarget() {
    if (drawsIntoPicture())
        picture.bind();
    else
        framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GLWindow::readPicture(unsigned char* pixels) {
    picture.read(pixels);
}

bool GLWindow::makeWindowCurrent() {
    if (!ownPbufferContext) {
        glFlush();
        pbufferCurrent = false;
        bindWindowTarget();
        setWindowViewport();
        return true;
    }
    GLsync drawn = nullptr;
    if (pbufferCurrent && fences)
        drawn = framebuffer.glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    else if (pbufferCurrent)
        glFinish();
    glFlush(); // the fence too: another context can wait only for a flushed fence
    pbufferCurrent = false;
    const bool made = display.makeCurrent(platform::Target::Window);
    if (drawn && made) {
        // The GL waits, not the program: later commands of this context
        // start once the p-buffer's drawing is done.
        framebuffer.glWaitSync(drawn, 0, GL_TIMEOUT_IGNORED);
        framebuffer.glDeleteSync(drawn);
    }
    return made;
}

// With one context, the p-buffer is its framebuffer object and viewport.
bool GLWindow::makePbufferCurrent() {
    glFlush();
    if (!ownPbufferContext) {
        if (drawsIntoPicture())
            picture.leaveClipOrigin();
        framebuffer.glBindFramebuffer(GL_FRAMEBUFFER, pbuffer);
        glViewport(0, 0, pbufferWidth, pbufferHeight);
        pbufferCurrent = true;
        return true;
    }
    pbufferCurrent = display.makeCurrent(platform::Target::Offscreen);
    return pbufferCurrent;
}

void GLWindow::bindPbufferTexture() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, pbufferTexture);
}

void GLWindow::releasePbufferTexture() {
    glDisable(GL_TEXTURE_2D);
}
