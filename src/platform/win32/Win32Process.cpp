// Running another program on Windows: CreateProcessA.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8.
//
// LIMITATIONS
//   - A program is found as Windows' CreateProcess finds it (the program's
//     folder, the working folder, the system folders, then the PATH);
//     findOnPath looks on the PATH only, for name and name.exe.
//   - The arguments are quoted for programs that split their command line
//     as the Microsoft C runtime does (ffmpeg does); others may see them
//     differently.
//
// DEPENDENCIES
//   kernel32.
#include "platform/Process.h"
#include "platform/win32/Win32CommandLine.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace platform {
namespace {

bool isFile(const std::string& path) {
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// name, or name.exe when name has no extension of its own.
bool isProgram(const std::string& path) {
    if (isFile(path))
        return true;
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return !hasExtension && isFile(path + ".exe");
}

HANDLE inheritable(const char* path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace

bool findOnPath(const char* name) {
    if (!name || !*name)
        return false;
    if (std::strpbrk(name, "\\/:"))
        return isProgram(name);
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::string folders(path);
    std::size_t start = 0;
    while (start <= folders.size()) {
        std::size_t end = folders.find(';', start);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(start, end - start);
        if (!folder.empty() && isProgram(folder + "\\" + name))
            return true;
        start = end + 1;
    }
    return false;
}

int runProcess(const char* const* argv, const char* logPath) {
    if (!argv || !argv[0])
        return -1;
    HANDLE input = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE log = inheritable(logPath, GENERIC_WRITE, CREATE_ALWAYS);
    int code = -1;
    if (input != INVALID_HANDLE_VALUE && log != INVALID_HANDLE_VALUE) {
        STARTUPINFOA startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input;
        startup.hStdOutput = log;
        startup.hStdError = log;
        PROCESS_INFORMATION process{};
        std::string line = windowsCommandLine(argv);
        if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                           nullptr, &startup, &process)) {
            CloseHandle(process.hThread);
            DWORD exitCode = 0;
            if (WaitForSingleObject(process.hProcess, INFINITE) == WAIT_OBJECT_0 &&
                GetExitCodeProcess(process.hProcess, &exitCode))
                code = static_cast<int>(exitCode);
            CloseHandle(process.hProcess);
        }
    }
    if (input != INVALID_HANDLE_VALUE)
        CloseHandle(input);
    if (log != INVALID_HANDLE_VALUE)
        CloseHandle(log);
    return code;
}

} // namespace platform
