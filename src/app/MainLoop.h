// The passes of the demo: what one frame does between taking the timer's
// readings and polling Escape.
#pragma once

#include "app/SceneTimeline.h"

class GLWindow;
class Texture;

class MainLoop {
  public:
    MainLoop(GLWindow& window, SceneTimeline& timeline, float* spectrum, Texture& topBar,
             Texture& bottomBar);

    // Moves the timeline on for this pass's time. False: the demo has ended
    // and this pass draws nothing.
    bool advance(float time);
    // Clears, renders the current scene into the off-screen target and the
    // window, and draws the overlays, in the window's context.
    void draw(float time, float delta);

    GLWindow& window;
    SceneTimeline& timeline;
    float* spectrum;
    Texture& topBar;
    Texture& bottomBar;
    SlotCursor cursor;

  private:
    void renderScene(float time, float delta);
    void drawOverlays(float time, float delta);
};
