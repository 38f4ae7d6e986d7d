#include "platform/Process.h"

#include "TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

TEST(Process, FindsProgramsOnThePath) {
    EXPECT_TRUE(platform::findOnPath("sh"));
    EXPECT_TRUE(platform::findOnPath("/bin/sh"));
    EXPECT_FALSE(platform::findOnPath("palovire-no-such-program"));
    EXPECT_FALSE(platform::findOnPath("/nonexistent/sh"));
    EXPECT_FALSE(platform::findOnPath(""));
}

TEST(Process, ExitCodeAndBothOutputsInTheLog) {
    std::string log = scratchDir("process") + "/out.log";
    const char* ok[] = {"sh", "-c", "echo to-out; echo to-err >&2; exit 0", nullptr};
    EXPECT_EQ(platform::runProcess(ok, log.c_str()), 0);
    EXPECT_EQ(readText(log), "to-out\nto-err\n");

    const char* failing[] = {"sh", "-c", "echo again; exit 3", nullptr};
    EXPECT_EQ(platform::runProcess(failing, log.c_str()), 3);
    EXPECT_EQ(readText(log), "again\n"); // replaced, not appended

    const char* killed[] = {"sh", "-c", "kill -9 $$", nullptr};
    EXPECT_EQ(platform::runProcess(killed, log.c_str()), -1);

    const char* missing[] = {"palovire-no-such-program", nullptr};
    EXPECT_NE(platform::runProcess(missing, log.c_str()), 0);
}
