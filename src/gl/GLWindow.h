// The demo's one window: its GL context, and the off-screen picture target
// that feeds the inset (the p-buffer).
//
// The p-buffer renders into a 256 x 256 framebuffer object whose colour
// attachment is pbufferTexture, which the window's context samples directly
// for the inset, with no copy and no read-back. Where the display gives the
// off-screen target a context of its own, that context shares textures with
// the window's and keeps the framebuffer object bound; where the two targets
// share one context, switching binds the framebuffer object and its
// viewport, and back.
//
// The constructor does all the work and never fails loudly: each failure is
// told in a message box (but a window that cannot be created), and leaves
// `ready` false. The caller then destroys the object, which closes the
// display and so releases exactly what construction acquired. After a
// successful construction the window's context is current on the calling
// thread.
//
// fitDesktop (with fullscreen): no mode switch; the window covers the
// display in its own mode. A full-screen window on a display that can only
// pretend to switch (Display::modeNotSwitched) is laid out so too, with a
// line on standard error. The width x height picture is drawn straight
// into the window at the largest size of its proportions that fits, centred,
// black around it, at the screen's own resolution, as a capture's frame is
// (fitDrawsAtScreenSize), where the GL is a graphics card's; a software
// OpenGL pays for every pixel drawn, and there the picture is drawn at
// width x height and scaled to fit at each present (ScaledPresenter), which
// costs it less (bench/fit_stats.sh).
//
// readBack (a capture): the window's context draws into a picture of its
// own (PictureTarget), never the window, and readPicture reads it. Given a
// frame size, that picture is the frame: the width x height picture is
// drawn at the largest size of its proportions that fits, centred, black
// around it, and the p-buffer's picture grows in proportion (256 x 256 at
// 600 rows), so that the scenes are drawn at that resolution.
#pragma once

#include "gl/FramebufferFunctions.h"
#include "gl/PictureTarget.h"
#include "gl/ScaledPresenter.h"
#include "platform/Display.h"

// Whether a GL of that GL_RENDERER draws a picture at the screen's size
// faster than it scales a smaller one: every GL but a software one. An
// unknown renderer (null) is taken for a graphics card.
bool drawsFasterAtScreenSize(const char* renderer);

class GLWindow {
  public:
    GLWindow(platform::Display& display, int width, int height, int bits, bool fullscreen,
             const char* title, bool fitDesktop = false, bool readBack = false, int frameWidth = 0,
             int frameHeight = 0);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Takes the events waiting, then presents what was drawn since the
    // previous call. False, with nothing presented, when Quit or Escape is
    // among them or an earlier call took one: the window reads Escape here
    // alone, however many events wait before it. The other keys are handed
    // on one a call, in the order they went down, in lastKey().
    bool pumpAndSwap();

    // Each switch flushes the target it leaves first. Leaving the p-buffer's
    // own context, the window's also waits until the p-buffer's drawing is
    // complete before anything it does later (a fence where the GL has them,
    // else glFinish on the p-buffer's side): a flush alone does not promise
    // another context the finished picture, and the inset samples it.
    bool makeWindowCurrent();
    bool makePbufferCurrent();
    // Binds the p-buffer's picture to GL_TEXTURE_2D with 2D texturing on, in
    // the window's context; release turns texturing off again.
    void bindPbufferTexture();
    void releasePbufferTexture();

    // A capture: the picture of the latest pass, RGB, bottom row first, in
    // the window's context.
    void readPicture(unsigned char* pixels);
    // The same rows in the order they are stored (pictureStoredTopDown).
    void readPictureAsStored(unsigned char* pixels) { picture.readAsStored(pixels); }
    bool pictureStoredTopDown() const { return picture.storedTopDown(); }

    // Construction succeeded: the window is open, its context current.
    bool isReady() const { return ready; }

    // Where the picture lies in what the window's context draws into, and
    // the sizes the scenes and the overlays draw at.
    struct Layout {
        int width; // the picture's size, the window's viewport
        int height;
        int frameWidth;  // what the window's context draws into: a capture's
        int frameHeight; // given size, --fit's screen, else the picture's
        int pictureX;    // the picture in it, from its bottom left
        int pictureY;
        float lineWidth;  // the inset's frame: one pixel at 600 rows, in proportion
        int pbufferWidth; // the p-buffer's picture, which the inset shows
        int pbufferHeight;
        bool fitDesktop; // --fit's layout (asked for, or a mode not switched)
    };
    Layout layout() const {
        return {width,    height,    frameWidth,   frameHeight,   pictureX,
                pictureY, lineWidth, pbufferWidth, pbufferHeight, fitDesktop};
    }

    // A capture's frame larger than the GL draws (not ready, no box shown):
    // the largest it draws.
    struct FrameLimit {
        bool exceeded;
        int maxWidth;
        int maxHeight;
    };
    FrameLimit frameLimit() const { return {frameTooLarge, maxFrameWidth, maxFrameHeight}; }

    // How the inset's picture reaches the window: the p-buffer's framebuffer
    // object and colour texture, whether the p-buffer has a context of its
    // own (and so its own GL errors) and whether its drawing is fenced.
    struct InsetBinding {
        unsigned int framebuffer;
        unsigned int texture;
        bool ownContext;
        bool fenced;
    };
    InsetBinding insetBinding() const {
        return {pbuffer, pbufferTexture, ownPbufferContext, fences};
    }

    // The key the latest pumpAndSwap handed on (Key::None: none) and
    // whether it came from the key being held.
    struct KeyTaken {
        platform::Key key;
        bool repeats;
    };
    KeyTaken lastKey() const { return {pressedKey, pressedKeyRepeats}; }

    // The window context's picture target (--fit, a capture), for tests.
    const PictureTarget& pictureTarget() const { return picture; }
    // The framebuffer entry points the window fetched, for tests that build
    // targets of their own beside it.
    FramebufferFunctions& framebufferFunctions() { return framebuffer; }
    // For the benchmark that compares the ways of completing the inset:
    // fencing off (where the GL has fences) falls back to glFinish.
    void setFencing(bool on) { fences = on; }

  private:
    platform::Display& display;
    int width = 0; // the picture's size, the window's viewport
    int height = 0;
    // What the window's context draws into: the frame (a capture's given
    // size, --fit's screen, else the picture's), the picture at x, y from
    // its bottom left.
    int frameWidth = 0;
    int frameHeight = 0;
    int pictureX = 0;
    int pictureY = 0;
    // The frame is larger than the GL draws (ready false, no box shown):
    // at most maxFrameWidth x maxFrameHeight.
    bool frameTooLarge = false;
    int maxFrameWidth = 0;
    int maxFrameHeight = 0;
    // The width of the inset's frame: one pixel at 600 rows, in proportion.
    float lineWidth = 1.0f;
    // The demo's own picture size, whose proportions the picture keeps.
    int demoWidth = 0;
    int demoHeight = 0;

    // The p-buffer: its framebuffer object (a name of the context that
    // draws into it), the required size, and the two attachments (shared).
    unsigned int pbuffer = 0;
    int pbufferWidth = 0;
    int pbufferHeight = 0;
    unsigned int pbufferTexture = 0; // RGBA8 colour
    unsigned int pbufferDepth = 0;   // 16-bit depth renderbuffer
    FramebufferFunctions framebuffer;
    bool ownPbufferContext = true; // the display gives the p-buffer a context of its own
    bool fences = false;           // the GL has them: the p-buffer's drawing is fenced
    bool pbufferCurrent = false;   // makePbufferCurrent was the last switch

    // --fit: the picture drawn off-screen and scaled when presented.
    bool fitDesktop = false;
    // Which of the two ways --fit takes: at the screen's size but on a
    // software OpenGL.
    bool fitDrawsAtScreenSize = false;
    ScaledPresenter presenter;
    // A capture: the picture drawn off-screen, read back with readPicture,
    // stored as a window's would be.
    bool readBack = false;
    // The window context's picture (--fit, a capture), else the window's drawable.
    PictureTarget picture;

    // The key the latest pumpAndSwap handed on (Key::None: none) and
    // whether it came from the key being held.
    platform::Key pressedKey = platform::Key::None;
    bool pressedKeyRepeats = false;
    // Quit or Escape was taken; every later pumpAndSwap returns false.
    bool quitTaken = false;

    bool ready = false;

    bool construct(const char* title, int bits, bool fullscreen);
    bool setUpPbuffer();
    void createAttachments();
    void attachPbufferImages();
    bool attachmentsComplete();
    bool createPbufferFramebuffer();
    bool setUpPbufferState(float aspect);
    void setWindowState(float aspect);
    bool drawsIntoPicture() const { return (fitDesktop && !fitDrawsAtScreenSize) || readBack; }
    void layOut(int frameWidth, int frameHeight);
    void followScreen();
    bool frameFits();
    void setWindowViewport();
    void bindWindowTarget();
    void fail(const char* text);
    bool takeEvents();

    // Keys taken from the display and not yet handed on, oldest first. More
    // cannot wait for the viewer between two passes: 32 jumps of 5 s go
    // past the end.
    static constexpr int keysKept = 32;
    platform::Event waitingKeys[keysKept];
    int waitingFirst = 0;
    int waitingCount = 0;
};
