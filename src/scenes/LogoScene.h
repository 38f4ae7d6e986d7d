// The logo of the first seconds, drawn over the band between the bars; it
// flips to a second picture on every strong bass beat and back 0.1 s after
// the latest one. Gentle, the second picture is the beat picture's light
// mixed into the normal one (LogoMix.h): the same flips, a fraction of the
// contrast.
#pragma once

#include "assets/Texture.h"
#include "scenes/Scene.h"

#include <memory>

class LogoScene : public Scene {
  public:
    // Loads the normal picture, then the beat's ("Data\x" paths), each taken
    // from preload when it holds it; the normal logo shows. gentle: the beat
    // texture is the mix; when the pictures cannot be mixed (a size apart,
    // one missing) it is the normal picture again, so nothing flips.
    LogoScene(const char* normalPath, const char* beatPath, ImagePreload* preload = nullptr,
              bool gentle = false);
    // The same over given pictures; for tests.
    LogoScene(std::unique_ptr<Texture> normal, std::unique_ptr<Texture> beat);

    // Reads time and the bass (spectrum element 0); draws in the overlay
    // space, which it sets.
    void render(float time, float delta, const float* spectrum) override;
    // The beat and hold tests of one pass: a bass strictly above 0.7 shows the
    // beat picture and restarts the hold; the normal one returns in the first
    // pass more than 0.1 s after the latest beat. NaN is never a beat.
    void pickLogo(float time, float bass);
    // The tests of render, nothing drawn.
    void update(float time, float delta, const float* spectrum) override;
    bool updateReadsSpectrum() const override { return true; }
    // The normal logo, no beat yet.
    void restart() override;
    static void warmUp();

    Texture* currentLogo = nullptr; // one of the two below
    std::unique_ptr<Texture> normalLogo;
    std::unique_ptr<Texture> beatLogo;
    float beatTime; // of the latest beat; "long ago" until the first
};
