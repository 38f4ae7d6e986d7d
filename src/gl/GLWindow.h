// The demo's one window: its GL context, the off-screen picture target that
// feeds the inset, and the soundtrack's two entry points.
//
// The constructor does all the work and never fails loudly: each failure is
// told in a message box (but a window that cannot be created), and leaves
// `ready` false. The caller then destroys the object, which releases exactly
// what construction acquired. After a successful construction the window's
// context is current on the calling thread.
#pragma once

#include "platform/WindowSystem.h"

#include <cstdint>

class GLWindow {
  public:
    GLWindow(platform::WindowSystem& system, int width, int height, int bits, bool fullscreen,
             const char* name);
    ~GLWindow();
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;

    // Presents what was drawn since the previous call and handles at most one
    // message. False once Quit has been taken; nothing is presented then.
    bool pumpAndSwap();

    bool makeWindowCurrent();
    bool makePbufferCurrent();
    // Makes the off-screen picture the image of GL_TEXTURE_2D, with 2D
    // texturing on; release gives it back and turns texturing off.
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
    bool ready = false;

  private:
    bool construct(int width, int height, int bits, bool fullscreen);
    bool switchDisplay(int width, int height, int bits);
    bool createContext();
    bool setUpPbuffer();
    bool setUpPbufferState(float aspect);
    void setWindowState(float aspect);
    void fail(const char* text);
};
