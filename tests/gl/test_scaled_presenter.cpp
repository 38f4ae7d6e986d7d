/*
 * Checks that ScaledPresenter's Blit and Quad routes put the same upright picture on the window's
 * back buffer. A pattern is drawn once, and each route then presents it. After each present, the
 * back buffer is read back, and the two results are compared byte for byte. The test also checks
 * that the picture's framebuffer, the matrix mode, the depth test, culling, texturing and the
 * viewport width are as they were before the present. The route is forced by assigning the public
 * route field, so both routes run whichever one setUp picks.
 */
#include "gl/ScaledPresenter.h"

#include "RecordingMessageBoxes.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

GLint integer(GLenum name) {
    // Starts at -1 so that a query that writes nothing fails the comparison instead of passing as
    // zero.
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

// Red over the lower half, a blue square at the top left: upside down or
// mirrored, it shows.
void drawPattern() {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // An 800 x 600 ortho projection makes the rectangle coordinates below window pixels, which the
    // byte offsets at the end of the test rely on.
    gluOrtho2D(0.0, 800.0, 0.0, 600.0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The depth test is off only for the two rectangles and is turned back on, because the test
    // expects it enabled after each present.
    glDisable(GL_DEPTH_TEST);
    glColor3ub(255, 0, 0);
    glRectf(0, 0, 800, 300);
    glColor3ub(0, 0, 255);
    glRectf(0, 500, 100, 600);
    glEnable(GL_DEPTH_TEST);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    // Ends in GL_MODELVIEW with both matrices popped, as the test later checks.
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

// Both routes put the picture on the window's buffer the same way up with
// the same pixels (at 1:1 the quad's linear sampling hits texel centres),
// and the quad leaves the window's state as it found it.
TEST(ScaledPresenter, TheQuadForAMultisampledWindowShowsWhatTheBlitShows) {
    RecordingMessageBoxes boxes;
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window(*display, 800, 600, 32, false, "Palovire Demo");
    ASSERT_TRUE(window.isReady());
    int screenWidth = 0, screenHeight = 0;
    display->drawableSize(screenWidth, screenHeight);
    // The pixel offsets below assume the drawable is exactly 800 x 600.
    ASSERT_EQ(screenWidth, 800);
    ASSERT_EQ(screenHeight, 600);
    PictureTarget picture;
    ASSERT_TRUE(picture.setUp(*display, window.framebufferFunctions(), 800, 600, true));
    ScaledPresenter presenter;
    ASSERT_TRUE(presenter.setUp(*display, window.framebufferFunctions(), picture));
    // Records the route that setUp chose; the loop then overrides it so that both routes run.
    EXPECT_EQ(presenter.route, ScaledPresenter::Route::Blit) << "Mesa's window is not multisampled";
    // Drawn once before the loop, so both routes present the same content.
    drawPattern();

    std::vector<unsigned char> shown[2];
    const ScaledPresenter::Route routes[] = {ScaledPresenter::Route::Blit,
                                             ScaledPresenter::Route::Quad};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "blit" : "quad");
        presenter.route = routes[i];
        presenter.present(*display);
        EXPECT_EQ(integer(GL_FRAMEBUFFER_BINDING), static_cast<GLint>(picture.framebuffer));
        EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
        EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
        EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
        GLint viewport[4] = {};
        glGetIntegerv(GL_VIEWPORT, viewport);
        EXPECT_EQ(viewport[2], 800);
        // Binds the default framebuffer so that glReadPixels reads the window's back buffer, not
        // the picture.
        window.framebufferFunctions().glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Filled with 7 so that bytes glReadPixels leaves unwritten match neither the 255 nor the
        // 0 expected below.
        shown[i].assign(800u * 600u * 3u, 7);
        // Rows are tightly packed at 800 * 3 = 2400 bytes, which the index arithmetic below
        // assumes.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, 800, 600, GL_RGB, GL_UNSIGNED_BYTE, shown[i].data());
        // Rebinds the picture so the next route starts from the same binding the first one had.
        picture.bind();
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        EXPECT_EQ(shown[i][0], 255) << "red at the bottom";
        // Row 599 is the top row, since rows come bottom first; column 10 lies inside the blue
        // square (x 0-100, y 500-600), giving (599 * 800 + 10) * 3 = 1437630.
        const std::size_t topLeft = (599u * 800u + 10u) * 3u;
        EXPECT_EQ(shown[i][topLeft + 2], 255) << "blue at the top left";
        // 600 bytes further is x = 210, past the square's right edge at 100, so its blue channel
        // must be 0 there.
        EXPECT_EQ(shown[i][topLeft + 3 * 200 + 2], 0) << "not mirrored";
    }
    // Compares every pixel, not only the three sampled ones.
    EXPECT_TRUE(shown[0] == shown[1]);
}
