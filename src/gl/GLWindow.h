// The demo's one window: its GL context, the off-screen picture target that
// feeds the inset (the p-buffer), and the soundtrack's two entry points.
//
// The p-buffer is a second GL context that shares textures with the window's
// and renders into a 256 x 256 framebuffer object of its own; the object's
// colour attachment is pbufferTexture, which the window's context samples
// directly for the inset, with no copy and no read-back.
//
// The constructor does all the work and never fails loudly: each failure is
// told in a message box (but a window that cannot be created), and leaves
// `ready` false. The caller then destroys the object, which releases exactly
// what construction acquired. After a successful construction the window's
// context is current on the calling thread.
//
// fitDesktop (with fullscreen): no mode switch; the window covers the
// display in its own mode, and the width x height picture is scaled to fit
// it at each present (ScaledPresenter).
#pragma once

#include "gl/FramebufferFunctions.h"
#include "gl/ScaledPresenter.h"
#include "platform/WindowSystem.h"

#include <cstdint>

class GLWindow {
  public:
    GLWindow(platform::WindowSystem& system, int width, int height, int bits, bool fullscreen,
             const char* name, bool fitDesktop = false);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Presents what was drawn since the previous call and handles at most one
    // message. False once Quit has been taken; nothing is presented then.
    // A key message taken is left in pressedKey for the caller.
    bool pumpAndSwap();

    // Each switch flushes the context it leaves first. Leaving the p-buffer's
    // context, the window's also waits until the p-buffer's drawing is
    // complete before anything it does later (a fence where the GL has them,
    // else glFinish on the p-buffer's side): a flush alone does not promise
    // another context the finished picture, and the inset samples it.
    bool makeWindowCurrent();
    bool makePbufferCurrent();
    // For a second thread that draws into the p-buffer while the window's
    // context stays current where it is: makes the p-buffer's context current
    // on the calling thread, and lets it go again with the thread's last call
    // on the window system. Nothing else may use the p-buffer's context
    // meanwhile.
    bool makePbufferCurrentOnThisThread();
    void releaseContextOfThisThread();
    // Binds the p-buffer's picture to GL_TEXTURE_2D with 2D texturing on, in
    // the window's context; release turns texturing off again.
    void bindPbufferTexture();
    void releasePbufferTexture();

    // Starts the soundtrack: init, open, play, each step whatever the last did.
    void startMusic(const char* path, float startSeconds);
    // Fills the spectrum buffer (512 floats) from the sound being heard.
    std::uint32_t fetchSpectrum(float* spectrum);

    platform::WindowSystem& system;
    platform::WindowHandle hwnd = nullptr;
    platform::ContextHandle hglrc = nullptr;
    const char* className = nullptr; // not owned; outlives the object
    bool classRegistered = false;

    // The p-buffer: its framebuffer object (a name of the p-buffer's context),
    // that context, the required size, and the two attachments (shared).
    unsigned int pbuffer = 0;
    platform::ContextHandle pbufferRC = nullptr;
    int pbufferWidth = 0;
    int pbufferHeight = 0;
    unsigned int pbufferTexture = 0; // RGBA8 colour
    unsigned int pbufferDepth = 0;   // 16-bit depth renderbuffer
    FramebufferFunctions framebuffer;
    bool fences = false;         // the GL has them: the p-buffer's drawing is fenced
    bool pbufferCurrent = false; // makePbufferCurrent was the last switch

    // --fit: the picture drawn off-screen and scaled when presented.
    bool fitDesktop = false;
    ScaledPresenter presenter;

    // The KeyDown the latest pumpAndSwap took: its key (0: it took none) and
    // whether it came from the key being held.
    int pressedKey = 0;
    bool pressedKeyRepeats = false;

    bool ready = false;

  private:
    bool construct(int width, int height, int bits, bool fullscreen);
    bool switchDisplay(int width, int height, int bits);
    bool createContext();
    bool setUpPbuffer();
    void createAttachments();
    void attachPbufferImages();
    bool attachmentsComplete();
    bool createPbufferFramebuffer();
    bool setUpPbufferState(float aspect);
    void setWindowState(float aspect);
    void fail(const char* text);
};
