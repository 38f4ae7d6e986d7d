// Opening a log the program writes into its Data folder. That folder may be
// one somebody else made (the working folder's Data/ wins), so the name may
// stand for a symbolic link, a FIFO, a folder or a device instead of a file:
// the log is written only into a regular file, never through a link, and
// opening it never waits.
// POSIX in src/platform/posix/, Win32 in src/platform/win32/, the browser's
// in-memory file system in src/platform/web/.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

struct OpenedLog {
    // Open for writing in text mode and empty, or null.
    std::FILE* file = nullptr;
    // When file is null because the name stands for something that is not a
    // plain file (a link, a FIFO, a folder, a device): why, in a few words
    // ("it is a symbolic link"). Empty when the file simply could not be made
    // there (no such folder, no permission, a read-only disk): nothing was
    // asked of that place.
    std::string refusal;
};

// Opens path for writing and empties it when it is a regular file of its own
// (not a link), or creates it (read and write for all, less the umask) when
// nothing has that name. Anything else is left exactly as it was. Never
// blocks; the file is not inherited by programs the demo starts. The caller
// owns file and fcloses it.
OpenedLog openLogFile(const std::string& path);

} // namespace platform
