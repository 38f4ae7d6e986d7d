/*
 * Tests the helpers for running other programs: findOnPath, runProcess, which runs a program to
 * the end with both outputs in a log file and returns its exit code, and PipedProcess, which
 * streams bytes into a program's standard input and then waits for it. The tests rely on a POSIX
 * shell, cat and /proc, and read results back from logs in a scratch folder.
 */
#include "platform/Process.h"

#include "TestPaths.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

namespace {

// Reads the whole file; a file that cannot be opened gives an empty string.
std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Bare names are searched for on the PATH and absolute paths are checked directly; an empty name
// is never found.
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
    // Both streams share one log, in the order the script wrote them.
    EXPECT_EQ(readText(log), "to-out\nto-err\n");

    const char* failing[] = {"sh", "-c", "echo again; exit 3", nullptr};
    EXPECT_EQ(platform::runProcess(failing, log.c_str()), 3);
    EXPECT_EQ(readText(log), "again\n"); // replaced, not appended

    const char* killed[] = {"sh", "-c", "kill -9 $$", nullptr};
    // A program ended by a signal reports -1 instead of an exit code.
    EXPECT_EQ(platform::runProcess(killed, log.c_str()), -1);

    const char* missing[] = {"palovire-no-such-program", nullptr};
    // Only a nonzero result is required for a program that cannot be found.
    EXPECT_NE(platform::runProcess(missing, log.c_str()), 0);
}

namespace {

// A megabyte of a repeating pattern, more than a pipe holds at once.
std::string pattern(std::size_t size) {
    std::string bytes(size, '\0');
    // The repeating a-to-z cycle makes a lost or reordered piece change the content.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<char>('a' + i % 26);
    return bytes;
}

bool sigpipePending() {
    sigset_t pending;
    // A SIGPIPE that was raised while blocked shows up in the pending set instead of ending the
    // program.
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}

} // namespace

TEST(PipedProcess, EverythingWrittenArrivesInOrderAndTheExitCodeComesBack) {
    std::string log = scratchDir("piped") + "/cat.log";
    // 3 << 20 is 3 MiB, several times what a pipe holds.
    const std::string bytes = pattern(3 << 20);
    const char* cat[] = {"cat", nullptr};
    platform::PipedProcess process(cat, log.c_str());
    ASSERT_TRUE(process.started());
    // In pieces of different sizes, the way frames and headers arrive.
    EXPECT_TRUE(process.write(bytes.data(), 1));
    // The pieces are 1 byte, the rest of the first MiB, then the last 2 MiB, so in-order delivery
    // rebuilds the pattern exactly.
    EXPECT_TRUE(process.write(bytes.data() + 1, (1 << 20) - 1));
    EXPECT_TRUE(process.write(bytes.data() + (1 << 20), bytes.size() - (1 << 20)));
    EXPECT_EQ(process.closeAndWait(), 0);
    EXPECT_EQ(process.closeAndWait(), 0); // again: the same answer, no second wait
    // EXPECT_TRUE on == keeps a failure from printing two 3 MiB strings.
    EXPECT_TRUE(readText(log) == bytes);

    // The script drains its input before exiting with 4, so the write succeeds and the code
    // returned is the script's own.
    const char* failing[] = {"sh", "-c", "cat >/dev/null; echo done >&2; exit 4", nullptr};
    platform::PipedProcess second(failing, log.c_str());
    EXPECT_TRUE(second.write("x", 1));
    EXPECT_EQ(second.closeAndWait(), 4);
    EXPECT_EQ(readText(log), "done\n"); // standard error too, the log replaced
}

TEST(PipedProcess, AProgramThatStopsReadingFailsTheWriteWithoutASignal) {
    std::string log = scratchDir("piped") + "/gone.log";
    // 4 MiB cannot fit in the pipe, so the write must wait on a reader that has already gone.
    const std::string bytes = pattern(4 << 20);
    const char* quits[] = {"sh", "-c", "exit 3", nullptr};
    platform::PipedProcess process(quits, log.c_str());
    ASSERT_TRUE(process.started());
    // Still here: SIGPIPE would have ended the test program.
    EXPECT_FALSE(process.write(bytes.data(), bytes.size()));
    // Once the reader is gone, later writes keep failing.
    EXPECT_FALSE(process.write("x", 1));
    EXPECT_FALSE(sigpipePending());
    EXPECT_EQ(process.closeAndWait(), 3);
}

TEST(PipedProcess, AProgramThatCannotStartIsNotStarted) {
    std::string log = scratchDir("piped") + "/missing.log";
    const char* missing[] = {"palovire-no-such-program", nullptr};
    platform::PipedProcess process(missing, log.c_str());
    EXPECT_FALSE(process.started());
    EXPECT_FALSE(process.write("x", 1));
    // Waiting on a program that never started gives -1.
    EXPECT_EQ(process.closeAndWait(), -1);

    // An argument list without a program name does not start either.
    const char* empty[] = {nullptr};
    EXPECT_FALSE(platform::PipedProcess(empty, log.c_str()).started());
}

TEST(PipedProcess, TheProgramLeadsItsOwnProcessGroup) {
    // A Ctrl-C at the terminal goes to the terminal's process group, ours.
    std::string log = scratchDir("piped") + "/group.log";
    // The fifth field of /proc/PID/stat is the process group; cat then keeps the program alive
    // until its input closes.
    const char* group[] = {"sh", "-c",
                           "read -r _ _ _ _ pgid _ </proc/$$/stat; echo $$ $pgid; cat >/dev/null",
                           nullptr};
    platform::PipedProcess process(group, log.c_str());
    // Nothing is written: closing the input alone lets cat finish.
    ASSERT_TRUE(process.closeAndWait() == 0);
    std::istringstream ids(readText(log));
    long pid = 0, pgid = 0;
    ids >> pid >> pgid;
    EXPECT_GT(pid, 0);
    // The child's group id equals its own pid, so it leads a new group, not the test's.
    EXPECT_EQ(pgid, pid);
    EXPECT_NE(pgid, static_cast<long>(getpgrp()));
}

TEST(PipedProcess, ASecondProgramDoesNotKeepTheFirstsInputOpen) {
    // Were the first pipe's writing end inherited by the second program, the
    // first would never see the end of its input and closeAndWait would hang.
    std::string dir = scratchDir("piped");
    const char* cat[] = {"cat", nullptr};
    platform::PipedProcess first(cat, (dir + "/first.log").c_str());
    // The second program starts while the first one's pipe is still open.
    platform::PipedProcess second(cat, (dir + "/second.log").c_str());
    ASSERT_TRUE(first.started() && second.started());
    EXPECT_TRUE(first.write("one", 3));
    // Closing the first must end its cat even though the second is still running.
    EXPECT_EQ(first.closeAndWait(), 0);
    EXPECT_EQ(second.closeAndWait(), 0);
    EXPECT_EQ(readText(dir + "/first.log"), "one");
}
