#include "app/Demo.h"
#include "assets/Texture.h"
#include "gl/GLWindow.h"
#include "run/Passes.h"
#include "scenes/CardScene.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/WaveScene.h"

#include "FakeCounter.h"
#include "RecordingMessageBoxes.h"
#include "platform/null/NullDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using platform::NullDisplay;

namespace {

std::uint32_t noSpectrum(double, float*) {
    return 0;
}

struct RenderCall {
    float time;
    float delta;
    const float* spectrum;
    bool drawn = true; // render; false: update
};

class RecordingScene : public Scene {
  public:
    explicit RecordingScene(std::vector<std::pair<int, RenderCall>>& log, int id)
        : calls(log), index(id) {}
    void render(float time, float delta, const float* spectrum) override {
        calls.push_back({index, {time, delta, spectrum}});
    }
    void update(float time, float delta, const float* spectrum) override {
        calls.push_back({index, {time, delta, spectrum, false}});
    }
    std::vector<std::pair<int, RenderCall>>& calls;
    int index;
};

struct Fixture {
    NullDisplay display;
    GLWindow window{display, 800, 600, 32, false, "Palovire Demo"};
    std::vector<std::pair<int, RenderCall>> calls;
    float spectrum[512] = {};
    SceneTimeline timeline{makeScenes(calls).data()};
    Texture topBar{"missing/top.png"}; // no context: nothing is drawn anyway
    Texture bottomBar{"missing/bottom.png"};
    Passes loop{window, timeline, spectrum, topBar, bottomBar};

    static std::vector<Scene*> makeScenes(std::vector<std::pair<int, RenderCall>>& log) {
        std::vector<Scene*> scenes;
        for (int slot = 0; slot < 9; ++slot)
            scenes.push_back(new RecordingScene(log, slot));
        return scenes;
    }

    // One pass's steps 5 to 11; false when the demo ended in it.
    bool pass(float time, float delta = 0.01f) {
        calls.clear();
        return loop.pass(time, delta, noSpectrum, Passes::Drawing::On);
    }
    std::vector<int> rendered() const {
        std::vector<int> ids;
        for (const auto& call : calls)
            ids.push_back(call.first);
        return ids;
    }
};

} // namespace

TEST(Passes, SlotsAdvanceOneAPassByTheTimeline) {
    struct Step {
        float time;
        unsigned slot;        // current slot after the pass
        std::vector<int> ids; // scenes rendered, in order
    };
    const float nan = std::nanf("");
    const Step steps[] = {
        {0.0f, 1, {0}},                     // slot 1: only the logo overlay
        {6.99f, 1, {0}},      {nan, 1, {}}, // NaN: no advance and no overlay
        {7.0f, 2, {2, 2, 0}},               // exactly 7.0 enters slot 2 and still draws the logo
        {7.01f, 2, {2, 2}},   {30.0f, 3, {3, 3}}, // a stall past several start times: one slot only
        {30.0f, 4, {4, 4}},                       // so that each 0.125 s flash still gets its pass
        {30.0f, 5, {5, 5}},   {30.0f, 5, {5, 5}},  {32.0f, 6, {6, 6}},
        {32.125f, 7, {7, 7}}, {42.25f, 8, {8, 8}}, {54.49f, 8, {8, 8}},
    };
    Fixture f;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.time);
        EXPECT_TRUE(f.pass(step.time));
        EXPECT_EQ(f.loop.cursor.slot, step.slot);
        EXPECT_EQ(f.rendered(), step.ids);
    }
    // The first pass in slot 8 at the end time leaves before clearing or drawing.
    EXPECT_FALSE(f.pass(54.5f));
    EXPECT_TRUE(f.calls.empty());
}

TEST(Passes, EveryCallOfAPassGetsTheSameThreeValues) {
    Fixture f;
    f.pass(7.0f, 0.02f);
    ASSERT_EQ(f.calls.size(), 3u);
    for (const auto& call : f.calls) {
        EXPECT_EQ(call.second.time, 7.0f);
        EXPECT_EQ(call.second.delta, 0.02f);
        EXPECT_EQ(call.second.spectrum, f.spectrum);
    }
}

TEST(Passes, ASceneRendersIntoTheOffscreenTargetThenTheWindow) {
    Fixture f;
    f.pass(7.0f);
    f.display.calls.clear();
    f.pass(7.5f);
    EXPECT_EQ(f.display.calls, (std::vector<std::string>{"makeCurrent(shared)", "makeCurrent"}));
}

// A replay draws only its last pass, at the time and delta a capture at that
// rate gives its frame, after every earlier pass has updated the scenes;
// whatever ran before it, it starts again from the first slot (after two
// passes at 40 s, slot 3).
TEST(Passes, AReplayDrawsItsLastPassAsACaptureAtThatRateWould) {
    struct Case {
        long frame;
        int fps;
        bool drawn; // false: past the end, or no such frame (nothing changes)
        unsigned slot;
    };
    const Case cases[] = {
        {0, 4, true, 1},     {28, 4, true, 2},   {29, 4, true, 3},    {1, 60, true, 1},
        {217, 4, true, 8},   {218, 4, false, 8}, {545, 10, false, 8}, {-1, 4, false, 3},
        {3269, 60, true, 8}, {5, 0, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frame << " at " << c.fps << " fps");
        Fixture f;
        f.pass(40.0f); // a run elsewhere first: the replay must not start from it
        f.pass(40.0f);
        f.calls.clear();
        EXPECT_EQ(f.loop.replayTo(c.frame, FixedRate{c.fps}, noSpectrum), c.drawn);
        EXPECT_EQ(f.loop.cursor.slot, c.slot);
        if (!c.drawn)
            continue;
        const float time = static_cast<float>(static_cast<double>(c.frame) / c.fps);
        const float delta = c.frame == 0 ? 0.0f : static_cast<float>(1.0 / c.fps);
        std::size_t firstDrawn = f.calls.size();
        for (std::size_t i = 0; i < f.calls.size(); ++i)
            if (f.calls[i].second.drawn && firstDrawn == f.calls.size())
                firstDrawn = i;
        ASSERT_LT(firstDrawn, f.calls.size());
        for (std::size_t i = firstDrawn; i < f.calls.size(); ++i) {
            EXPECT_TRUE(f.calls[i].second.drawn);
            EXPECT_EQ(f.calls[i].second.time, time);
            EXPECT_EQ(f.calls[i].second.delta, delta);
        }
        // The passes before it, each at its own moment, only updated.
        for (std::size_t i = 0; i < firstDrawn; ++i)
            EXPECT_LT(f.calls[i].second.time, time);
    }
}

TEST(Demo, AWindowThatFailsEndsWithOneAndStartsNothing) {
    NullDisplay display;
    display.failingStep = platform::OpenFailure::Context;
    FakeCounter counter;
    RecordingMessageBoxes boxes;
    Options options;
    EXPECT_EQ(runDemo(display, counter, options, 0), 1);
    EXPECT_EQ(display.count("pollEvent"), 0);
    EXPECT_EQ(counter.readings, 0); // no timer was made
    EXPECT_EQ(display.calls.back(), "close");
    EXPECT_TRUE(display.held.empty());
}

TEST(Demo, EscapePressedWhileLoadingEndsBeforeAnythingIsPresented) {
    NullDisplay display;
    display.events.push_back({platform::Event::Kind::Key, platform::Key::Right, false});
    display.events.push_back({platform::Event::Kind::Key, platform::Key::Escape, false});
    FakeCounter counter;
    RecordingMessageBoxes boxes;
    Options options;
    EXPECT_EQ(runDemo(display, counter, options, 0), 0);
    EXPECT_EQ(display.count("pollEvent"), 2);
    EXPECT_EQ(display.presents, 0);
}

TEST(Demo, QuitTakenByTheFirstPassEndsBeforeTheTimerIsRead) {
    NullDisplay display;
    display.events.push_back({platform::Event::Kind::Quit, platform::Key::None, false});
    FakeCounter counter;
    RecordingMessageBoxes boxes;
    Options options;
    EXPECT_EQ(runDemo(display, counter, options, 0), 0);
    EXPECT_EQ(display.presents, 0);
}

TEST(Demo, EscapeDuringAPassEndsItUnpresented) {
    NullDisplay display;
    // Pressed while the second pass draws.
    display.later.push_back({2, {platform::Event::Kind::Key, platform::Key::Escape, false}});
    FakeCounter counter;
    counter.stepPerReading = 1000;
    RecordingMessageBoxes boxes;
    Options options;
    EXPECT_EQ(runDemo(display, counter, options, 0), 0);
    // Two passes: the first presents an empty buffer, the second presents the
    // first's picture; the second's own picture is never presented.
    EXPECT_EQ(display.presents, 2);
}

TEST(Demo, RunsToTheEndOfTheTimeline) {
    NullDisplay display;
    FakeCounter counter;
    counter.stepPerReading = 200000; // 0.2 s a reading
    RecordingMessageBoxes boxes;
    Options options;
    EXPECT_EQ(runDemo(display, counter, options, 0), 0);
    EXPECT_GT(display.presents, 50);
    EXPECT_LT(display.presents, 200);
}

// The start-up decodes ahead exactly the pictures it goes on to load, each
// once, in the order it loads them: the bars, then each slot's scene.
TEST(SceneTimeline, ThePreloadListsEveryPictureOnceInLoadingOrder) {
    const char* paths[SceneTimeline::maxPictures] = {};
    const unsigned count = SceneTimeline::pictures(paths);
    const std::vector<std::string> expected = {
        "Data\\bottom.png", "Data\\top.png",    "Data\\Logo.png",
        "Data\\Logo2.png",  "Data\\green.jpg",  "Data\\wierd.jpg",
        "Data\\twirl.jpg",  "Data\\Greetz.png", "Data\\Creds.png"};
    EXPECT_EQ(std::vector<std::string>(paths, paths + count), expected);
}

// Each kind of scene that draws warms the GL up once, in the order the
// timeline first shows it; the sync log draws nothing.
TEST(SceneTimeline, EachKindThatDrawsWarmsUpOnceInTimelineOrder) {
    SceneTimeline::WarmUp warmUps[SceneTimeline::slotCount] = {};
    const unsigned count = SceneTimeline::warmUps(warmUps);
    const std::vector<SceneTimeline::WarmUp> expected = {LogoScene::warmUp, FlashScene::warmUp,
                                                         WaveScene::warmUp, TwirlScene::warmUp,
                                                         CardScene::warmUp};
    EXPECT_EQ(std::vector<SceneTimeline::WarmUp>(warmUps, warmUps + count), expected);
}

TEST(SceneTimeline, SlotsFollowEachOtherAndTheInsetShowsOverTheThreeDimensionalOnes) {
    for (unsigned slot = SceneTimeline::firstSlot + 1; slot <= SceneTimeline::lastSlot; ++slot)
        EXPECT_LT(SceneTimeline::startOf(slot), SceneTimeline::startOf(slot + 1)) << slot;
    EXPECT_EQ(SceneTimeline::startOf(SceneTimeline::slotCount), 54.5f);
    for (unsigned slot = 0; slot < SceneTimeline::slotCount; ++slot)
        EXPECT_EQ(SceneTimeline::slots[slot].inset, slot >= 2 && slot <= 6) << slot;
    Options options;
    EXPECT_EQ(options.to, 54.5); // --to's default is the end
}
