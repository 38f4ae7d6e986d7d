#include "run/WarmUp.h"

#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "run/SceneTimeline.h"
#include "scenes/Overlays.h"
#include "scenes/StandIns.h"

namespace {

// Each kind of scene the timeline shows warms itself, once, in the
// timeline's order.
void drawScenes() {
    SceneTimeline::WarmUp warmUps[SceneTimeline::slotCount];
    const unsigned count = SceneTimeline::warmUps(warmUps);
    for (unsigned i = 0; i < count; ++i)
        warmUps[i]();
}

// The overlays' own drawing, in the window's context.
void drawOverlays(GLWindow& window) {
    auto bar = pngStandIn();
    setOverlaySpace();
    drawInset(window);
    drawLetterbox(*bar, *bar);
    freeStandIn(*bar);
}

// Every piece of state the drawing touches, saved and put back.
void saveState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void restoreState() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib(); // the matrix mode too
}

// One target's share, in the target current now. The scenes' warm-ups make
// stand-ins of their own in each: the scenes keep state as they draw. The
// window's share ends with the overlays, which sample the p-buffer's
// picture, drawn before it.
void warmUpTarget(GLWindow& window, bool inWindow) {
    saveState();
    glClearColor(0, 0, 0, 0);
    drawScenes();
    if (inWindow)
        drawOverlays(window);
    glFinish(); // the GL compiles as it draws; this is where it is paid
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    restoreState();
}

} // namespace

// The p-buffer's share first, then the window's, on the calling thread: no
// context is ever made current on a second thread.
void warmUpDrawing(GLWindow& window) {
    // No GL behind the window (a test's stand-in display): nothing to warm,
    // and GLU would read a version that is not there.
    if (!glGetString(GL_VERSION))
        return;
    window.makePbufferCurrent();
    warmUpTarget(window, false);
    window.makeWindowCurrent();
    warmUpTarget(window, true);
}
