#include "gl/ScaledPresenter.h"

FitRect fitRect(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight) {
    FitRect rect;
    if (pictureWidth <= 0 || pictureHeight <= 0 || screenWidth <= 0 || screenHeight <= 0)
        return rect;
    // In 64 bits: the products of two sizes.
    const long long wide = static_cast<long long>(screenWidth) * pictureHeight;
    const long long tall = static_cast<long long>(screenHeight) * pictureWidth;
    if (wide >= tall) { // pillars left and right, or none
        rect.height = screenHeight;
        rect.width = static_cast<int>(tall / pictureHeight);
    } else { // bars above and below
        rect.width = screenWidth;
        rect.height = static_cast<int>(wide / pictureWidth);
    }
    rect.x = (screenWidth - rect.width) / 2;
    rect.y = (screenHeight - rect.height) / 2;
    return rect;
}

bool ScaledPresenter::setUp(platform::Display& display, FramebufferFunctions& gl, int pictureWidth,
                            int pictureHeight) {
    functions = &gl;
    width = pictureWidth;
    height = pictureHeight;
    glBlitFramebuffer =
        reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(display.glProcAddress("glBlitFramebuffer"));
    if (!glBlitFramebuffer)
        return false;
    gl.glGenRenderbuffers(1, &color);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, color);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    gl.glGenFramebuffers(1, &picture);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, picture);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    // Black, as a new window is, until the first pass draws into it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return true;
}

void ScaledPresenter::present(platform::Display& display) {
    int screenWidth = 0, screenHeight = 0;
    display.drawableSize(screenWidth, screenHeight);
    const FitRect rect = fitRect(width, height, screenWidth, screenHeight);
    functions->glBindFramebuffer(GL_READ_FRAMEBUFFER, picture);
    functions->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 0); // as every pass sets it
    glClear(GL_COLOR_BUFFER_BIT);
    glBlitFramebuffer(0, 0, width, height, rect.x, rect.y, rect.x + rect.width,
                      rect.y + rect.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    functions->glBindFramebuffer(GL_FRAMEBUFFER, picture);
}
