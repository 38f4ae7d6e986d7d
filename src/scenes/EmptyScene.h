// A scene that draws nothing: stands in for a slot's scene where tests and
// benchmarks want only the loop around it.
#pragma once

#include "scenes/Scene.h"

class EmptyScene : public Scene {
  public:
    void render(float, float, const float*) override {}
};
