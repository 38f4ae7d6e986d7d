// What every display promises (platform/Display.h), checked against the
// tests' fake and this platform's own display on whatever video the tests
// run with (SDL's offscreen driver here, a screen under Xvfb, Win32 under
// Wine).
#include "platform/Display.h"
#include "platform/Platform.h"

#include "platform/null/NullDisplay.h"

#include "gl/GL.h"

#include <gtest/gtest.h>

#include <memory>

using platform::NullDisplay;

namespace {

using platform::Display;
using platform::DisplayStyle;
using platform::Event;
using platform::OpenFailure;
using platform::Target;

// NullDisplay has no GL behind it, so realGL being false skips every check that needs a real
// context.
struct Fake {
    static std::unique_ptr<Display> make() { return std::make_unique<NullDisplay>(); }
    static constexpr bool realGL = false;
};

// The platform's own display on the test video driver, with a real GL context.
struct Platform {
    static std::unique_ptr<Display> make() {
        return platform::createDisplay(platform::Video::Display);
    }
    static constexpr bool realGL = true;
};

// Each TYPED_TEST runs once per maker. The display is built when the fixture is, so every test
// starts from an unopened display.
template <typename Maker> class DisplayContract : public ::testing::Test {
  protected:
    // Runs even when a test has already closed the display. The first test shows that closing
    // twice, or closing an unopened display, is harmless.
    void TearDown() override { display->close(); }

    OpenFailure openWindowed() {
        // 320 x 240 at 32 bits, windowed. This is the drawable size the real display is expected
        // to report.
        return display->open({"Palovire Contract", 320, 240, 32, DisplayStyle::Windowed});
    }

    std::unique_ptr<Display> display = Maker::make();
};

using Makers = ::testing::Types<Fake, Platform>;
TYPED_TEST_SUITE(DisplayContract, Makers);

TYPED_TEST(DisplayContract, BeforeOpeningNothingIsThereAndNothingFails) {
    Display& display = *this->display;
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_FALSE(display.makeCurrent(Target::Window));
    display.present();
    // Starting from -1 shows that drawableSize writes zeros itself rather than leaving the
    // arguments untouched.
    int width = -1, height = -1;
    display.drawableSize(width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    display.close();
    display.close();
}

TYPED_TEST(DisplayContract, AnOpenedWindowIsCurrentAndBothTargetsSwitch) {
    Display& display = *this->display;
    ASSERT_EQ(this->openWindowed(), OpenFailure::None);
    EXPECT_NE(display.window(), nullptr);
    // Checked on the fake too: it must hand out procedure addresses once open.
    EXPECT_NE(display.glProcAddress("glGetString"), nullptr);
    if (TypeParam::realGL) {
        EXPECT_NE(glGetString(GL_VERSION), nullptr) << "the window's context is current";
        int width = 0, height = 0;
        display.drawableSize(width, height);
        EXPECT_EQ(width, 320);
        EXPECT_EQ(height, 240);
    }
    // Opening the offscreen target must not leave either target unusable. Both switches are tried
    // afterwards, in each direction.
    ASSERT_TRUE(display.openOffscreenTarget());
    EXPECT_TRUE(display.makeCurrent(Target::Window)) << "still the window's after the second";
    EXPECT_TRUE(display.makeCurrent(Target::Offscreen));
    EXPECT_TRUE(display.makeCurrent(Target::Window));
    display.present();
}

TYPED_TEST(DisplayContract, TheOffscreenTargetSharesTheWindowsTextures) {
    if (!TypeParam::realGL)
        GTEST_SKIP() << "no GL behind the fake";
    Display& display = *this->display;
    ASSERT_EQ(this->openWindowed(), OpenFailure::None);
    ASSERT_TRUE(display.openOffscreenTarget());
    GLuint texture = 0;
    // The texture is made while the window's context is current.
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const unsigned char red[4] = {255, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    // Finishes the upload before the switch, so the other context sees a complete object.
    glFinish();
    ASSERT_TRUE(display.makeCurrent(Target::Offscreen));
    // The name is valid in the offscreen context only if the two contexts share objects.
    EXPECT_EQ(glIsTexture(texture), GL_TRUE);
    // Switches back to the window before the delete, so the fixture's close starts from the
    // window's context.
    ASSERT_TRUE(display.makeCurrent(Target::Window));
    glDeleteTextures(1, &texture);
}

TYPED_TEST(DisplayContract, PollingNeverWaitsAndNothingQuitsUnasked) {
    Display& display = *this->display;
    ASSERT_EQ(this->openWindowed(), OpenFailure::None);
    Event event;
    int quits = 0;
    int keys = 0;
    // A pollEvent that blocked would hang the loop. A fresh window may report other kinds of
    // events, but no Quit or Key events the test did not ask for.
    for (int i = 0; i < 1000; ++i) {
        const bool taken = display.pollEvent(event);
        // A bool adds 0 or 1, so only events actually taken are counted.
        quits += taken && event.kind == Event::Kind::Quit;
        keys += taken && event.kind == Event::Kind::Key;
    }
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(keys, 0);
}

TYPED_TEST(DisplayContract, ClosingReleasesEverythingAndTheDisplayOpensAgain) {
    Display& display = *this->display;
    ASSERT_EQ(this->openWindowed(), OpenFailure::None);
    ASSERT_TRUE(display.openOffscreenTarget());
    // Closing with both targets open must release both. After that, the display behaves like an
    // unopened one: a second close is harmless and a fresh open works.
    display.close();
    EXPECT_EQ(display.window(), nullptr);
    EXPECT_FALSE(display.makeCurrent(Target::Window));
    EXPECT_FALSE(display.makeCurrent(Target::Offscreen));
    display.present();
    display.close();
    ASSERT_EQ(this->openWindowed(), OpenFailure::None);
    EXPECT_NE(display.window(), nullptr);
    EXPECT_TRUE(display.makeCurrent(Target::Window));
}

} // namespace
