#include "app/MainLoop.h"

#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "scenes/Overlays.h"

namespace {

constexpr GLbitfield clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

bool showsInset(unsigned slot) {
    return slot >= 2 && slot <= 6;
}

} // namespace

MainLoop::MainLoop(GLWindow& demoWindow, SceneTimeline& demoTimeline, float* spectrumBuffer,
                   Texture& top, Texture& bottom)
    : window(demoWindow), timeline(demoTimeline), spectrum(spectrumBuffer), topBar(top),
      bottomBar(bottom) {}

bool MainLoop::advance(float time) {
    return cursor.advance(time, timeline.slotTimes);
}

void MainLoop::draw(float time, float delta) {
    glClearColor(0, 0, 0, 0);
    renderScene(time, delta);
    drawOverlays(time, delta);
}

void MainLoop::renderScene(float time, float delta) {
    unsigned slot = cursor.slot;
    if (slot == SceneTimeline::firstSlot) {
        glClear(clearBits);
        return;
    }
    Scene* scene = timeline.scenes[slot];
    window.makePbufferCurrent();
    glClear(clearBits);
    scene->render(time, delta, spectrum, slot);
    window.makeWindowCurrent();
    glClear(clearBits);
    scene->render(time, delta, spectrum, slot);
}

void MainLoop::drawOverlays(float time, float delta) {
    // x and y from 0 to 10 over the whole window, origin at the bottom left.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 10.0, 0.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (showsInset(cursor.slot))
        drawInset(window);
    drawLetterbox(topBar, bottomBar);
    if (time <= timeline.slotTimes[0])
        timeline.scenes[0]->render(time, delta, spectrum, cursor.slot);
}
