#include "scenes/FlashScene.h"

#include "gl/GL.h"
#include "scenes/StandIns.h"

void FlashScene::warmUp() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    FlashScene().render(0, 0, silentSpectrum);
}

void FlashScene::render(float, float, const float*) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 1.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    // Texturing and blending are off here: whoever turned them on turned them off.
    glBegin(GL_QUADS);
    glVertex2f(0, 1);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(1, 1);
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
}
