#include "assets/ImagePreload.h"
#include "assets/Texture.h"
#include "run/SceneTimeline.h"
#include "scenes/SyncLogScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/WaveScene.h"

#include "EbrTestReader.h"
#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "TextLines.h"
#include "assets/ImageWriter.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The demo's content seen from a scratch folder: every file of Data/ but the
// sync log, which the timeline creates here instead of in the repository.
// Linked where the system allows it; copied on Windows, where making a link
// takes a privilege a test does not have.
std::string scratchContent() {
    std::string dir = scratchDir("scenes-content");
    fs::create_directories(dir + "/Data");
    for (const fs::directory_entry& entry : fs::directory_iterator(sourceDir() + "/Data")) {
        if (entry.path().filename() == "foo.log")
            continue;
        fs::path target = dir + "/Data/" + entry.path().filename().string();
        std::error_code linkFailed;
        fs::create_symlink(fs::absolute(entry.path()), target, linkFailed);
        if (linkFailed)
            fs::copy_file(entry.path(), target);
    }
    return dir;
}

// Runs in a folder for the life of the object.
struct WorkingDir {
    fs::path previous = fs::current_path();
    explicit WorkingDir(const std::string& dir) { fs::current_path(dir); }
    ~WorkingDir() { fs::current_path(previous); }
};

// The state the demo's window keeps for the whole run.
void windowState() {
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_NORMALIZE);
    glEnable(GL_CULL_FACE);
}

using Picture = std::vector<unsigned char>; // RGB, bottom row first

Picture render(Scene& scene, float time, float delta, const float* spectrum) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    scene.render(time, delta, spectrum);
    Picture picture(std::size_t(kWidth) * kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGB, GL_UNSIGNED_BYTE, picture.data());
    return picture;
}

bool lit(const Picture& p, int x, int y) {
    const unsigned char* rgb = &p[(std::size_t(y) * kWidth + x) * 3];
    return rgb[0] + rgb[1] + rgb[2] > 0;
}

// Share of the lit pixels in a box centred on (cx, cy).
double litShare(const Picture& p, int cx, int cy, int half) {
    int count = 0, all = 0;
    for (int y = cy - half; y < cy + half; ++y)
        for (int x = cx - half; x < cx + half; ++x, ++all)
            count += lit(p, x, y);
    return double(count) / all;
}

// Share of the pixels whose colour differs between two pictures.
double changedShare(const Picture& a, const Picture& b) {
    std::size_t changed = 0;
    for (std::size_t i = 0; i < a.size(); i += 3)
        changed += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return double(changed) / (a.size() / 3);
}

// With PALOVIRE_SCENE_PICTURES set, pictures are kept there as PNG to be looked at.
void keep(const Picture& p, const std::string& name) {
    const char* dir = std::getenv("PALOVIRE_SCENE_PICTURES");
    if (!dir)
        return;
    Picture topFirst(p.size());
    for (int y = 0; y < kHeight; ++y)
        std::copy_n(&p[std::size_t(kHeight - 1 - y) * kWidth * 3], kWidth * 3,
                    &topFirst[std::size_t(y) * kWidth * 3]);
    assets::writePng((std::string(dir) + "/" + name + ".png").c_str(), kWidth, kHeight, 3,
                     topFirst.data());
}

bool leavesTexturingOff() {
    return !glIsEnabled(GL_TEXTURE_GEN_S) && !glIsEnabled(GL_TEXTURE_GEN_T) &&
           !glIsEnabled(GL_TEXTURE_2D) && !glIsEnabled(GL_BLEND);
}

// The demo's timeline over the shipped content, in an 800 x 600 context.
struct ShippedTimeline : ::testing::Test {
    platform::OffscreenContext context{kWidth, kHeight};
    RecordingMessageBoxes boxes;
    std::string content = scratchContent();
    WorkingDir here{content};
    std::unique_ptr<SceneTimeline> timeline;
    float spectrum[512] = {};

    void SetUp() override {
        ASSERT_TRUE(context.ok());
        timeline = std::make_unique<SceneTimeline>();
        windowState();
        EXPECT_TRUE(boxes.boxes.empty()) << boxes.boxes.front().text;
    }
};

} // namespace

// What a pass leaves before a scene renders in the window: the overlay space
// of the previous pass's overlays, white, and the rest as the window set it.
void overlaysLeft() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 10.0, 0.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glColor3f(1, 1, 1);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Everything a scene must not rely on, set otherwise than any pass leaves
// it: both matrices, the matrix mode, the colour, the blend function and
// the bound texture.
void somethingElse(GLuint texture) {
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(33.0f, 0.3f, 1.0f, 0.2f);
    glTranslatef(1, 2, 3);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-3, 7, -2, 9, -5, 5);
    glColor4f(0.2f, 0.9f, 0.1f, 0.3f);
    glBlendFunc(GL_ONE, GL_ONE);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// Each scene sets what it relies on beyond what Scene.h says it inherits:
// drawn after a pass's usual state and after a deliberately different one,
// it draws the same picture, and leaves texturing and blending off.
TEST_F(ShippedTimeline, EachSceneDrawsTheSamePictureWhateverStateItFollows) {
    struct Case {
        unsigned slot;
        float time;
        float bass;
    };
    const Case cases[] = {
        {0, 1.0f, 0.9f},  // the logo, on a beat
        {2, 7.05f, 0.0f}, // a flash
        {3, 10.0f, 0.4f}, // the wave
        {5, 26.0f, 0.3f}, // the twirl
        {7, 35.0f, 0.0f}, // the greetings
        {8, 45.0f, 0.0f}, // the credits
    };
    GLuint stranger = 0;
    glGenTextures(1, &stranger);
    glBindTexture(GL_TEXTURE_2D, stranger);
    const unsigned char green[4] = {0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    for (const Case& c : cases) {
        SCOPED_TRACE(SceneTimeline::slotName(c.slot));
        spectrum[0] = spectrum[1] = spectrum[2] = c.bass;
        Scene& scene = *timeline->scenes[c.slot];
        overlaysLeft();
        const Picture usual = render(scene, c.time, 0.0f, spectrum);
        EXPECT_TRUE(leavesTexturingOff());
        somethingElse(stranger);
        const Picture other = render(scene, c.time, 0.0f, spectrum);
        EXPECT_TRUE(leavesTexturingOff());
        EXPECT_EQ(changedShare(usual, other), 0.0);
        EXPECT_GT(litShare(usual, kWidth / 2, kHeight / 2, 100), 0.0) << "it draws something";
        keep(usual, std::string("contract-") + SceneTimeline::slotName(c.slot));
        keep(other, std::string("contract-") + SceneTimeline::slotName(c.slot) + "-after-other");
    }
    glDeleteTextures(1, &stranger);
}

// Every scene that loads a picture takes it from the preload it is given;
// the bars, which no scene loads, are left in it.
TEST_F(ShippedTimeline, EveryScenePictureComesFromTheGivenPreload) {
    const char* pictures[SceneTimeline::maxPictures];
    const unsigned count = SceneTimeline::pictures(pictures);
    ImagePreload preload(pictures, count);
    SceneTimeline preloaded(&preload);
    EXPECT_TRUE(boxes.boxes.empty());
    for (unsigned i = 0; i < count; ++i) {
        const bool bar = std::string(pictures[i]) == SceneTimeline::bottomBarPicture ||
                         std::string(pictures[i]) == SceneTimeline::topBarPicture;
        PngImage image;
        const bool left = Texture::usesPngLoader(pictures[i])
                              ? preload.takePng(pictures[i], image)
                              : preload.takeJpeg(pictures[i]) != nullptr;
        EXPECT_EQ(left, bar) << pictures[i];
    }
}

TEST_F(ShippedTimeline, HoldsTheLoggerTheWaveAndTheTwirlInTheirSlots) {
    EXPECT_NE(dynamic_cast<SyncLogScene*>(timeline->scenes[1]), nullptr);
    EXPECT_NE(dynamic_cast<WaveScene*>(timeline->scenes[3]), nullptr);
    EXPECT_NE(dynamic_cast<TwirlScene*>(timeline->scenes[5]), nullptr);
    ASSERT_TRUE(fs::exists("Data/foo.log"));
    EXPECT_EQ(fs::file_size("Data/foo.log"), 0u);
}

TEST_F(ShippedTimeline, TheWaveSphereFillsTheCentreAndRipplesWithTimeAndBass) {
    Scene& wave = *timeline->scenes[3];
    Picture quiet = render(wave, 10.0f, 0.016f, spectrum);
    EXPECT_TRUE(leavesTexturingOff());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_GT(litShare(quiet, kWidth / 2, kHeight / 2, 80), 0.99);
    EXPECT_LT(litShare(quiet, 20, 300, 10), 0.01) << "the left edge stays black";

    Picture later = render(wave, 10.05f, 0.016f, spectrum);
    EXPECT_GT(changedShare(quiet, later), 0.05) << "the surface moves from frame to frame";

    Picture again = render(wave, 10.0f, 0.016f, spectrum);
    EXPECT_EQ(again, quiet) << "the same time and spectrum draw the same picture";

    spectrum[0] = spectrum[1] = spectrum[2] = 0.6f;
    Picture loud = render(wave, 10.0f, 0.016f, spectrum);
    EXPECT_GT(changedShare(quiet, loud), 0.05) << "the bass drives the ripple";
    keep(quiet, "wave-10s-silent");
    keep(later, "wave-10.05s-silent");
    keep(loud, "wave-10s-bass");
}

TEST_F(ShippedTimeline, TheTwirlTorusIsThereAndTwists) {
    Scene& twirl = *timeline->scenes[5];
    Picture first = render(twirl, 25.0f, 0.0f, spectrum);
    EXPECT_TRUE(leavesTexturingOff());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    double covered = litShare(first, kWidth / 2, kHeight / 2, 250);
    EXPECT_GT(covered, 0.2) << "the torus is in view";
    EXPECT_LT(covered, 0.95);

    // A second of frames, two steps each as in the demo.
    Picture twisted;
    for (int frame = 1; frame <= 60; ++frame) {
        float time = 25.0f + frame / 60.0f;
        render(twirl, time, 1 / 60.0f, spectrum);
        twisted = render(twirl, time, 1 / 60.0f, spectrum);
    }
    EXPECT_GT(changedShare(first, twisted), 0.05) << "the torus twists";
    EXPECT_GT(litShare(twisted, kWidth / 2, kHeight / 2, 250), 0.2);
    keep(first, "twirl-25s-untwisted");
    keep(twisted, "twirl-26s");
    EXPECT_TRUE(leavesTexturingOff());
}

TEST_F(ShippedTimeline, TheTwirlCameraAndGreyFollowTheBass) {
    Scene& twirl = *timeline->scenes[5];
    struct Case {
        float time, s0, s1, distance, grey;
    } cases[] = {{9.0f, 0, 0, 400, 1},
                 {10.0f, 0.5f, 0.3f, 360, 1},
                 {24.0f, 0, 0, 400, 0.5f},
                 {24.0f, 0.6f, 0.2f, 360, 0.9f}};
    for (const Case& c : cases) {
        spectrum[0] = c.s0;
        spectrum[1] = c.s1;
        render(twirl, c.time, 0.0f, spectrum);
        GLfloat modelView[16], colour[4];
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        EXPECT_NEAR(-modelView[14], c.distance, 1e-3) << "t " << c.time;
        EXPECT_NEAR(modelView[0], 3.0f, 1e-6) << "the torus is stretched along X";
        EXPECT_NEAR(colour[0], c.grey, 1e-6) << "t " << c.time;
        EXPECT_EQ(colour[0], colour[1]);
        EXPECT_EQ(colour[0], colour[2]);
    }
}

TEST_F(ShippedTimeline, TheLoggerDrawsNothing) {
    Scene& logger = *timeline->scenes[1];
    Picture picture = render(logger, 1.0f, 0.016f, spectrum);
    EXPECT_EQ(litShare(picture, kWidth / 2, kHeight / 2, 250), 0.0);
    EXPECT_EQ(readFileBytes("Data/foo.log"),
              std::string("syncData[0]: (86.1328hz) 0") + kTextLineEnd);
}

TEST(SceneModels, ScenesWithoutTheirModelsDrawNothingAndLeaveTheStateClean) {
    platform::OffscreenContext context{kWidth, kHeight};
    ASSERT_TRUE(context.ok());
    windowState();
    RecordingMessageBoxes boxes;
    WorkingDir here{scratchDir("scenes-nothing")}; // no Data/ at all
    WaveScene wave(SceneTimeline::slots[3].pictures[0], SceneTimeline::slots[3].pictures[1]);
    TwirlScene twirl(SceneTimeline::slots[5].pictures[0]);
    EXPECT_FALSE(boxes.boxes.empty());
    float spectrum[512] = {};
    for (Scene* scene : {static_cast<Scene*>(&wave), static_cast<Scene*>(&twirl)}) {
        Picture picture = render(*scene, 12.0f, 0.016f, spectrum);
        EXPECT_EQ(litShare(picture, kWidth / 2, kHeight / 2, 250), 0.0);
        EXPECT_TRUE(leavesTexturingOff());
    }
}
