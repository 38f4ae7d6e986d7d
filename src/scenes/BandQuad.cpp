/*
 * Draws one textured quad, x 0 to 10 and y 1.5 to 8.5, in immediate mode.
 */
#include "scenes/BandQuad.h"

#include "gl/GL.h"

void drawBandQuad() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(0, 8.5f);
    glTexCoord2f(0, 1);
    glVertex2f(0, 1.5f);
    glTexCoord2f(1, 1);
    glVertex2f(10, 1.5f);
    glTexCoord2f(1, 0);
    glVertex2f(10, 8.5f);
    glEnd();
}
