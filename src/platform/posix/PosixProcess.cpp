// Processes on POSIX: posix_spawnp, a pipe for the program's input, waitpid.
#include "platform/Process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp by both spawning functions, so every program started here inherits this
// process's environment.
extern char** environ;

namespace platform {

namespace {

// The program's standard input from readEnd, its output and error into
// logPath, its own process group, and no signal blocked or ignored by us.
bool prepareSpawn(posix_spawn_file_actions_t& actions, posix_spawnattr_t& attributes, int readEnd,
                  const char* logPath) {
    if (posix_spawn_file_actions_init(&actions) != 0)
        return false;
    // When the attributes fail, the file actions already made are destroyed here, so a caller
    // destroys both only after a true return.
    if (posix_spawnattr_init(&attributes) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return false;
    }
    posix_spawn_file_actions_adddup2(&actions, readEnd, STDIN_FILENO);
    // The log is opened onto standard output first and then duplicated onto standard error, so
    // both streams share one open file and one offset; reversing the two steps would copy the
    // parent's standard output instead.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath, O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    sigset_t none;
    sigemptyset(&none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    // The child gets an empty signal mask and default handling for SIGPIPE, SIGINT and SIGTERM,
    // rather than whatever mask or dispositions this process holds when it spawns.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // Group 0 with POSIX_SPAWN_SETPGROUP gives the child a new process group named by its own pid;
    // none of these settings apply unless its flag is set below.
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK |
                                              POSIX_SPAWN_SETSIGDEF);
    return true;
}

int waitForExit(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    // A normal exit gives its status (exit(3) gives 3); death by a signal or a failed waitpid
    // gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// write(2) with SIGPIPE held back from this thread: a reader that is gone
// shows as EPIPE, and the signal it raised is taken off the thread again.
bool writeAll(int fd, const unsigned char* bytes, std::size_t size) {
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigset_t previous;
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigset_t pending;
    sigpending(&pending);
    // A SIGPIPE already pending before these writes belongs to someone else, so it is left in
    // place below.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    bool ok = true;
    while (size > 0) {
        ssize_t sent = ::write(fd, bytes, size);
        if (sent < 0) {
            if (errno == EINTR)
                continue;
            ok = false;
            break;
        }
        bytes += sent;
        size -= static_cast<std::size_t>(sent);
    }
    if (!ok && errno == EPIPE && !alreadyPending) {
        const timespec now = {0, 0};
        // The zero timeout takes the SIGPIPE our failed write raised without waiting; errno still
        // holds the write's error here.
        while (sigtimedwait(&pipeSignal, nullptr, &now) < 0 && errno == EINTR) {
        }
    }
    // Restoring the old mask only after the pending signal is gone keeps it from being delivered
    // to the thread.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return ok;
}

} // namespace

bool findOnPath(const char* name) {
    if (!name || !*name)
        return false;
    if (std::strchr(name, '/'))
        return access(name, X_OK) == 0;
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string folders(path);
    std::size_t start = 0;
    // Using <= visits a trailing empty entry: PATH "/bin:" (size 5) checks "/bin/name", then start
    // 5 finds no colon, the empty folder becomes ".", and start 6 ends the loop.
    while (start <= folders.size()) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

int runProcess(const char* const* argv, const char* logPath) {
    // A null argv or one with no program name fails at once with -1.
    if (!argv || !argv[0])
        return -1;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0)
        return -1;
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, logPath, O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    pid_t child = 0;
    // No attributes are given, so the child keeps this process's signal mask and process group.
    int spawned =
        posix_spawnp(&child, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    return waitForExit(child);
}

PipedProcess::PipedProcess(const char* const* argv, const char* logPath) {
    if (!argv || !argv[0] || !logPath)
        return;
    int ends[2];
    // Close-on-exec: the program must not hold our writing end, or it would
    // never see its input end.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return;
#ifdef F_SETPIPE_SZ
    // A frame of video is about a megabyte: a larger pipe means fewer
    // switches between the writer and the reader. Only a hint.
    fcntl(ends[1], F_SETPIPE_SZ, 1 << 20);
#endif
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    pid_t child = 0;
    int spawned = -1;
    if (prepareSpawn(actions, attributes, ends[0], logPath)) {
        spawned = posix_spawnp(&child, argv[0], &actions, &attributes,
                               const_cast<char* const*>(argv), environ);
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    // The parent drops its read end whether or not the spawn worked, so once the child exits no
    // reader remains and writes fail with EPIPE.
    close(ends[0]);
    if (spawned != 0) {
        close(ends[1]);
        return;
    }
    process = child;
    input = ends[1];
}

PipedProcess::~PipedProcess() {
    closeAndWait();
}

bool PipedProcess::write(const void* data, std::size_t size) {
    if (input == noHandle || broken)
        return false;
    if (!writeAll(static_cast<int>(input), static_cast<const unsigned char*>(data), size))
        broken = true;
    return !broken;
}

int PipedProcess::closeAndWait() {
    if (closed || process == noHandle)
        return exitCode;
    closed = true;
    // Closing the pipe first gives the child end of input; waiting before it would hang a program
    // that reads until end of input. The closed flag makes repeated calls return the stored exit
    // code.
    close(static_cast<int>(input));
    input = noHandle;
    exitCode = waitForExit(static_cast<pid_t>(process));
    return exitCode;
}

} // namespace platform
