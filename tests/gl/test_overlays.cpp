// Whole passes of the main loop on a real window, read back as a viewer would
// see them: the flash, the bars, the inset with its frame, the cards.
#include "assets/ImageWriter.h"
#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"
#include "run/Passes.h"
#include "run/SceneTimeline.h"
#include "scenes/CardScene.h"
#include "scenes/EmptyScene.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/Overlays.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
    bool operator!=(const Rgb& o) const { return !(*this == o); }
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

const Rgb white{255, 255, 255};
const Rgb black{0, 0, 0};
const Rgb red{255, 0, 0};
const Rgb green{0, 255, 0};
const Rgb blue{0, 0, 255};
const Rgb yellow{255, 255, 0};
// A bar of plain opaque white times the bars' colour (0.8, 0.2, 0.2).
const Rgb barColour{204, 51, 51};

// The window's picture, bottom row first, as glReadPixels gives it.
class Picture {
  public:
    Picture() : pixels(800 * 600 * 3) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
    }

    // y counted from the bottom, as in GL.
    Rgb at(int x, int y) const {
        const unsigned char* p = &pixels[(std::size_t(y) * 800 + x) * 3];
        return {p[0], p[1], p[2]};
    }

    // The pixels from (x0, y0) to (x1, y1) inclusive, along a row or a column.
    std::vector<Rgb> line(int x0, int y0, int x1, int y1) const {
        std::vector<Rgb> out;
        int dx = (x1 > x0) - (x1 < x0), dy = (y1 > y0) - (y1 < y0);
        for (int x = x0, y = y0;; x += dx, y += dy) {
            out.push_back(at(x, y));
            if (x == x1 && y == y1)
                break;
        }
        return out;
    }

    // Saves it top row first when PALOVIRE_TEST_PICTURES names a folder, to be looked at.
    void save(const char* name) const {
        const char* dir = std::getenv("PALOVIRE_TEST_PICTURES");
        if (!dir)
            return;
        std::vector<unsigned char> flipped(pixels.size());
        for (int y = 0; y < 600; ++y)
            std::copy_n(&pixels[std::size_t(599 - y) * 800 * 3], 800 * 3,
                        &flipped[std::size_t(y) * 800 * 3]);
        std::string path = std::string(dir) + "/" + name + ".png";
        assets::writePng(path.c_str(), 800, 600, 3, flipped.data());
    }

  private:
    std::vector<unsigned char> pixels;
};

int countOf(const std::vector<Rgb>& pixels, const Rgb& colour) {
    int n = 0;
    for (const Rgb& p : pixels)
        n += p == colour;
    return n;
}

// Four flat quadrants over whatever target it renders into, far back (window
// depth 0.95) like a 3D scene's geometry: red bottom left, green bottom
// right, blue top left, yellow top right.
class QuadrantScene : public Scene {
  public:
    void render(float, float, const float*) override {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluOrtho2D(0.0, 1.0, 0.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        quad(0, 0, 1, 0, 0);
        quad(0.5f, 0, 0, 1, 0);
        quad(0, 0.5f, 0, 0, 1);
        quad(0.5f, 0.5f, 1, 1, 0);
    }

  private:
    static void quad(float x, float y, float r, float g, float b) {
        const float z = -0.9f;
        glColor3f(r, g, b);
        glBegin(GL_QUADS);
        glVertex3f(x, y + 0.5f, z);
        glVertex3f(x, y, z);
        glVertex3f(x + 0.5f, y, z);
        glVertex3f(x + 0.5f, y + 0.5f, z);
        glEnd();
    }
};

// Writes an RGBA picture of the given size, top row first, coloured by
// colour(x, y) with y counted from the top.
template <typename Colour>
std::string writePicture(const std::string& name, int width, int height, Colour colour) {
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Rgb c = colour(x, y);
            pixels.insert(pixels.end(),
                          {static_cast<unsigned char>(c.r), static_cast<unsigned char>(c.g),
                           static_cast<unsigned char>(c.b), 255});
        }
    std::string path = scratchDir("overlays") + "/" + name;
    EXPECT_TRUE(assets::writePng(path.c_str(), width, height, 4, pixels.data()));
    return path;
}

// A card of four quadrants (as QuadrantScene's) inside a white border of
// two texels, so that its edges come out plain white however they are filtered.
std::string writeCard() {
    return writePicture("card.png", 64, 32, [](int x, int y) {
        if (x < 2 || x >= 62 || y < 2 || y >= 30)
            return white;
        bool top = y < 16, left = x < 32;
        return top ? (left ? blue : yellow) : (left ? red : green);
    });
}

// The demo's passes over a real window: the flash scenes and cards of the
// demo in their slots, the quadrant scene standing in for the 3D scenes.
// The tests set the spectrum themselves: a pass leaves it as it is.
std::uint32_t keepSpectrum(double, float*) {
    return 0;
}

class Overlays : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        std::string data = sourceDir() + "/Data/";
        std::string plainBar = writePicture("bar.png", 16, 16, [](int, int) { return white; });
        topBar = std::make_unique<Texture>(plainBar.c_str());
        bottomBar = std::make_unique<Texture>(plainBar.c_str());
        std::string card = writeCard();
        Scene* scenes[SceneTimeline::slotCount] = {
            new LogoScene(std::make_unique<Texture>((data + "Logo.png").c_str()),
                          std::make_unique<Texture>((data + "Logo2.png").c_str())),
            new EmptyScene,
            new FlashScene,
            new QuadrantScene,
            new FlashScene,
            new QuadrantScene,
            new FlashScene,
            new CardScene(card.c_str()),
            new CardScene((data + "Creds.png").c_str()),
        };
        timeline = std::make_unique<SceneTimeline>(scenes);
        loop = std::make_unique<Passes>(window, *timeline, spectrum, *topBar, *bottomBar);
    }

    // Passes at the given times, as the main loop runs them after the swap.
    void passes(std::initializer_list<float> times) {
        for (float time : times) {
            ASSERT_TRUE(loop->pass(time, 0.01f, keepSpectrum, Passes::Drawing::On));
        }
    }

    RecordingMessageBoxes boxes;
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window{*display, 800, 600, 32, false, "Palovire Demo"};
    float spectrum[512] = {};
    std::unique_ptr<Texture> topBar, bottomBar;
    std::unique_ptr<SceneTimeline> timeline;
    std::unique_ptr<Passes> loop;
};

} // namespace

TEST_F(Overlays, TheFlashWhitesOutTheWholeWindow) {
    // 7.0 enters the first flash and still draws the logo overlay; a beat
    // makes sure the logo would show something if it could.
    spectrum[0] = 1.0f;
    passes({6.5f, 7.0f});
    ASSERT_EQ(loop->cursor.slot, 2u);
    Picture picture;
    picture.save("flash");
    int notWhite = 0;
    for (int y = 0; y < 600; ++y)
        notWhite += 800 - countOf(picture.line(0, y, 799, y), white);
    EXPECT_EQ(notWhite, 0) << "no bars, no frame, no logo";
}

TEST_F(Overlays, BarsFrameTheBandAndTheInsetShowsThePbufferUpright) {
    passes({7.0f, 7.2f});
    ASSERT_EQ(loop->cursor.slot, 3u);
    Picture picture;
    picture.save("scene_with_inset");

    // Bars on rows 0 to 89 and 510 to 599, the band between them.
    for (int x : {0, 300, 799}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(countOf(picture.line(x, 0, x, 89), barColour), 90);
        EXPECT_EQ(countOf(picture.line(x, 510, x, 599), barColour), 90);
        EXPECT_EQ(countOf(picture.line(x, 90, x, 509), barColour), 0);
    }
    EXPECT_EQ(picture.at(100, 200), red); // the window's own rendering in the band
    EXPECT_EQ(picture.at(700, 400), yellow);

    // The inset from x 660 to 780 and y 465 to 555: the p-buffer's quadrants
    // upright and not mirrored, over the top bar where the two overlap.
    EXPECT_EQ(picture.at(680, 480), red);
    EXPECT_EQ(picture.at(760, 480), green);
    EXPECT_EQ(picture.at(680, 540), blue);
    EXPECT_EQ(picture.at(760, 540), yellow);
    for (int y = 466; y < 555; ++y)
        EXPECT_NE(picture.at(720, y), barColour) << y;
    EXPECT_EQ(picture.at(650, 540), barColour); // the bar around it
    EXPECT_EQ(picture.at(790, 540), barColour);
    EXPECT_EQ(picture.at(720, 560), barColour);

    // A white frame one pixel wide on each side, between picture and surroundings.
    struct Edge {
        const char* name;
        std::vector<Rgb> across; // outside to inside
        Rgb outside, inside;
    };
    const Edge edges[] = {
        {"left", picture.line(650, 490, 670, 490), yellow, red},
        {"right", picture.line(790, 490, 770, 490), yellow, green},
        {"bottom", picture.line(700, 455, 700, 475), yellow, red},
        {"top, in the bar", picture.line(700, 565, 700, 545), barColour, blue},
    };
    for (const Edge& edge : edges) {
        SCOPED_TRACE(edge.name);
        EXPECT_EQ(countOf(edge.across, white), 1);
        EXPECT_EQ(edge.across.front(), edge.outside);
        EXPECT_EQ(edge.across.back(), edge.inside);
    }
    // Closed at all four corners, on the columns 659 and 779 and the rows
    // 464 and 554 exactly (no row or column left to a driver's choice).
    for (int x = 659; x <= 779; ++x) {
        EXPECT_EQ(picture.at(x, 464), white) << x;
        EXPECT_EQ(picture.at(x, 554), white) << x;
    }
    for (int y = 464; y <= 554; ++y) {
        EXPECT_EQ(picture.at(659, y), white) << y;
        EXPECT_EQ(picture.at(779, y), white) << y;
    }
}

TEST_F(Overlays, TheCardFillsTheBandAtFullWidthWithNoInset) {
    passes({7.0f, 7.2f, 23.0f, 23.2f, 32.0f, 32.2f});
    ASSERT_EQ(loop->cursor.slot, 7u);
    Picture picture;
    picture.save("card");

    // The card's white border lies on the band's edges: 800 x 420 pixels
    // from row 90 to row 509, bars right outside it.
    for (int x : {0, 200, 799}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(picture.at(x, 90), white);
        EXPECT_EQ(picture.at(x, 509), white);
        EXPECT_EQ(picture.at(x, 89), barColour);
        EXPECT_EQ(picture.at(x, 510), barColour);
    }
    for (int y : {95, 300, 505}) {
        EXPECT_EQ(picture.at(0, y), white) << y;
        EXPECT_EQ(picture.at(799, y), white) << y;
    }
    // Its quadrants meet at the band's centre, (400, 300), the right way up.
    EXPECT_EQ(picture.at(370, 270), red);
    EXPECT_EQ(picture.at(430, 270), green);
    EXPECT_EQ(picture.at(370, 330), blue);
    EXPECT_EQ(picture.at(430, 330), yellow);

    // No inset: the card and the bar run on through its place, frame and all.
    EXPECT_EQ(countOf(picture.line(640, 440, 760, 440), yellow), 121);
    EXPECT_EQ(countOf(picture.line(640, 530, 799, 530), barColour), 160);
}

TEST_F(Overlays, EveryOverlayLeavesBlendingAndTexturingOff) {
    passes({7.0f, 7.2f});
    drawInset(window);
    drawLetterbox(*topBar, *bottomBar);
    timeline->scenes[0]->render(5.0f, 0.01f, spectrum);
    timeline->scenes[7]->render(33.0f, 0.01f, spectrum);
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

// The logo's two pictures load in the order they are named, normal first,
// from the demo's own paths.
TEST_F(Overlays, TheNormalLogoLoadsBeforeTheBeatLogo) {
    std::string before = std::filesystem::current_path().string();
    std::filesystem::current_path(sourceDir());
    const TimelineSlot& logoSlot = SceneTimeline::slots[SceneTimeline::logoSlot];
    LogoScene logo(logoSlot.pictures[0], logoSlot.pictures[1]);
    std::filesystem::current_path(before);
    ASSERT_NE(logo.normalLogo->textureId, 0u);
    EXPECT_LT(logo.normalLogo->textureId, logo.beatLogo->textureId);
    EXPECT_EQ(logo.currentLogo, logo.normalLogo.get());
}
