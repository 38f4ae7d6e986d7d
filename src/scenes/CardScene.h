// A full-width picture over the band between the bars: the greetings and the
// credits at the end of the demo.
#pragma once

#include "assets/Texture.h"
#include "scenes/Scene.h"

#include <memory>

class CardScene : public Scene {
  public:
    // Loads the picture from path ("Data\x" form), taken from preload when
    // it holds it.
    explicit CardScene(const char* path, ImagePreload* preload = nullptr);
    // The same over a given picture.
    explicit CardScene(std::unique_ptr<Texture> givenPicture);
    static void warmUp();

    // Draws in the overlay space, which it sets.
    void render(float time, float delta, const float* spectrum) override;

    std::unique_ptr<Texture> picture;
};
