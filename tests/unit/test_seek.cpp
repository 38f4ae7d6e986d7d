// A seek brings the slot cursor, the logo's beat and the torus's twist to
// where a whole run at 60 passes a second has them: the reference is such a
// run, drawn pass by pass as a capture draws it, with the shipped soundtrack
// and torus; the seeks jump about the timeline, back and forth.
#include "assets/Texture.h"
#include "audio/Music.h"
#include "gl/GLWindow.h"
#include "run/Passes.h"
#include "run/SceneTimeline.h"
#include "scenes/EmptyScene.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/TwistMorph.h"

#include "FakeAudioDevice.h"
#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "platform/null/NullDisplay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

using platform::NullDisplay;

namespace {

// What a seek must restore, copied out of a timeline.
struct State {
    unsigned slot = 0;
    unsigned next = 0;
    bool beatLogo = false;
    float beatTime = 0;
    std::vector<float> angles;
};

// A working folder whose Data/ holds the shipped torus and no pictures: with
// no GL context, a picture must not be loaded.
std::string torusOnlyFolder() {
    static const std::string folder = [] {
        std::string dir = scratchDir("seek");
        std::filesystem::create_directories(dir + "/Data");
        std::filesystem::copy_file(sourceDir() + "/Data/torus2.ebr", dir + "/Data/torus2.ebr");
        return dir;
    }();
    return folder;
}

// The scenes with state (logo, twirl) and stand-ins for the rest; scenes
// name their files "Data\...", relative to the working folder.
struct Timeline {
    NullDisplay display;
    GLWindow window{display, 800, 600, 32, false, "Palovire Demo"};
    float spectrum[512] = {};
    LogoScene* logo;
    TwirlScene* twirl;
    std::unique_ptr<SceneTimeline> timeline;
    Texture topBar{"missing/top.png"}; // no context: nothing is drawn anyway
    Texture bottomBar{"missing/bottom.png"};
    std::unique_ptr<Passes> loop;

    Timeline() {
        const auto before = std::filesystem::current_path();
        std::filesystem::current_path(torusOnlyFolder());
        logo = new LogoScene(std::make_unique<Texture>("missing/normal.png"),
                             std::make_unique<Texture>("missing/beat.png"));
        twirl = new TwirlScene(SceneTimeline::slots[5].pictures[0]);
        std::filesystem::current_path(before);
        Scene* scenes[SceneTimeline::slotCount] = {logo,           new EmptyScene, new FlashScene,
                                                   new EmptyScene, new FlashScene, twirl,
                                                   new FlashScene, new EmptyScene, new EmptyScene};
        timeline = std::make_unique<SceneTimeline>(scenes);
        loop = std::make_unique<Passes>(window, *timeline, spectrum, topBar, bottomBar);
    }

    State state() const {
        State s;
        s.slot = loop->cursor.slot;
        s.next = loop->cursor.next;
        s.beatLogo = logo->currentLogo == logo->beatLogo.get();
        s.beatTime = logo->beatTime;
        s.angles.assign(twirl->morph->angles, twirl->morph->angles + 3 * twirl->morph->count);
        return s;
    }
};

void expectSameState(const State& seek, const State& whole) {
    EXPECT_EQ(seek.slot, whole.slot);
    EXPECT_EQ(seek.next, whole.next);
    EXPECT_EQ(seek.beatLogo, whole.beatLogo);
    EXPECT_EQ(std::memcmp(&seek.beatTime, &whole.beatTime, sizeof(float)), 0)
        << seek.beatTime << " against " << whole.beatTime;
    ASSERT_EQ(seek.angles.size(), whole.angles.size());
    std::size_t differing = 0;
    for (std::size_t i = 0; i < seek.angles.size(); ++i)
        differing += std::memcmp(&seek.angles[i], &whole.angles[i], sizeof(float)) != 0;
    EXPECT_EQ(differing, 0u) << "of " << seek.angles.size() << " angles";
}

class SeekTest : public ::testing::Test {
  protected:
    void SetUp() override {
        music.init(nullptr);
        music.openStream((sourceDir() + "/Data/happyhc.mp3").c_str());
        ASSERT_NE(music.stream(), 0u);
    }
    RecordingMessageBoxes boxes;
    FakeAudioDevice device;
    Music music{&device};
    const SpectrumAt spectrumAt{music};
};

} // namespace

TEST_F(SeekTest, BringsSlotBeatAndTwistToWhereAWholeRunHasThem) {
    // Moments as pass numbers of a 60-pass-a-second run: in the logo around
    // beats, at and inside the flashes, through the twirl to its end, the cards.
    const long moments[] = {0,   1,    100,  250,  419,  420,  421,  424,  428,
                            720, 1380, 1386, 1388, 1650, 1919, 1920, 1925, 2900};
    Timeline whole;
    Timeline seeking;
    ASSERT_GT(whole.twirl->morph->count, 0u);
    std::vector<State> expected;
    long pass = 0;
    bool sawBeat = false;
    for (long moment : moments) {
        for (; pass <= moment; ++pass) { // the passes a capture draws
            const double at = static_cast<double>(pass) / 60;
            ASSERT_TRUE(whole.loop->pass(at, pass == 0 ? 0.0f : static_cast<float>(1.0 / 60),
                                         spectrumAt, Passes::Drawing::On));
            sawBeat = sawBeat || whole.logo->currentLogo == whole.logo->beatLogo.get();
        }
        expected.push_back(whole.state());
    }
    EXPECT_TRUE(sawBeat) << "the soundtrack should beat within the first seconds";

    // Out of order, so that seeks go back as well as forward.
    const std::size_t order[] = {9, 0, 17, 3, 14, 4, 1, 13, 5, 15, 6, 10, 2, 16, 7, 11, 8, 12};
    for (std::size_t index : order) {
        const float time = static_cast<float>(static_cast<double>(moments[index]) / 60);
        SCOPED_TRACE(time);
        seeking.loop->seekTo(time, spectrumAt);
        expectSameState(seeking.state(), expected[index]);
    }
}

TEST_F(SeekTest, AMomentBetweenPassesEndsWithAPassAtThatMoment) {
    Timeline whole;
    Timeline seeking;
    const float time = 27.51f;
    long pass = 0;
    for (; static_cast<float>(static_cast<double>(pass) / 60) < time; ++pass) {
        const double at = static_cast<double>(pass) / 60;
        whole.loop->pass(at, pass == 0 ? 0.0f : static_cast<float>(1.0 / 60), spectrumAt,
                         Passes::Drawing::On);
    }
    const float previous = static_cast<float>(static_cast<double>(pass - 1) / 60);
    whole.loop->pass(time, time - previous, spectrumAt, Passes::Drawing::On);

    seeking.loop->seekTo(time, spectrumAt);
    expectSameState(seeking.state(), whole.state());
    // The buffer holds the spectrum of the moment sought.
    float expected[512] = {};
    music.spectrumAt(time, expected);
    EXPECT_EQ(std::memcmp(seeking.spectrum, expected, sizeof expected), 0);
}

TEST_F(SeekTest, TheEndAndBeyondLeaveTheCursorAtTheEndAndNonsenseMeansTheStart) {
    struct Case {
        float time;
        unsigned slot;
        bool ended; // the next pass at this time ends the demo
    };
    const Case cases[] = {
        {54.5f, 8, true},  {1000.0f, 8, true}, {INFINITY, 8, true},
        {-3.0f, 1, false}, {NAN, 1, false},
    };
    Timeline run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        run.loop->seekTo(c.time, spectrumAt);
        EXPECT_EQ(run.loop->cursor.slot, c.slot);
        EXPECT_EQ(!run.loop->cursor.advance(std::isnan(c.time) || c.time < 0 ? 0.0f : c.time),
                  c.ended);
    }
}
