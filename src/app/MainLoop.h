// The passes of the demo: what one frame does between taking the timer's
// readings and polling Escape.
#pragma once

#include "app/SceneTimeline.h"

#include <cstdint>

class GLWindow;
class Texture;

class MainLoop {
  public:
    // Fills the 512-float spectrum buffer with the soundtrack's spectrum at a
    // moment, as Music::spectrumAt does.
    using SpectrumAt = std::uint32_t (*)(double seconds, float* spectrum);
    // Passes a second with which a seek replays the timeline.
    static constexpr int seekRate = 60;

    MainLoop(GLWindow& window, SceneTimeline& timeline, float* spectrum, Texture& topBar,
             Texture& bottomBar);

    // Moves the timeline on for this pass's time. False: the demo has ended
    // and this pass draws nothing.
    bool advance(float time);
    // Clears, renders the current scene into the off-screen target and the
    // window, and draws the overlays, in the window's context.
    void draw(float time, float delta);
    // Brings the slot cursor and the scenes' state to time as a whole run
    // with passes at 0, 1/60, 2/60 ... seconds would have them after a pass
    // at time itself: from the first slot and the scenes' first state, those
    // passes run, each with the soundtrack's spectrum at its moment where a
    // scene's update reads it, drawing nothing (Scene::update). A time at or
    // past the end leaves the cursor at the end. Allocates nothing; the
    // spectrum buffer is left holding the spectrum at time.
    void seekTo(float time, SpectrumAt spectrumAt);

    GLWindow& window;
    SceneTimeline& timeline;
    float* spectrum;
    Texture& topBar;
    Texture& bottomBar;
    SlotCursor cursor;

  private:
    bool updatePass(double at, float delta, SpectrumAt spectrumAt, bool last);
    void renderScene(float time, float delta);
    void drawOverlays(float time, float delta);
};
