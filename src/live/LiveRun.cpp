/*
 * Runs one live pass per step: present and take an event, act on its key, read the time, record
 * the pass, then draw. A present is timed as the first picture only after some pass has drawn,
 * since each present shows the previous pass's drawing.
 */
#include "live/LiveRun.h"

#include "audio/Music.h"
#include "gl/GLWindow.h"
#include "live/LiveControls.h"
#include "run/FrameStats.h"
#include "run/Passes.h"
#include "run/Timer.h"

#include <cstdint>

namespace {

// A live pass hears the soundtrack as it plays, whatever the moment.
std::uint32_t soundHeardNow(void* music, double, float* spectrum) {
    // The moment argument is ignored; the spectrum is what the music reports now.
    return static_cast<Music*>(music)->fetchSpectrum(spectrum);
}

} // namespace

LiveRun::LiveRun(GLWindow& demoWindow, Passes& demoPasses, LiveControls& viewerControls,
                 Music& soundtrack, FrameStats* frameStats, double programStart)
    : window(demoWindow), passes(demoPasses), controls(viewerControls), music(soundtrack),
      stats(frameStats), startedAt(programStart), passStart(viewerControls.timer.now()) {}

bool LiveRun::step() {
    if (ended || !window.pumpAndSwap()) {
        ended = true;
        return false;
    }
    timeFirstPicture();
    const GLWindow::KeyTaken key = window.lastKey();
    controls.onKey(key.key, key.repeats);
    float time = 0;
    float delta = 0;
    controls.read(time, delta);
    recordPass();
    if (!passes.pass(time, delta, SpectrumAt(soundHeardNow, &music), Passes::Drawing::On)) {
        // A pass that returns false ends the run unless the controls start again at the end.
        ended = !controls.startAgainAtEnd();
        return !ended;
    }
    drawn = true;
    return true;
}

void LiveRun::timeFirstPicture() {
    if (stats && drawn && !pictureTimed) {
        stats->firstPictureAt(counterSeconds(controls.timer.source), startedAt);
        pictureTimed = true;
    }
}

void LiveRun::recordPass() {
    if (!stats)
        return;
    const double now = controls.timer.now();
    // Paused passes are not recorded, but passStart still moves on, so the first pass after
    // resuming measures only itself.
    if (!controls.paused)
        stats->record(passes.cursor.slot, now - passStart);
    passStart = now;
}
