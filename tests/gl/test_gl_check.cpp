/*
 * Tests GLCheck against a real window. Each test makes the GL raise an error, or none, then asks
 * the check to look for it. The output is read back from a temporary file. The check reports one
 * line per error, naming the pass's time and slot or a stage, and the target whose context holds
 * the error. It finds errors both through the driver's debug log and through glGetError alone.
 */
#include "gl/GLCheck.h"

#include "RecordingMessageBoxes.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/Platform.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

using platform::Target;

// What the check wrote, read back from its file.
std::string written(std::FILE* file) {
    std::string text;
    // Reading starts from the beginning, so each call returns everything flushed so far. Callers
    // flush first.
    std::rewind(file);
    char buffer[512];
    std::size_t got;
    // The read runs until end of file, so later writes can follow without a seek.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

// Declaration order matters. boxes exists before the window, so it records any message box raised
// while opening. display is built before the window that uses it. out is opened before check takes
// it.
class GLCheckTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // If the window failed, the first recorded message box explains why.
        ASSERT_TRUE(window.isReady()) << (boxes.boxes.empty() ? "" : boxes.boxes[0].text);
        ASSERT_NE(out, nullptr);
        // glGetError returns one pending flag per call. Draining them all keeps errors left over
        // from the window's setup out of each test.
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    void TearDown() override {
        // out can be null if tmpfile failed. TearDown runs even after SetUp's assertion stops the
        // test.
        if (out)
            std::fclose(out);
    }

    RecordingMessageBoxes boxes;
    std::unique_ptr<platform::Display> display = platform::createDisplay(platform::Video::Display);
    GLWindow window{*display, 800, 600, 32, false, "Palovire Demo"};
    std::FILE* out = std::tmpfile();
    GLCheck check{out};
};

} // namespace

TEST_F(GLCheckTest, APassWithoutErrorsSaysNothing) {
    check.watch(*display, Target::Window);
    glClear(GL_COLOR_BUFFER_BIT);
    // The time and slot only appear in a reported line, so with no error nothing is written.
    check.afterPass(Target::Window, 1.0, 2);
    EXPECT_EQ(check.errors(), 0u);
    EXPECT_EQ(written(out), "");
}

// Each error is one line naming the pass, whether the driver's log tells it
// or only glGetError does (the log off stands for a GL without KHR_debug).
TEST_F(GLCheckTest, EachErrorIsToldOnceWithItsPass) {
    check.watch(*display, Target::Window);
    ASSERT_TRUE(check.debugMessages(Target::Window)) << "Mesa has KHR_debug";
    struct Case {
        bool log;
        const char* expected; // in the line, after the moment
    } cases[] = {{true, "glEnable"}, {false, "GL_INVALID_ENUM"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log ? "the log" : "glGetError");
        c.log ? glEnable(GL_DEBUG_OUTPUT) : glDisable(GL_DEBUG_OUTPUT);
        const unsigned long before = check.errors();
        std::fflush(out);
        // The size of the flushed output marks where this case's line begins, so each case reads
        // only its own output.
        const std::size_t start = written(out).size();
        glEnable(0x1234); // no such capability: GL_INVALID_ENUM
        // 12.5 is written with four decimals, as 12.5000.
        check.afterPass(Target::Window, 12.5, 7);
        EXPECT_EQ(check.errors(), before + 1);
        std::fflush(out);
        const std::string line = written(out).substr(start);
        EXPECT_NE(line.find("palovire: GL error in the pass at 12.5000 s, slot 7, window: "),
                  std::string::npos)
            << line;
        EXPECT_NE(line.find(c.expected), std::string::npos) << line;
        // The first newline being the last character means exactly one line, ending with a
        // newline.
        EXPECT_EQ(line.find('\n'), line.size() - 1) << "one line: " << line;
        // The check must have consumed the error flag itself.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << "the look takes the error";
    }
}

// The inset's own context keeps its own errors: they are found while it is
// current and named as the inset's.
TEST_F(GLCheckTest, TheInsetsContextIsWatchedOnItsOwn) {
    if (!window.insetBinding().ownContext)
        GTEST_SKIP() << "one context for both targets";
    // The error below is raised in the inset's context, not the window's.
    window.makePbufferCurrent();
    check.watch(*display, Target::Offscreen);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix(); // nothing pushed: GL_STACK_UNDERFLOW
    check.afterPass(Target::Offscreen, 3.25, 4);
    window.makeWindowCurrent();
    check.watch(*display, Target::Window);
    // The window's own check finds nothing, so the count stays at 1 and no line names the window.
    check.afterPass(Target::Window, 3.25, 4);
    EXPECT_EQ(check.errors(), 1u);
    std::fflush(out);
    const std::string text = written(out);
    EXPECT_NE(text.find("pass at 3.2500 s, slot 4, inset: "), std::string::npos) << text;
    EXPECT_EQ(text.find("window"), std::string::npos) << text;
}

TEST_F(GLCheckTest, ErrorsOutsideThePassesNameTheStage) {
    check.watch(*display, Target::Window);
    glBindTexture(GL_TEXTURE_2D, 0);
    // 0x1234 is not a valid filter value. Texture 0 is bound, so only the value is wrong.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, 0x1234); // GL_INVALID_ENUM
    // Outside a pass, the stage name stands in for the time and slot in the line.
    check.after(Target::Window, "setting up");
    EXPECT_EQ(check.errors(), 1u);
    std::fflush(out);
    EXPECT_NE(written(out).find("palovire: GL error while setting up, window: "), std::string::npos)
        << written(out);
}
