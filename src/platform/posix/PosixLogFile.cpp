// Opening a log on POSIX: open(2) without following a final symbolic link,
// without waiting on a FIFO, close-on-exec, then fstat before emptying it.
//
// PLATFORM
//   Linux (Debian 12); any POSIX system with O_NOFOLLOW and O_CLOEXEC.
//
// LIMITATIONS
//   Only the last part of the path is kept from being a link: a Data folder
//   that is itself a link is followed, as a person who made it meant.
//
// DEPENDENCIES
//   The C library (fcntl.h, sys/stat.h, unistd.h).
#include "platform/LogFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Why open refused a name, or empty for the failures that only mean the log
// cannot be made there (the quiet case: no folder, no permission).
std::string refusalOf(int error) {
    switch (error) {
    case ENOENT:
    case ENOTDIR:
    case EACCES:
    case EPERM:
    case EROFS:
        return std::string();
    case ELOOP:
        return "it is a symbolic link";
    case EISDIR:
        return "it is a folder";
    case ENXIO:
        return "it is not a regular file (a FIFO or device)";
    default:
        return std::strerror(error);
    }
}

} // namespace

OpenedLog openLogFile(const std::string& path) {
    OpenedLog log;
    // No O_TRUNC: a file is emptied only once it is known to be a plain one.
    // O_NONBLOCK keeps a FIFO with no reader from holding the start-up.
    int fd = ::open(path.c_str(),
                    O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd < 0) {
        log.refusal = refusalOf(errno);
        return log;
    }
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        log.refusal = "it is not a regular file";
        return log;
    }
    int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::ftruncate(fd, 0) != 0) {
        log.refusal = std::strerror(errno);
        ::close(fd);
        return log;
    }
    log.file = ::fdopen(fd, "w");
    if (!log.file)
        ::close(fd);
    return log;
}

} // namespace platform
