// The threads that work ahead at start-up lower their own priority, and only
// their own: the thread that started them, which sets up the window, keeps
// its priority.
#include "platform/ThreadPriority.h"

#include <gtest/gtest.h>

#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace {

// The calling thread's place in the queue for a processor: the larger, the
// later it is served.
int lateness() {
#ifdef _WIN32
    return -GetThreadPriority(GetCurrentThread());
#else
    return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
#endif
}

} // namespace

TEST(ThreadPriority, LoweringTouchesOnlyTheCallingThread) {
    const int before = lateness();
    int started = 0;
    int lowered = 0;
    std::thread worker([&] {
        started = lateness();
        platform::lowerThisThreadsPriority();
        lowered = lateness();
    });
    worker.join();
    if (started >= 19)
        GTEST_SKIP() << "already at the lowest priority";
    EXPECT_GT(lowered, started);
    EXPECT_EQ(lateness(), before) << "the starting thread's priority changed";
}
