// The viewer's controls over a live run, against a fake clock: pause holds
// time and lets it go on from where it stood, jumps move time and timeline
// together and stay within the timeline, --loop starts again at the end.
// And --fit: the picture's rectangle on any screen, and the window it takes.
#include "app/Demo.h"
#include "assets/Texture.h"
#include "audio/Music.h"
#include "gl/GLWindow.h"
#include "gl/ScaledPresenter.h"
#include "live/LiveControls.h"
#include "run/Passes.h"
#include "run/Timer.h"
#include "scenes/EmptyScene.h"

#include "AudioFixtures.h"
#include "FakeAudioDevice.h"
#include "FakeCounter.h"
#include "RecordingMessageBoxes.h"
#include "platform/null/NullDisplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using platform::NullDisplay;

namespace {

constexpr platform::Key KeyHome = platform::Key::Home;
constexpr platform::Key KeyLeft = platform::Key::Left;
constexpr platform::Key KeyRight = platform::Key::Right;
constexpr platform::Key KeySpace = platform::Key::Space;
constexpr platform::Key NoKey = platform::Key::None;

struct Controls {
    RecordingMessageBoxes boxes;
    NullDisplay display;
    GLWindow window{display, 800, 600, 32, false, "Palovire Demo"};
    float spectrum[512] = {};
    SceneTimeline timeline{emptyScenes().data()};
    Texture topBar{"missing/top.png"};
    Texture bottomBar{"missing/bottom.png"};
    Passes loop{window, timeline, spectrum, topBar, bottomBar};
    FakeCounter counter; // microseconds
    Timer timer{counter};
    FakeAudioDevice device;
    Music music{&device};
    LiveControls controls{loop, timer, music, false};

    static std::vector<Scene*> emptyScenes() {
        std::vector<Scene*> scenes;
        for (int slot = 0; slot < 9; ++slot)
            scenes.push_back(new EmptyScene);
        return scenes;
    }
    void wait(double seconds) { counter.reading += static_cast<std::int64_t>(seconds * 1e6); }
    // One pass's readings and the timeline's advance; false at the end.
    bool pass(float& time, float& delta) {
        controls.read(time, delta);
        return loop.cursor.advance(time);
    }
    float passTime() {
        float time = 0, delta = 0;
        pass(time, delta);
        return time;
    }
};

} // namespace

TEST(LiveControls, PauseHoldsTheMomentAndTimeGoesOnFromItAfterwards) {
    Controls c;
    c.wait(10.0);
    EXPECT_NEAR(c.passTime(), 10.0f, 1e-4);
    c.wait(0.25);
    c.controls.onKey(KeySpace, false);
    EXPECT_TRUE(c.controls.paused);
    // The first pass held makes up the step to the pause; the later ones
    // stand still however long the pause lasts.
    float time = 0, delta = 0;
    c.pass(time, delta);
    EXPECT_NEAR(time, 10.25f, 1e-4);
    EXPECT_NEAR(delta, 0.25f, 1e-4);
    for (int i = 0; i < 5; ++i) {
        c.wait(3.0);
        c.pass(time, delta);
        EXPECT_NEAR(time, 10.25f, 1e-4);
        EXPECT_EQ(delta, 0.0f);
    }
    // Held keys do not toggle it back.
    c.controls.onKey(KeySpace, true);
    EXPECT_TRUE(c.controls.paused);
    c.controls.onKey(KeySpace, false);
    EXPECT_FALSE(c.controls.paused);
    c.wait(0.5);
    c.pass(time, delta);
    EXPECT_NEAR(time, 10.75f, 1e-4); // not 25.75: the pause took no time
    EXPECT_NEAR(delta, 0.5f, 1e-4);
}

// The music the keys act on is the one they were given: it pauses, plays on
// and moves with the time.
TEST(LiveControls, TheKeysPauseAndMoveTheGivenMusic) {
    Controls c;
    c.music.start(nullptr, audioFixture("tone_change.mp3").c_str(), 0.0);
    c.device.pull(1024);
    c.device.advanceFrames(1024);
    c.device.pull(1024);
    c.controls.onKey(KeySpace, false);
    EXPECT_TRUE(c.music.paused());
    c.controls.onKey(KeySpace, false);
    EXPECT_FALSE(c.music.paused());

    const float moments[] = {1.25f, 0.5f};
    for (float time : moments) {
        c.controls.seek(time);
        float heard[512], expected[512];
        ASSERT_EQ(c.music.fetchSpectrum(heard), 1024u);
        c.music.spectrumAt(time, expected);
        EXPECT_TRUE(std::equal(heard, heard + 256, expected)) << time;
    }
    EXPECT_TRUE(c.boxes.boxes.empty());
}

TEST(LiveControls, JumpsMoveTimeAndTimelineTogetherWithinTheTimeline) {
    struct Step {
        platform::Key key;
        bool repeated;
        float time;    // of the pass right after the key
        unsigned slot; // the slot that pass is in
    };
    const Step steps[] = {
        {KeyRight, false, 5.0f, 1},
        {KeyRight, false, 10.0f, 3}, // through the flash into the wave
        {KeyRight, true, 15.0f, 3},  // held, it repeats
        {KeyLeft, false, 10.0f, 3},
        {KeyLeft, false, 5.0f, 1},
        {KeyLeft, false, 0.0f, 1},
        {KeyLeft, false, 0.0f, 1}, // no further back than the start
        {KeyRight, false, 5.0f, 1},
        {KeyRight, false, 10.0f, 3},
        {KeyRight, false, 15.0f, 3},
        {KeyRight, false, 20.0f, 3},
        {KeyRight, false, 25.0f, 5},
        {KeyRight, false, 30.0f, 5},
        {KeyRight, false, 35.0f, 7},
        {KeyHome, false, 0.0f, 1},
        {KeyHome, true, 0.0f, 1},
        {platform::Key::Other, false, 0.0f, 1}, // a key the demo does not use
    };
    Controls c;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        c.controls.onKey(step.key, step.repeated);
        EXPECT_NEAR(c.passTime(), step.time, 1e-3);
        EXPECT_EQ(c.loop.cursor.slot, step.slot);
    }
}

TEST(LiveControls, AJumpPastTheEndEndsTheRunOrWithLoopStartsAgain) {
    for (bool loopAtEnd : {false, true}) {
        SCOPED_TRACE(loopAtEnd);
        Controls c;
        c.controls.loopAtEnd = loopAtEnd;
        c.controls.seek(52.0f);
        c.controls.onKey(KeyRight, false);
        float time = 0, delta = 0;
        ASSERT_FALSE(c.pass(time, delta)) << "54.5 s is the end";
        EXPECT_EQ(c.controls.startAgainAtEnd(), loopAtEnd);
        if (loopAtEnd) {
            c.wait(1.0);
            ASSERT_TRUE(c.pass(time, delta));
            EXPECT_NEAR(time, 1.0f, 1e-4);
            EXPECT_EQ(c.loop.cursor.slot, 1u);
        }
    }
}

TEST(LiveControls, AJumpWhilePausedMovesTheHeldMoment) {
    Controls c;
    c.wait(3.0);
    c.passTime();
    c.controls.onKey(KeySpace, false);
    c.controls.onKey(KeyRight, false);
    c.wait(2.0);
    float time = 0, delta = 0;
    c.pass(time, delta);
    EXPECT_NEAR(time, 8.0f, 1e-4);
    EXPECT_EQ(delta, 0.0f);
    EXPECT_EQ(c.loop.cursor.slot, 3u); // the seek went through the flash
    EXPECT_TRUE(c.controls.paused);
}

TEST(FitRect, TheLargestCentredRectangleOfThePicturesProportions) {
    struct Case {
        int screenWidth, screenHeight;
        FitRect expected;
    };
    const Case cases[] = {
        {1280, 720, {160, 0, 960, 720}}, // pillars of 160
        {1024, 768, {0, 0, 1024, 768}},  // 4:3: the whole screen
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 600, {0, 0, 800, 600}},
        {640, 480, {0, 0, 640, 480}},     // smaller than the picture
        {1280, 1024, {0, 32, 1280, 960}}, // 5:4: bars above and below
        {1281, 720, {160, 0, 960, 720}},  // the odd pixel to the right
        {801, 600, {0, 0, 800, 600}},
        {0, 0, {0, 0, 0, 0}},
        {-5, 600, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenWidth) + "x" + std::to_string(c.screenHeight));
        FitRect r = fitRect(800, 600, c.screenWidth, c.screenHeight);
        EXPECT_EQ(r.x, c.expected.x);
        EXPECT_EQ(r.y, c.expected.y);
        EXPECT_EQ(r.width, c.expected.width);
        EXPECT_EQ(r.height, c.expected.height);
    }
}

// --fit draws at the screen's own size: the picture at the largest 4:3 size
// that fits, centred, straight into the window, nothing scaled.
TEST(GLWindowFit, TakesTheDesktopWithoutAModeSwitchAndDrawsAtItsSize) {
    RecordingMessageBoxes boxes;
    NullDisplay display;
    display.drawableWidth = 1280;
    display.drawableHeight = 720;
    // The p-buffer in proportion: 256 x 256 at 600 rows, 307 x 307 at 720.
    display.textureWidth = display.textureHeight = 307;
    GLWindow window(display, 800, 600, 32, true, "Palovire Demo", true);
    ASSERT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    // The desktop's own mode, untouched, and no cursor: the display's
    // FitDesktop style.
    EXPECT_EQ(display.request.style, platform::DisplayStyle::FitDesktop);
    EXPECT_EQ(std::count(display.held.begin(), display.held.end(), "display mode"), 0);
    EXPECT_TRUE(boxes.boxes.empty());
    // The frame, the picture in it, the p-buffer's side.
    auto placeOf = [&window] {
        return std::vector<int>{window.layout().frameWidth,  window.layout().frameHeight,
                                window.layout().pictureX,    window.layout().pictureY,
                                window.layout().width,       window.layout().height,
                                window.layout().pbufferWidth};
    };
    EXPECT_EQ(placeOf(), (std::vector<int>{1280, 720, 160, 0, 960, 720, 307}));

    ASSERT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(placeOf(), (std::vector<int>{1280, 720, 160, 0, 960, 720, 307}));
    // The display may change under the window: every present asks again;
    // the p-buffer keeps its size.
    display.drawableWidth = 1024;
    display.drawableHeight = 768;
    ASSERT_TRUE(window.pumpAndSwap());
    EXPECT_EQ(placeOf(), (std::vector<int>{1024, 768, 0, 0, 1024, 768, 307}));
    EXPECT_EQ(
        std::count(display.glCalls.begin(), display.glCalls.end(), "glBlitFramebuffer@window"), 0);
}

// Nothing is scaled, so a GL without glBlitFramebuffer fits as well.
TEST(GLWindowFit, AContextThatCannotScaleStillFits) {
    RecordingMessageBoxes boxes;
    NullDisplay display;
    display.failing = "glProcAddress glBlitFramebuffer";
    GLWindow window(display, 800, 600, 32, true, "Palovire Demo", true);
    EXPECT_TRUE(window.isReady());
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(GLWindowFit, WithoutFitTheWindowNeverScales) {
    RecordingMessageBoxes boxes;
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, true, "Palovire Demo");
    ASSERT_TRUE(window.isReady());
    EXPECT_EQ(display.request.style, platform::DisplayStyle::SwitchMode);
    EXPECT_EQ(display.count("glProcAddress glBlitFramebuffer"), 0);
    window.pumpAndSwap();
    EXPECT_EQ(
        std::count(display.glCalls.begin(), display.glCalls.end(), "glBlitFramebuffer@window"), 0);
}

TEST(GLWindowKeys, EachPumpLeavesTheKeyItTookAndOnlyEscapeQuits) {
    RecordingMessageBoxes boxes;
    NullDisplay display;
    GLWindow window(display, 800, 600, 32, false, "Palovire Demo");
    ASSERT_TRUE(window.isReady());
    struct Step {
        platform::Event message;
        platform::Key key;
        bool repeats;
    };
    const Step steps[] = {
        {{platform::Event::Kind::Key, KeySpace, false}, KeySpace, false},
        {{platform::Event::Kind::None, NoKey, false}, NoKey, false},
        {{platform::Event::Kind::Key, KeyRight, true}, KeyRight, true},
        {{platform::Event::Kind::Key, platform::Key::Other, false}, platform::Key::Other, false},
        {{platform::Event::Kind::Key, KeyHome, false}, KeyHome, false},
    };
    for (const Step& step : steps) {
        display.events.push_back(step.message);
        ASSERT_TRUE(window.pumpAndSwap());
        EXPECT_EQ(window.lastKey().key, step.key);
        EXPECT_EQ(window.lastKey().repeats, step.repeats);
    }
    ASSERT_TRUE(window.pumpAndSwap()); // nothing queued: no key
    EXPECT_EQ(window.lastKey().key, NoKey);
    display.events.push_back({platform::Event::Kind::Key, platform::Key::Escape, false});
    EXPECT_FALSE(window.pumpAndSwap());
    EXPECT_FALSE(window.pumpAndSwap());
}

TEST(Demo, FromStartsLateAndLoopRunsOnPastTheEndUntilEscape) {
    struct Case {
        double from;
        bool loop;
        int minSwaps, maxSwaps;
    };
    // 0.2 s a counter reading; a whole run from 0 takes 50 to 200 passes.
    const Case cases[] = {
        {50.0, false, 2, 30}, // the last 4.5 s only
        // On and on, until Escape pressed in pass 600: the passes that reach
        // the end and start again draw nothing, a few more swaps.
        {0.0, true, 600, 620},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        NullDisplay display;
        display.later.push_back({600, {platform::Event::Kind::Key, platform::Key::Escape, false}});
        FakeCounter counter;
        counter.stepPerReading = 200000;
        RecordingMessageBoxes boxes;
        Options options;
        options.from = c.from;
        options.loop = c.loop;
        EXPECT_EQ(runDemo(display, counter, options, 0), 0);
        EXPECT_GE(display.presents, c.minSwaps);
        EXPECT_LE(display.presents, c.maxSwaps);
    }
}

// --fit draws at the screen's size on a graphics card, and scales the
// demo's own picture on a software OpenGL, which it costs less there.
TEST(GLWindowFit, OnlyAGraphicsCardDrawsAtTheScreensSize) {
    struct Case {
        const char* renderer;
        bool atScreenSize;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", false},
        {"softpipe", false},
        {"Mesa X11 swrast", false},
        {"Software Rasterizer", false},
        {"GDI Generic", false},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", true},
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", true},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", true},
        {"", true},
        {nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.renderer ? c.renderer : "null");
        EXPECT_EQ(drawsFasterAtScreenSize(c.renderer), c.atScreenSize);
    }
}
