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
    if (!glBlitFramebuffer)
        return false;
    gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    route = windowMultisampled() ? Route::Quad : Route::Blit;
    target.bind();
    return true;
}

bool ScaledPresenter::windowMultisampled() {
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    return sampleBuffers > 0;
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
    if (route == Route::Quad) {
        drawQuad(rect);
    } else {
        // A picture stored top row first is turned over on its way.
        const int srcBottom = picture->storedTopDown() ? height : 0;
        const int srcTop = picture->storedTopDown() ? 0 : height;
        glBlitFramebuffer(0, srcBottom, width, srcTop, rect.x, rect.y, rect.x + rect.width,
                          rect.y + rect.height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    }
    picture->bind();
}

// Into the bound window buffer, over rect; every piece of state it touches
// is as it was afterwards, but the framebuffer binding and the clip origin
// (present binds the picture again, and with it both).
void ScaledPresenter::drawQuad(const FitRect& rect) {
    picture->leaveClipOrigin(); // the window's buffer is stored as GL's own
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
    glViewport(rect.x, rect.y, rect.width, rect.height);
    const GLenum off[] = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND,         GL_LIGHTING,
                          GL_ALPHA_TEST, GL_FOG,       GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T};
    for (GLenum capability : off)
        glDisable(capability);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, picture->color);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const GLenum stacks[] = {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW};
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glPushMatrix();
        glLoadIdentity();
    }
    // A picture stored top row first has its top at t = 0.
    const float tBottom = picture->storedTopDown() ? 1.0f : 0.0f;
    const float tTop = 1.0f - tBottom;
    glBegin(GL_QUADS);
    glTexCoord2f(0, tBottom);
    glVertex2f(-1, -1);
    glTexCoord2f(1, tBottom);
    glVertex2f(1, -1);
    glTexCoord2f(1, tTop);
    glVertex2f(1, 1);
    glTexCoord2f(0, tTop);
    glVertex2f(-1, 1);
    glEnd();
    for (GLenum stack : stacks) {
        glMatrixMode(stack);
        glPopMatrix();
    }
    glPopAttrib();
}
