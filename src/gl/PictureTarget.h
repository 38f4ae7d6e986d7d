// A picture of the window's context's own: a framebuffer object of the
// demo's size that the window's context draws into instead of the window,
// for what is read back (a capture) or scaled before it is shown (--fit).
// Reading a window's own buffer is not to be trusted: a window that is not
// on the screen fails GL's pixel-ownership test, and drivers then give black
// or anything.
//
// Its depth and stencil have the sizes the window's drawable has, so that
// a scene draws into it exactly as it would into the window.
//
// topDown: the picture is stored top row first, as a window's buffer is on
// Mesa and other drivers, by glClipControl's upper-left origin (GL 4.5 or
// ARB_clip_control). Triangle edges that fall on pixel centres then land
// on the same side as in a window, so that a capture's pixels are the same
// bytes a window would have shown. Without glClipControl the picture is
// stored bottom row first and may differ from a window's along such edges.
#pragma once

#include "gl/FramebufferFunctions.h"
#include "platform/Display.h"

#include <vector>

class PictureTarget {
  public:
    // In the window's context, its own drawable bound (whose depth and
    // stencil sizes are taken): makes the picture, cleared, and leaves it
    // bound, with the clip origin that goes with it. False, with nothing
    // left bound, when the GL cannot render into it.
    bool setUp(platform::Display& display, FramebufferFunctions& functions, int width, int height,
               bool topDown);
    // Binds the picture for drawing and reading, with its clip origin.
    void bind();
    // Back to the default origin (lower left), for a framebuffer that is
    // not the picture, in the same context.
    void leaveClipOrigin();
    // RGB, bottom row first, width x height, into pixels; the picture bound.
    void read(unsigned char* pixels);
    // The same rows in the order they are stored (storedTopDown()), not
    // turned over: for readers that take either order.
    void readAsStored(unsigned char* pixels);
    // Whether the rows are stored top first (glClipControl was had).
    bool storedTopDown() const { return upperLeft; }

    FramebufferFunctions* functions = nullptr;
    PFNGLCLIPCONTROLPROC glClipControl = nullptr;
    unsigned int framebuffer = 0;
    unsigned int color = 0;   // RGBA8 renderbuffer
    unsigned int depth = 0;   // depth (with stencil when the window has both) renderbuffer
    unsigned int stencil = 0; // a stencil of its own, when depth cannot hold it
    int width = 0;
    int height = 0;

  private:
    void attachDepthAndStencil(int depthBits, int stencilBits);

    bool upperLeft = false;
    std::vector<unsigned char> row; // one row, for turning the picture over
};
