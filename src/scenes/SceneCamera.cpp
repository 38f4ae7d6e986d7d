/*
 * Resets both matrices: a 45-degree 4:3 perspective with depth 1 to 1000, and the eye on +z with y
 * up.
 */
#include "scenes/SceneCamera.h"

#include "gl/GL.h"

void lookFromDistance(double distance) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, distance, 0, 0, 0, 0, 1, 0);
}
