// The executable's own folder on Linux: /proc/self/exe.
//
// PLATFORM
//   Linux (Debian 12); any system with /proc/self/exe.
//
// LIMITATIONS
//   Without /proc (a chroot, another POSIX system) the folder is unknown and
//   the Data folder beside the program is not looked for.
//
// DEPENDENCIES
//   The C library (unistd.h).
#include "platform/ExecutableFolder.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string executableFolder() {
    // /proc/self/exe links to the executable with every link on the way resolved.
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length <= 0 || length >= ssize_t(sizeof path))
        return {}; // no /proc, or a path too long to be told whole
    std::string folder(path, std::size_t(length));
    std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos)
        return {};
    folder.resize(slash == 0 ? 1 : slash);
    return folder;
}

} // namespace platform
