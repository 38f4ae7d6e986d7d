// Requests to end the program (SIGTERM, SIGINT). Each case runs in a process
// of its own, since watching changes how the whole process takes signals;
// alarm() ends a case that would otherwise wait for ever.
#include "platform/Termination.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Whether a request is noted within 10 s.
bool requestNoted() {
    for (int i = 0; i < 1000; ++i) {
        if (platform::terminationRequested())
            return true;
        usleep(10000);
    }
    return false;
}

// A request while a box, run by a child process as SDL runs it, waits for a
// person: the child is ended and the request noted.
void requestDuringModalWait(int signal) {
    alarm(20);
    platform::watchTerminationRequests();
    platform::beginModalWait();
    pid_t box = fork();
    if (box == 0) {
        alarm(25); // not inherited; ends this stand-in should the watch fail
        for (;;)
            pause();
    }
    kill(getpid(), signal);
    int status = 0;
    waitpid(box, &status, 0);
    platform::endModalWait();
    std::_Exit(requestNoted() && WIFSIGNALED(status) ? 0 : 1);
}

// A request with no box up is noted, and the process carries on.
void requestWhilePlaying(int signal) {
    alarm(20);
    platform::watchTerminationRequests();
    if (platform::terminationRequested())
        std::_Exit(2);
    kill(getpid(), signal);
    std::_Exit(requestNoted() ? 0 : 1);
}

// A second request ends the process the way the signal does unwatched.
void secondRequest(int signal) {
    alarm(20);
    platform::watchTerminationRequests();
    kill(getpid(), signal);
    if (!requestNoted())
        std::_Exit(1);
    kill(getpid(), signal);
    sleep(10);
    std::_Exit(3);
}

} // namespace

TEST(TerminationDeathTest, RequestsAreNotedBoxesEndedAndASecondRequestEndsAtOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
        EXPECT_EXIT(requestWhilePlaying(signal), ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(requestDuringModalWait(signal), ::testing::ExitedWithCode(0), "");
        EXPECT_EXIT(secondRequest(signal), ::testing::KilledBySignal(signal), "");
    }
}
