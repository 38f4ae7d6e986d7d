#include "scenes/Overlays.h"

#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"

#include <cmath>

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
// The frame: bars of whole pixels just left of and below the inset's edges,
// drawn as rectangles whose sides lie on pixel edges, so that every driver
// lights the same pixels. (Lines along those edges would run between two
// pixel rows, where GL lets each driver pick either row, and drivers differ;
// their corners depend on each driver's end rule.)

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
    // bars are lineWidth pixels of the picture (one at 600 rows, in
    // proportion) across each edge: one pixel lies just left of and below
    // it, and of wider bars the other half lies beyond.
    const GLWindow::Layout layout = window.layout();
    const float pixelX = 10.0f / static_cast<float>(layout.width);
    const float pixelY = 10.0f / static_cast<float>(layout.height);
    const float below = std::ceil(layout.lineWidth / 2);
    const float above = layout.lineWidth - below;
    const float lx = below * pixelX, hx = above * pixelX;
    const float ly = below * pixelY, hy = above * pixelY;
    glRectf(insetLeft - lx, insetBottom - ly, insetLeft + hx, insetTop + hy);     // left
    glRectf(insetRight - lx, insetBottom - ly, insetRight + hx, insetTop + hy);   // right
    glRectf(insetLeft + hx, insetBottom - ly, insetRight - lx, insetBottom + hy); // bottom
    glRectf(insetLeft + hx, insetTop - ly, insetRight - lx, insetTop + hy);       // top
    window.bindPbufferTexture();
    // The p-buffer's bottom row is t = 0: the picture comes out upright.
    texturedQuad(insetLeft, insetBottom, insetRight, insetTop, 1, 0);
    window.releasePbufferTexture();
}
