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

void MainLoop::seekTo(float time, SpectrumAt spectrumAt) {
    cursor = SlotCursor();
    for (unsigned slot = 0; slot < SceneTimeline::slotCount; ++slot)
        timeline.scenes[slot]->restart();
    if (!(time >= 0.0f)) // negative or NaN: the start
        time = 0.0f;
    // The passes of a capture at seekRate frames a second, the same times
    // and deltas, so that a seek and a capture agree on every scene's state;
    // the last pass is at time itself.
    const float step = static_cast<float>(1.0 / seekRate);
    float previous = 0.0f;
    for (long pass = 0;; ++pass) {
        double at = static_cast<double>(pass) / seekRate;
        float delta = pass == 0 ? 0.0f : step;
        if (static_cast<float>(at) >= time) {
            if (static_cast<float>(at) != time) {
                delta = time - previous;
                at = time;
            }
            updatePass(at, delta, spectrumAt, true);
            return;
        }
        if (!updatePass(at, delta, spectrumAt, false))
            return; // the end
        previous = static_cast<float>(at);
    }
}

// One pass's advance and state changes, in the order of a drawn pass; at is
// the moment in double precision, as a capture asks for its spectrum. The
// spectrum does not steer the cursor, so it is analysed after the advance,
// and only when a scene's update reads it, or for the last pass.
bool MainLoop::updatePass(double at, float delta, SpectrumAt spectrumAt, bool last) {
    const float time = static_cast<float>(at);
    const bool going = advance(time);
    const unsigned slot = cursor.slot;
    Scene* scene = going && slot != SceneTimeline::firstSlot ? timeline.scenes[slot] : nullptr;
    Scene* logo = going && time <= timeline.slotTimes[0] ? timeline.scenes[0] : nullptr;
    if (last || (scene && scene->updateReadsSpectrum()) || (logo && logo->updateReadsSpectrum()))
        spectrumAt(at, spectrum);
    if (scene) {
        scene->update(time, delta, spectrum, slot); // the off-screen render
        scene->update(time, delta, spectrum, slot); // the window's
    }
    if (logo)
        logo->update(time, delta, spectrum, slot);
    return going;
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
    setOverlaySpace();
    if (showsInset(cursor.slot))
        drawInset(window);
    drawLetterbox(topBar, bottomBar);
    if (time <= timeline.slotTimes[0])
        timeline.scenes[0]->render(time, delta, spectrum, cursor.slot);
}
