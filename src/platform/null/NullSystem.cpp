// What neither the null port nor a browser page has: other processes,
// signals, thread priorities, a folder of its own. Each answers as the seam
// says for "not available". The web port names this file too.
//
// PLATFORM
//   Any: standard C++ only (the null port; any browser).
//
// LIMITATIONS
//   All of it, by design: see each function.
//
// DEPENDENCIES
//   None beyond the C++ library.
#include "platform/ExecutableFolder.h"
#include "platform/Process.h"
#include "platform/Termination.h"
#include "platform/ThreadPriority.h"

namespace platform {

std::string executableFolder() {
    return {}; // Data/ is in the working folder (a page's: its file system's)
}

void lowerThisThreadsPriority() {}

// Nothing asks the program to end but its display's Quit (a page ends when
// it is closed).
void watchTerminationRequests() {}
bool terminationRequested() {
    return false;
}
void beginModalWait() {}
void endModalWait() {}

bool findOnPath(const char*) {
    return false;
}

int runProcess(const char* const*, const char*) {
    return -1;
}

PipedProcess::PipedProcess(const char* const*, const char*) {}

PipedProcess::~PipedProcess() = default;

// Never started: every write finds nobody reading, and the exit code stays -1.
bool PipedProcess::write(const void*, std::size_t) {
    broken = input == noHandle;
    return !broken;
}

int PipedProcess::closeAndWait() {
    closed = true;
    return exitCode;
}

} // namespace platform
