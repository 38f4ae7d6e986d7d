// The white flash before each 3D scene and before the cards. Its quad fills
// the window at the overlays' depth, so nothing drawn after it in the pass
// (inset, bars, logo) passes the depth test: the whole window is white.
#pragma once

#include "scenes/Scene.h"

class FlashScene : public Scene {
  public:
    // Leaves the projection matrix current and set to identity.
    void render(float time, float delta, const float* spectrum) override;
    static void warmUp();
};
