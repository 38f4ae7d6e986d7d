#include "scenes/Overlays.h"

#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"

namespace {

// Counter-clockwise from the top left, like every quad of the overlays.
void texturedQuad(float left, float bottom, float right, float top, float tTop, float tBottom) {
    glBegin(GL_QUADS);
    glTexCoord2f(0, tTop);
    glVertex2f(left, top);
    glTexCoord2f(0, tBottom);
    glVertex2f(left, bottom);
    glTexCoord2f(1, tBottom);
    glVertex2f(right, bottom);
    glTexCoord2f(1, tTop);
    glVertex2f(right, top);
    glEnd();
}

// The texture coordinates stop short of the pictures' inner edges, at 0.05
// and 0.95, where the bars meet the band.
constexpr float innerTop = 0.95f;
constexpr float innerBottom = 0.05f;

constexpr float insetLeft = 8.25f;
constexpr float insetRight = 9.75f;
constexpr float insetBottom = 7.75f;
constexpr float insetTop = 9.25f;

} // namespace

void setOverlaySpace() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 10.0, 0.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void drawLetterbox(Texture& top, Texture& bottom) {
    glColor3f(0.8f, 0.2f, 0.2f);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    top.bind();
    texturedQuad(0, 8.5f, 10, 10, 0, innerTop);
    top.unbind();
    bottom.bind();
    texturedQuad(0, 0, 10, 1.5f, innerBottom, innerTop);
    bottom.unbind();
    glDisable(GL_BLEND);
}

void drawInset(GLWindow& window) {
    glColor3f(1, 1, 1);
    // The frame first: where it falls on the picture's edge, it stays. Its
    // width grows with the picture's rows.
    const bool wide = window.lineWidth != 1.0f;
    if (wide)
        glLineWidth(window.lineWidth);
    glBegin(GL_LINE_STRIP);
    glVertex2f(insetLeft, insetTop);
    glVertex2f(insetLeft, insetBottom);
    glVertex2f(insetRight, insetBottom);
    glVertex2f(insetRight, insetTop);
    glVertex2f(insetLeft, insetTop);
    glEnd();
    if (wide)
        glLineWidth(1.0f);
    window.bindPbufferTexture();
    // The p-buffer's bottom row is t = 0: the picture comes out upright.
    texturedQuad(insetLeft, insetBottom, insetRight, insetTop, 1, 0);
    window.releasePbufferTexture();
}
