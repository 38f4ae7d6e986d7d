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

bool ScaledPresenter::setUp(platform::Display& display, FramebufferFunctions& gl,
                            PictureTarget& target) {
    functions = &gl;
    picture = &target;
    glBlitFramebuffer =
        reinterpret_cast<PFNGLBLITFRAMEBUFFERPROC>(display.glProcAddress("glBlitFramebuffer"));
    return glBlitFramebuffer != nullptr;
}

void ScaledPresenter::present(platform::Display& display) {
    int screenWidth = 0, screenHeight = 0;
    display.drawableSize(screenWidth, screenHeight);
    const int width = picture->width;
    const int height = picture->height;
    const FitRect rect = fitRect(width, height, screenWidth, screenHeight);
    functions->glBindFramebuffer(GL_READ_FRAMEBUFFER, picture->framebuffer);
    functions->glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glClearColor(0, 0, 0, 0); // as every pass sets it
    glClear(GL_COLOR_BUFFER_BIT);
    // A picture stored top row first is turned over on its way.
    const int srcBottom = picture->storedTopDown() ? height : 0;
    const int srcTop = picture->storedTopDown() ? 0 : height;
    glBlitFramebuffer(0, srcBottom, width, srcTop, rect.x, rect.y, rect.x + rect.width,
                      rect.y + rect.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    picture->bind();
}
