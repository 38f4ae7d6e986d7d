/*
 * Checks the window's second context: constructing a GLWindow leaves a window context and a
 * p-buffer context in the same lasting state, with the p-buffer drawing into a framebuffer whose
 * 256 x 256 RGBA8 texture the window context samples. Tests switch with makePbufferCurrent and
 * return with makeWindowCurrent. bindPbufferTexture and releasePbufferTexture bracket the sampling
 * and turn 2D texturing on and off. The PbufferFrame tests build windows with a capture frame size
 * and check where the 4:3 picture sits, the p-buffer size and line width, and that frames beyond
 * the GL's limits are refused.
 */
#include "gl/GLWindow.h"

#include "RecordingMessageBoxes.h"
#include "gl/GL.h"
#include "platform/Platform.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Starts at -1 so a query that fails or writes nothing cannot pass for a real value such as 0.
GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

std::vector<GLint> viewport() {
    // Filled with -1 so a failed GL_VIEWPORT query can never equal an expected box.
    std::vector<GLint> box(4, -1);
    glGetIntegerv(GL_VIEWPORT, box.data());
    return box;
}

// Width over height of the perspective in the projection matrix.
double projectionAspect() {
    GLdouble m[16] = {};
    glGetDoublev(GL_PROJECTION_MATRIX, m);
    // For a gluPerspective matrix m[0] is f/aspect and m[5] is f, so the ratio is the aspect:
    // 1.3333 for 800 x 600.
    return m[5] / m[0];
}

// What every context of the window holds after construction, but its viewport.
void expectLastingState(const char* context) {
    SCOPED_TRACE(context);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_NEAR(projectionAspect(), 800.0 / 600.0, 1e-5);
    GLdouble modelview[16] = {};
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    // Indices 0, 5, 10 and 15 are the diagonal of the column-major 4 x 4, so the modelview must be
    // exactly the identity.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(modelview[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream& operator<<(std::ostream& out, const Rgba& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba pixel(int x, int y) {
    unsigned char p[4] = {};
    // One pixel from the current context's read buffer, with GL's origin at the bottom left.
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

// A flat quad over the whole of a 2D space from 0 to 1, with 2D texturing of
// the bound texture.
void drawTexturedSquare() {
    // A 0 to 1 ortho makes the quad cover whatever viewport is current, whether the 256 x 256
    // p-buffer or the 800 x 600 window.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, 1.0, 0.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // White, so under GL's default GL_MODULATE environment each texel comes through unchanged.
    glColor3f(1, 1, 1);
    glBegin(GL_QUADS);
    // t = 1 goes at the top, so the texture's last row lands on the top of the viewport and the
    // picture is not flipped.
    glTexCoord2f(0, 1);
    glVertex2f(0, 1);
    glTexCoord2f(0, 0);
    glVertex2f(0, 0);
    glTexCoord2f(1, 0);
    glVertex2f(1, 0);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glEnd();
}

class Pbuffer : public ::testing::Test {
  protected:
    void SetUp() override {
        // On failure, shows the first recorded box's text to say why the window could not be made.
        ASSERT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    }

    RecordingMessageBoxes boxes;
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window{*display, 800, 600, 32, false, "Palovire Demo"};
};

} // namespace

TEST_F(Pbuffer, ConstructionLeavesBothContextsInTheirStateAndTheWindowCurrent) {
    // The window's context is current: its own framebuffer and viewport.
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);
    // The window context draws to the default framebuffer over the full 800 x 600.
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 800, 600}));
    expectLastingState("window");

    window.makePbufferCurrent();
    // The p-buffer is a non-zero framebuffer object, bound as soon as its context is current.
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING),
              static_cast<GLint>(window.insetBinding().framebuffer));
    EXPECT_NE(window.insetBinding().framebuffer, 0u);
    EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, 256, 256}));
    expectLastingState("p-buffer");
    EXPECT_EQ(integer(GL_DEPTH_BITS), 16);
    EXPECT_EQ(integer(GL_ALPHA_BITS), 8);
    // Cleared once to GL's default clear colour, black with alpha 0.
    EXPECT_EQ(pixel(0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel(255, 255), (Rgba{0, 0, 0, 0}));
    // Back in the window context, where the inset texture is queried below.
    window.makeWindowCurrent();

    // The picture's texture: RGBA8 at 256 x 256, linear, complete with one level.
    glBindTexture(GL_TEXTURE_2D, window.insetBinding().texture);
    GLint width = 0, height = 0, format = 0, minFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    EXPECT_EQ(width, 256);
    EXPECT_EQ(height, 256);
    EXPECT_EQ(format, GL_RGBA8);
    EXPECT_EQ(minFilter, GL_LINEAR);
}

TEST_F(Pbuffer, ATextureMadeInTheWindowContextSamplesInThePbufferContext) {
    // A 2 x 2 texture of one colour, so nearest sampling anywhere gives (200, 10, 20, 255).
    const unsigned char texels[4 * 4] = {200, 10, 20, 255, 200, 10, 20, 255,
                                         200, 10, 20, 255, 200, 10, 20, 255};
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);

    // The texture was made in the window context, so sampling it here shows that the two contexts
    // share texture names.
    window.makePbufferCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    drawTexturedSquare();
    glDisable(GL_TEXTURE_2D);
    // (128, 128) is the centre of the 256 x 256 square.
    EXPECT_EQ(pixel(128, 128), (Rgba{200, 10, 20, 255}));
    window.makeWindowCurrent();
}

TEST_F(Pbuffer, WhatIsDrawnIntoThePbufferIsTheWindowsTexture) {
    // Left half green, right half blue, drawn in the p-buffer's context...
    window.makePbufferCurrent();
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // Scissored to columns 128 to 255, so only the right half turns blue.
    glScissor(128, 0, 128, 256);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // Puts back GL's default clear colour, black with alpha 0.
    glClearColor(0, 0, 0, 0);

    // ...and sampled by the window's, through the binding pair.
    window.makeWindowCurrent();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    window.bindPbufferTexture();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    drawTexturedSquare();
    window.releasePbufferTexture();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // Column 100 of 800 samples s = 0.125, in the green half. Column 700 samples s = 0.875, in the
    // blue half.
    EXPECT_EQ(pixel(100, 300), (Rgba{0, 255, 0, 255}));
    EXPECT_EQ(pixel(700, 300), (Rgba{0, 0, 255, 255}));
}

// A capture's frame of its own size: the 4:3 picture at the largest size
// that fits, centred, and the p-buffer in proportion to its rows.
TEST(PbufferFrame, TheFramesSizeGivesThePicturesPlaceAndThePbuffersSize) {
    // Expected values: the 4:3 picture at the largest size that fits, centred. For 1920 x 1080
    // that is 1440 x 1080 at x (1920 - 1440) / 2 = 240. The p-buffer is the picture's rows times
    // 256/600, rounded: 1080 gives 460.8, so 461. The line width follows the rows over 600,
    // rounded and at least 1: 1080 gives 1.8, so 2, and 300 gives 1.
    struct Case {
        int frameWidth, frameHeight;
        int x, y, width, height; // the picture in the frame, from its bottom left
        int pbuffer;
        float lineWidth;
    } cases[] = {
        {800, 600, 0, 0, 800, 600, 256, 1.0f},
        {1920, 1080, 240, 0, 1440, 1080, 461, 2.0f},
        {1600, 1200, 0, 0, 1600, 1200, 512, 2.0f},
        {3840, 2160, 480, 0, 2880, 2160, 922, 4.0f},
        {1000, 1000, 0, 125, 1000, 750, 320, 1.0f},
        {400, 300, 0, 0, 400, 300, 128, 1.0f},
        {16, 16, 0, 2, 16, 12, 5, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameWidth) + "x" + std::to_string(c.frameHeight));
        RecordingMessageBoxes boxes;
        auto display = platform::createDisplay(platform::Video::Display);
        // The eighth argument is the read-back flag, true here as in a capture, followed by the
        // frame's width and height.
        GLWindow window{*display,        800,   600,  32,           false,
                        "Palovire Demo", false, true, c.frameWidth, c.frameHeight};
        ASSERT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        EXPECT_EQ(window.layout().frameWidth, c.frameWidth);
        EXPECT_EQ(window.layout().frameHeight, c.frameHeight);
        // The picture target spans the whole frame, while layout's width and height are those of
        // the picture inside it.
        EXPECT_EQ(window.pictureTarget().width, c.frameWidth);
        EXPECT_EQ(window.pictureTarget().height, c.frameHeight);
        EXPECT_EQ(window.layout().width, c.width);
        EXPECT_EQ(window.layout().height, c.height);
        // Stored top row first, the rows count from the top.
        const int y = window.pictureTarget().storedTopDown() ? c.frameHeight - c.y - c.height : c.y;
        EXPECT_EQ(viewport(), (std::vector<GLint>{c.x, y, c.width, c.height}));
        EXPECT_EQ(window.layout().pbufferWidth, c.pbuffer);
        EXPECT_EQ(window.layout().pbufferHeight, c.pbuffer);
        EXPECT_EQ(window.layout().lineWidth, c.lineWidth);
        EXPECT_NEAR(projectionAspect(), 4.0 / 3.0, 0.02);
        window.makePbufferCurrent();
        // The p-buffer's viewport is the whole square. Switching back must restore the picture's
        // box in the window context.
        EXPECT_EQ(viewport(), (std::vector<GLint>{0, 0, c.pbuffer, c.pbuffer}));
        window.makeWindowCurrent();
        EXPECT_EQ(viewport(), (std::vector<GLint>{c.x, y, c.width, c.height}));
    }
}

// A frame larger than the GL draws is refused before anything is made of
// it, without a box: the caller says why.
TEST(PbufferFrame, AFrameLargerThanTheGLDrawsIsRefused) {
    GLint largest = 0;
    {
        auto display = platform::createDisplay(platform::Video::Display);
        GLWindow window{*display, 800, 600, 32, false, "Palovire Demo", false, true};
        ASSERT_TRUE(window.isReady());
        EXPECT_FALSE(window.frameLimit().exceeded);
        GLint viewportLimit[2] = {};
        glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &largest);
        glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportLimit);
        // The largest frame the GL can draw: the least of the renderbuffer limit and both viewport
        // limits.
        largest = std::min({largest, viewportLimit[0], viewportLimit[1]});
    }
    // Above 800, so the dimension left at 800 or 600 in each case stays within the limits.
    ASSERT_GT(largest, 800);
    const int tooLarge = largest + 2;
    for (auto size : {std::pair{tooLarge, 600}, std::pair{800, tooLarge}}) {
        SCOPED_TRACE(std::to_string(size.first) + "x" + std::to_string(size.second));
        RecordingMessageBoxes boxes;
        auto display = platform::createDisplay(platform::Video::Display);
        GLWindow window{*display,        800,   600,  32,         false,
                        "Palovire Demo", false, true, size.first, size.second};
        EXPECT_FALSE(window.isReady());
        // Construction fails and reports the limits. No message box is shown, which leaves the
        // caller to say why.
        EXPECT_TRUE(window.frameLimit().exceeded);
        EXPECT_GE(window.frameLimit().maxWidth, largest);
        EXPECT_GE(window.frameLimit().maxHeight, largest);
        EXPECT_TRUE(boxes.boxes.empty());
    }
}
