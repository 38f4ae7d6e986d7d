// --fit: the window's context draws into an off-screen picture of the demo's
// own size (800 x 600), and each present scales that picture into the
// largest centred rectangle of the same proportions that the window holds,
// black around it. Everything drawn is exactly what an 800 x 600 window
// gets: the viewport, the p-buffer and the overlays do not change.
//
// The picture is the window's PictureTarget; glBlitFramebuffer (GL 3.0,
// ARB_framebuffer_object) does the scaling, fetched by name like the
// p-buffer's entry points. Where the window's buffer is multisampled (a
// driver's control panel can force antialiasing on every program) a blit
// into it is an invalid operation that leaves the screen black: there the
// picture is drawn as a textured quad instead.
#pragma once

#include "gl/FramebufferFunctions.h"
#include "gl/PictureTarget.h"
#include "platform/Display.h"

struct FitRect {
    int x = 0; // from the left
    int y = 0; // from the bottom
    int width = 0;
    int height = 0;
};

// The largest rectangle with the proportions of pictureWidth x pictureHeight
// inside a screen of screenWidth x screenHeight, centred; the odd pixel of
// a margin goes to the right or the top. Empty when either size is.
FitRect fitRect(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight);

class ScaledPresenter {
  public:
    // Whether the window's own buffer is multisampled (asked with it bound).
    static bool windowMultisampled();

    // In the window's context, after the p-buffer's set-up (whose entry
    // points it uses), the picture made and bound; picks the route. False
    // when the GL cannot scale.
    bool setUp(platform::Display& display, FramebufferFunctions& functions, PictureTarget& picture);
    // In the window's context: the picture scaled into the window's back
    // buffer, which it clears to black first; the picture is bound again
    // afterwards. The caller swaps.
    void present(platform::Display& display);

    enum class Route {
        Blit, // glBlitFramebuffer
        Quad, // the picture's texture on a quad, for a multisampled window
    };

    FramebufferFunctions* functions = nullptr;
    Route route = Route::Blit;
    PFNGLBLITFRAMEBUFFERPROC glBlitFramebuffer = nullptr;
    PictureTarget* picture = nullptr;

  private:
    void drawQuad(const FitRect& rect);
};
