#include "scenes/LogoScene.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Pictures that never load: the beat logic only tells them apart.
LogoScene makeScene() {
    return LogoScene(std::make_unique<Texture>("missing/Logo.png"),
                     std::make_unique<Texture>("missing/Logo2.png"));
}

} // namespace

TEST(LogoScene, TheNormalLogoShowsUntilTheFirstBeat) {
    LogoScene scene = makeScene();
    EXPECT_EQ(scene.currentLogo, scene.normalLogo.get());
    // Whatever the first pass's time, even a slightly negative one.
    for (float time : {-0.004f, 0.0f, 0.05f, 3.0f}) {
        scene.pickLogo(time, 0.2f);
        EXPECT_EQ(scene.currentLogo, scene.normalLogo.get()) << time;
    }
}

TEST(LogoScene, BeatsFlipTheLogoAndHoldItForATenthOfASecond) {
    struct Pass {
        float time;
        float bass;
        bool beat; // the beat picture shows after the pass
    };
    const float nan = std::nanf("");
    const float justAfter = std::nextafter(0.1f, 1.0f);
    const Pass passes[] = {
        {0.0f, 0.8f, true},       // a beat at T = 0
        {0.05f, 0.0f, true},      // held...
        {0.1f, 0.0f, true},       // ...through T + 0.1 inclusive
        {justAfter, 0.0f, false}, // and not a moment longer
        {1.00f, 0.7f, false},     // exactly the threshold is not a beat
        {1.01f, nan, false},      // nor is a value that does not compare
        {2.00f, 0.9f, true},      // strong passes in a row keep the picture,
        {2.08f, 0.9f, true},      // the hold restarting with each
        {2.16f, 0.9f, true},      {2.24f, 0.9f, true},
        {2.30f, nan, true}, // NaN neither beats nor ends the hold early
        {2.35f, 0.0f, false},
    };
    LogoScene scene = makeScene();
    for (const Pass& pass : passes) {
        SCOPED_TRACE(pass.time);
        scene.pickLogo(pass.time, pass.bass);
        EXPECT_EQ(scene.currentLogo, pass.beat ? scene.beatLogo.get() : scene.normalLogo.get());
    }
}
