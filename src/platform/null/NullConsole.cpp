// The null port's streams, boxes and log: no terminal, no message boxes
// (the demo writes them to standard error), a log file opened with what
// standard C++ can check.
//
// PLATFORM
//   Any: standard C++ only.
//
// LIMITATIONS
//   The log file refuses links and non-files before opening, which a link
//   made in between can still pass; opening a FIFO may wait.
//
// DEPENDENCIES
//   The C++ library (filesystem).
#include "platform/LogFile.h"
#include "platform/NativeMessageBox.h"
#include "platform/Terminal.h"

#include <filesystem>
#include <system_error>

namespace platform {

bool isTerminal(std::FILE*) {
    return false;
}

void useStartingConsole() {}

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

} // namespace platform
