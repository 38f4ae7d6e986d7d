// A scene that draws nothing: the placeholder of a slot.
#pragma once

#include "app/Scene.h"

class EmptyScene : public Scene {
  public:
    void render(float, float, const float*, unsigned) override {}
};
