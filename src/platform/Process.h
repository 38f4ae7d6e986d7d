// Running another program: finding it on the PATH, running it to its end,
// or feeding it through a pipe to its standard input while it runs.
// POSIX here (src/platform/posix/, posix_spawnp and pipes); a Windows build
// implements the same functions with CreateProcess and CreatePipe.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// Whether an executable of that name is found on the PATH.
bool findOnPath(const char* name);

// Runs argv[0] (looked up on the PATH) with the null-terminated argv, its
// standard output and error going to logPath (created or replaced), and
// waits for it. The program's exit code, or -1 when it could not be started
// or did not exit normally.
int runProcess(const char* const* argv, const char* logPath);

// A program that reads what we write to its standard input, for as long as
// we write. Its standard output and error go to a log file.
//
// Contracts:
// - The program runs apart from our console: a Ctrl-C typed at the terminal
//   reaches only us (on POSIX its own process group, on Windows a new
//   process group), so that we decide when its input ends.
// - Writing never raises a signal in this process: when the program has
//   ended or closed its input, write returns false (on POSIX no SIGPIPE).
// - The program gets no other handle of ours: only the pipe's reading end
//   as standard input and the log as standard output and error.
// - Not thread-safe: one thread writes and closes.
class PipedProcess {
  public:
    // Starts argv[0] (looked up on the PATH) with the null-terminated argv,
    // logPath created or replaced. started() says whether it was started;
    // when it was not, write returns false and closeAndWait -1.
    PipedProcess(const char* const* argv, const char* logPath);
    // Closes the input and waits, when closeAndWait has not been called.
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    bool started() const { return process != noHandle; }
    // Sends all size bytes, waiting while the program is behind. False when
    // the program no longer reads them; every later write is false too.
    bool write(const void* data, std::size_t size);
    // Ends the program's input and waits for it to exit. Its exit code, or
    // -1 when it was not started or did not exit normally. The second and
    // later calls return the same code without waiting.
    int closeAndWait();

  private:
    static constexpr std::intptr_t noHandle = -1;
    std::intptr_t process = noHandle; // the pid on POSIX, the process HANDLE on Windows
    std::intptr_t input = noHandle;   // our end of the pipe: a descriptor, or a HANDLE
    bool broken = false;              // a write found nobody reading
    bool closed = false;              // closeAndWait has run
    int exitCode = -1;                // once closed
};

} // namespace platform
