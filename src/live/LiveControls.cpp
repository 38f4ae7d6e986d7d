/*
 * Turns the viewer's keys into pauses and seeks that move the passes, the music and the timer
 * together. While paused, read returns the held moment, and seek updates that moment, so a resume
 * carries on from wherever the last seek left it.
 */
#include "live/LiveControls.h"

#include "audio/Music.h"
#include "platform/Display.h"
#include "run/Passes.h"
#include "run/Timer.h"

#include <algorithm>

LiveControls::LiveControls(Passes& demoPasses, Timer& frameTimer, Music& soundtrack, bool loop)
    : passes(demoPasses), timer(frameTimer), music(soundtrack), loopAtEnd(loop) {}

void LiveControls::onKey(platform::Key key, bool repeated) {
    switch (key) {
    case platform::Key::Space:
        if (!repeated)
            togglePause();
        break;
    case platform::Key::Home:
        if (!repeated)
            seek(0.0f);
        break;
    case platform::Key::Left:
        // Jumps count from now(), which is the held moment when paused; seek clamps a result below
        // 0 or past the end.
        seek(static_cast<float>(now() - jumpSeconds));
        break;
    case platform::Key::Right:
        seek(static_cast<float>(now() + jumpSeconds));
        break;
    default:
        break;
    }
}

void LiveControls::read(float& time, float& delta) {
    if (paused) {
        time = static_cast<float>(pausedAt);
        // The first pass held makes up the step to the moment of the pause;
        // the later ones change nothing.
        delta = std::max(time - lastTime, 0.0f);
    } else {
        time = static_cast<float>(timer.elapsed());
        delta = static_cast<float>(timer.delta());
    }
    lastTime = time;
}

bool LiveControls::startAgainAtEnd() {
    if (!loopAtEnd)
        return false;
    seek(0.0f);
    return true;
}

void LiveControls::seek(float time) {
    const float end = SceneTimeline::endTime;
    // For example, -3 gives 0 and anything past endTime gives endTime; NaN fails both comparisons
    // and gives 0.
    time = time >= 0.0f ? std::min(time, end) : 0.0f; // NaN: the start
    passes.seekTo(time, SpectrumAt(music));
    // Music and time last and together, so that they leave in step.
    music.seek(time);
    timer.setElapsed(time);
    pausedAt = time;
    lastTime = time;
}

void LiveControls::togglePause() {
    if (!paused) {
        pausedAt = timer.elapsed();
        music.pause();
    } else {
        music.resume();
        // Setting the timer back to the held moment drops the paused span from elapsed time.
        timer.setElapsed(pausedAt);
    }
    paused = !paused;
}

double LiveControls::now() {
    return paused ? pausedAt : timer.elapsed();
}
