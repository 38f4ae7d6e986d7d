#include "gl/PictureTarget.h"

#include "RecordingMessageBoxes.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

constexpr int width = 800;
constexpr int height = 600;

GLint integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Red over the lower half, a fan of slivers whose edges run through pixel
// centres at many slopes, and two meshes meeting in depth: a picture stored
// the other way up from the window's differs from it where the depth of
// two triangles is a tie (as in the demo's scenes), so it must be stored as
// a window is for a capture to have the window's bytes.
void drawEdgesOnPixelCentres() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0.0, width, 0.0, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    glRectf(0, 0, width, height / 2.0f);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 60; ++i) {
        const float a = static_cast<float>(i) * 0.1047f;
        const float b = a + 0.05f;
        glColor3ub(static_cast<GLubyte>(i * 4), 255, static_cast<GLubyte>(255 - i * 4));
        glVertex2f(400.5f, 300.5f);
        glVertex2f(std::round(400 + 280 * std::cos(a)) + 0.5f,
                   std::round(300 + 280 * std::sin(a)) + 0.5f);
        glVertex2f(std::round(400 + 280 * std::cos(b)) + 0.5f,
                   std::round(300 + 280 * std::sin(b)) + 0.5f);
    }
    glEnd();
    // Two spheres a hair apart in perspective, depth-tested: where they
    // meet, which wins a pixel rests on depth interpolated down the rows.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(width) / height, 1.0, 10000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0, 0, -5);
    glRotatef(33, 1, 0.4f, 0.2f);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    GLUquadric* quadric = gluNewQuadric();
    glColor3ub(40, 90, 250);
    gluSphere(quadric, 1.5, 97, 61);
    glRotatef(7, 0, 1, 0);
    glColor3ub(250, 250, 40);
    gluSphere(quadric, 1.5, 89, 53);
    gluDeleteQuadric(quadric);
    glFinish();
}

// The pixels a window drawn into as a capture reads them, and the window's
// own buffer read the old way.
std::vector<unsigned char> drawn(bool readBack, bool& topDown) {
    RecordingMessageBoxes boxes;
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window(*display, width, height, 32, false, "Palovire Demo", false, readBack);
    EXPECT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 3, 7);
    if (!window.isReady())
        return pixels;
    EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING),
              readBack ? static_cast<GLint>(window.pictureTarget().framebuffer) : 0);
    drawEdgesOnPixelCentres();
    if (readBack) {
        topDown = window.pictureTarget().storedTopDown();
        window.readPicture(pixels.data());
    } else {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    return pixels;
}

} // namespace

TEST(PictureTarget, ACaptureReadsThePicturesOwnTargetWithTheWindowsBytes) {
    bool topDown = false;
    const std::vector<unsigned char> fromWindow = drawn(false, topDown);
    const std::vector<unsigned char> fromPicture = drawn(true, topDown);
    EXPECT_TRUE(topDown) << "Mesa has glClipControl";
    // Bottom row first: red at the bottom, black at the top-left corner.
    EXPECT_EQ(fromPicture[0], 255);
    EXPECT_EQ(fromPicture[1], 0);
    const std::size_t topLeft = static_cast<std::size_t>(height - 1) * width * 3;
    EXPECT_EQ(fromPicture[topLeft], 0);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < fromWindow.size(); ++i)
        differing += fromWindow[i] != fromPicture[i];
    EXPECT_EQ(differing, 0u);
}
