#include "run/Passes.h"

#include "audio/Music.h"
#include "gl/GL.h"
#include "gl/GLCheck.h"
#include "gl/GLWindow.h"
#include "scenes/Overlays.h"

namespace {

constexpr GLbitfield clearBits = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT;

} // namespace

SpectrumAt::SpectrumAt(Music& music)
    : SpectrumAt(
          [](void* object, double seconds, float* spectrum) {
              return static_cast<Music*>(object)->spectrumAt(seconds, spectrum);
          },
          &music) {}

Passes::Passes(GLWindow& demoWindow, SceneTimeline& demoTimeline, float* spectrumBuffer,
               Texture& top, Texture& bottom)
    : window(demoWindow), timeline(demoTimeline), spectrum(spectrumBuffer), topBar(top),
      bottomBar(bottom) {}

// The spectrum does not steer the cursor, so it is taken after the advance.
bool Passes::pass(double at, float delta, SpectrumAt spectrumAt, Drawing drawing) {
    const float time = static_cast<float>(at);
    if (!cursor.advance(time))
        return false;
    const bool drawn = drawing == Drawing::On;
    if (drawn || updatesReadSpectrum(time))
        spectrumAt(at, spectrum);
    if (drawn)
        glClearColor(0, 0, 0, 0);
    renderScene(time, delta, drawn);
    renderOverlays(time, delta, drawn);
    if (drawn && glCheck)
        glCheck->afterPass(platform::Target::Window, at, cursor.slot);
    return true;
}

void Passes::seekTo(float time, SpectrumAt spectrumAt) {
    rewind();
    if (!(time >= 0.0f)) // negative or NaN: the start
        time = 0.0f;
    // The passes of a capture at seekRate frames a second, the same times
    // and deltas, so that a seek and a capture agree on every scene's state;
    // the last pass is at time itself.
    const FixedRate clock{seekRate};
    float previous = 0.0f;
    for (long pass = 0;; ++pass) {
        double at = clock.timeOf(pass);
        float delta = clock.deltaOf(pass);
        if (static_cast<float>(at) >= time) {
            if (static_cast<float>(at) != time) {
                delta = time - previous;
                at = time;
            }
            this->pass(at, delta, spectrumAt, Drawing::Off);
            spectrumAt(at, spectrum);
            return;
        }
        if (!this->pass(at, delta, spectrumAt, Drawing::Off))
            return; // the end
        previous = static_cast<float>(at);
    }
}

bool Passes::replayTo(long last, FixedRate clock, SpectrumAt spectrumAt) {
    if (last < 0 || clock.rate <= 0 || clock.per <= 0)
        return false;
    rewind();
    for (long pass = 0; pass <= last; ++pass) {
        const Drawing drawing = pass == last ? Drawing::On : Drawing::Off;
        if (!this->pass(clock.timeOf(pass), clock.deltaOf(pass), spectrumAt, drawing))
            return false;
    }
    return true;
}

void Passes::rewind() {
    cursor = SlotCursor();
    for (unsigned slot = 0; slot < SceneTimeline::slotCount; ++slot)
        timeline.scenes[slot]->restart();
}

// Whether a pass with drawing off needs the spectrum: some update it runs
// reads it.
bool Passes::updatesReadSpectrum(float time) const {
    const unsigned slot = cursor.slot;
    if (slot != SceneTimeline::firstSlot && timeline.scenes[slot]->updateReadsSpectrum())
        return true;
    return SceneTimeline::logoOverlayShows(slot, time) &&
           timeline.scenes[SceneTimeline::logoSlot]->updateReadsSpectrum();
}

// Slot 1 shows black; every other slot's scene renders into the p-buffer,
// then into the window.
void Passes::renderScene(float time, float delta, bool drawn) {
    const unsigned slot = cursor.slot;
    if (slot == SceneTimeline::firstSlot) {
        if (drawn)
            glClear(clearBits);
        return;
    }
    Scene* scene = timeline.scenes[slot];
    if (!drawn) {
        scene->update(time, delta, spectrum); // the off-screen render
        scene->update(time, delta, spectrum); // the window's
        return;
    }
    window.makePbufferCurrent();
    glClear(clearBits);
    scene->render(time, delta, spectrum);
    if (glCheck && window.insetBinding().ownContext)
        glCheck->afterPass(platform::Target::Offscreen, time, slot);
    window.makeWindowCurrent();
    glClear(clearBits);
    scene->render(time, delta, spectrum);
}

void Passes::renderOverlays(float time, float delta, bool drawn) {
    const unsigned slot = cursor.slot;
    if (drawn) {
        setOverlaySpace();
        if (SceneTimeline::slots[slot].inset)
            drawInset(window);
        drawLetterbox(topBar, bottomBar);
    }
    if (!SceneTimeline::logoOverlayShows(slot, time))
        return;
    Scene* logo = timeline.scenes[SceneTimeline::logoSlot];
    if (drawn)
        logo->render(time, delta, spectrum);
    else
        logo->update(time, delta, spectrum);
}
