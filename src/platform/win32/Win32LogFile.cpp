// Opening a log on Windows: CreateFileA on the name itself, a reparse point
// (a symbolic link or junction) opened as what it is rather than followed,
// then kept only when it is a plain file on a disk.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8, where a Unix symbolic link
//   is not always shown as a reparse point (see the unit tests' cases).
//
// DEPENDENCIES
//   kernel32, the C runtime's _open_osfhandle and _fdopen (text mode).
#include "platform/LogFile.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>

namespace platform {

namespace {

std::string refusalOf(DWORD error, const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return "it is a folder";
    if (error == ERROR_CANT_ACCESS_FILE || error == ERROR_CANT_RESOLVE_FILENAME)
        return "it is a symbolic link";
    return std::string(); // no folder, no permission, a read-only disk
}

// Whether the handle is a file of its own on a disk: no link, folder or device.
std::string notPlain(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info))
        return "it is not a regular file";
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return "it is a symbolic link";
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return "it is a folder";
    return std::string();
}

} // namespace

OpenedLog openLogFile(const std::string& path) {
    OpenedLog log;
    // Not inheritable (no security attributes), not emptied before the check.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        log.refusal = refusalOf(GetLastError(), path);
        return log;
    }
    log.refusal = notPlain(file);
    if (log.refusal.empty() && !SetEndOfFile(file))
        log.refusal = "it cannot be emptied";
    int fd = log.refusal.empty() ? _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_TEXT) : -1;
    if (fd < 0) {
        CloseHandle(file);
        return log;
    }
    log.file = _fdopen(fd, "w");
    if (!log.file)
        _close(fd);
    return log;
}

} // namespace platform
