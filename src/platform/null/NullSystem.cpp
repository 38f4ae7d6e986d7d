// The null port's system services: each answers as its header says for
// "not available", or with what standard C++ alone can do.
//
// PLATFORM
//   Any: standard C++ only.
//
// LIMITATIONS
//   No other processes, signals, thread priorities or message boxes (boxes
//   go to standard error); no folder of its own (Data/ in the working
//   folder); no terminal. The log file refuses links and non-files before
//   opening, which a link made in between can still pass.
//
// DEPENDENCIES
//   The C++ library (filesystem).
#include "platform/DataPath.h"
#include "platform/ExecutableFolder.h"
#include "platform/LibrarySearch.h"
#include "platform/LogFile.h"
#include "platform/NativeMessageBox.h"
#include "platform/Process.h"
#include "platform/Terminal.h"
#include "platform/Termination.h"
#include "platform/ThreadPriority.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string executableFolder() {
    return {};
}

void loadLibrariesFromSystemOnly() {}

// The program's own names use '\'; '/' is the one separator every system
// standard C++ runs on takes.
std::string nativePath(const char* path) {
    std::string native(path ? path : "");
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

const char* dataFolderAdvice() {
    return "run the demo from the folder that holds Data/";
}

bool isTerminal(std::FILE*) {
    return false;
}

void useStartingConsole() {}

void lowerThisThreadsPriority() {}

void watchTerminationRequests() {}
bool terminationRequested() {
    return false;
}
void beginModalWait() {}
void endModalWait() {}

bool showNativeMessageBox(WindowHandle, const char*, const char*, MessageIcon,
                          const char*& reason) {
    reason = "the null port has no message boxes";
    return false;
}

OpenedLog openLogFile(const std::string& path) {
    OpenedLog log;
    std::error_code error;
    const auto status = std::filesystem::symlink_status(path, error);
    if (!error && status.type() == std::filesystem::file_type::symlink)
        log.refusal = "it is a symbolic link";
    else if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        log.refusal = "it is not a plain file";
    else
        log.file = std::fopen(path.c_str(), "w");
    return log;
}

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
