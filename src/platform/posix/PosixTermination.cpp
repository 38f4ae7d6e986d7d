// SIGTERM and SIGINT, taken by a thread of their own with sigwait.
//
// A message box under SDL runs in a child process while the main thread
// waits for it, retrying through interruptions, so a signal alone cannot end
// it; ending the child can. While a modal wait is up the only children are
// the box's (a live run starts no other program).
//
// PLATFORM
//   Linux (Debian 12); POSIX signals and threads.
//
// LIMITATIONS
//   Only SIGTERM and SIGINT are watched; SIGHUP ends the program as the
//   system's default does.
//
// DEPENDENCIES
//   The C library (signal.h, pthread.h, dirent.h), the C++ thread library.
#include "platform/Termination.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace platform {
namespace {

std::atomic<bool> requested{false};
std::atomic<bool> modalWait{false};

sigset_t watchedSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    return set;
}

// The parent of process pid, from /proc/pid/stat; -1 when it cannot be read.
long parentOf(const char* pid) {
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pid);
    std::FILE* file = std::fopen(path, "r");
    if (!file)
        return -1;
    char text[512];
    std::size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    text[length] = '\0';
    // "pid (name) state ppid ...": the name may hold anything, so read after its last ')'.
    const char* afterName = nullptr;
    for (const char* c = text; *c; ++c)
        if (*c == ')')
            afterName = c;
    char state = 0;
    long parent = -1;
    if (!afterName || std::sscanf(afterName + 1, " %c %ld", &state, &parent) != 2)
        return -1;
    return parent;
}

void endChildren() {
    DIR* processes = opendir("/proc");
    if (!processes)
        return;
    const long self = static_cast<long>(getpid());
    while (dirent* entry = readdir(processes)) {
        char* end = nullptr;
        long pid = std::strtol(entry->d_name, &end, 10);
        if (*end == '\0' && pid > 0 && parentOf(entry->d_name) == self)
            kill(static_cast<pid_t>(pid), SIGKILL);
    }
    closedir(processes);
}

// Ends the process as the signal would have with nobody watching.
[[noreturn]] void endByDefault(int signal) {
    std::signal(signal, SIG_DFL);
    sigset_t set = watchedSignals();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    raise(signal);
    _exit(128 + signal);
}

void watch(sigset_t set) {
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0)
            continue;
        if (requested.exchange(true))
            endByDefault(signal);
        // The box may be between beginModalWait and its fork: keep trying
        // until the main thread is out of the wait.
        while (modalWait.load()) {
            endChildren();
            usleep(20000);
        }
    }
}

} // namespace

void watchTerminationRequests() {
    static bool watching = false;
    if (watching)
        return;
    watching = true;
    sigset_t set = watchedSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(watch, set).detach();
}

bool terminationRequested() {
    return requested.load();
}

void beginModalWait() {
    modalWait.store(true);
}

void endModalWait() {
    modalWait.store(false);
}

} // namespace platform
