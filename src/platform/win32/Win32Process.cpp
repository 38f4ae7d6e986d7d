// Running another program on Windows: CreateProcessA, and CreatePipe for a
// program fed through its standard input.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8.
//
// LIMITATIONS
//   - A program is looked for on the PATH only, as name and name.exe, and
//     started by the full path found there: never from the program's folder
//     or the working folder, which CreateProcess with no path would search
//     first (an ffmpeg.exe left beside a downloaded demo).
//   - The arguments are quoted for programs that split their command line
//     as the Microsoft C runtime does (ffmpeg does); others may see them
//     differently.
//   - The handles a program gets are the ones made inheritable for it just
//     before it starts; a second thread starting programs at the same time
//     could hand its own to ours (the demo starts them from one thread).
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

// path, or path.exe when path has no extension of its own, if it is a file;
// else empty.
std::string programFile(const std::string& path) {
    if (isFile(path))
        return path;
    const std::size_t slash = path.find_last_of("\\/");
    const std::size_t dot = path.find_last_of('.');
    const bool hasExtension =
        dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return !hasExtension && isFile(path + ".exe") ? path + ".exe" : std::string();
}

// The program file name stands for: name itself when it names a folder, else
// the first folder of the PATH holding it; empty when there is none.
std::string programOnPath(const char* name) {
    if (!name || !*name)
        return std::string();
    if (std::strpbrk(name, "\\/:"))
        return programFile(name);
    const char* path = std::getenv("PATH");
    if (!path)
        return std::string();
    std::string folders(path);
    std::size_t begin = 0;
    while (begin <= folders.size()) {
        std::size_t end = folders.find(';', begin);
        if (end == std::string::npos)
            end = folders.size();
        std::string folder = folders.substr(begin, end - begin);
        // Only full paths: a relative folder on the PATH (".") would be the
        // working folder again.
        const bool full = folder.size() > 2 && (folder[1] == ':' || folder.rfind("\\\\", 0) == 0);
        std::string file = full ? programFile(folder + "\\" + name) : std::string();
        if (!file.empty())
            return file;
        begin = end + 1;
    }
    return std::string();
}

HANDLE inheritable(const char* path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &security, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts argv with the given standard handles, apart from our console's
// Ctrl-C when apart is set. The process handle, or null.
HANDLE start(const char* const* argv, HANDLE input, HANDLE output, bool apart) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = input;
    startup.hStdOutput = output;
    startup.hStdError = output;
    PROCESS_INFORMATION process{};
    const std::string program = programOnPath(argv[0]);
    if (program.empty())
        return nullptr;
    std::string line = windowsCommandLine(argv);
    const DWORD flags = CREATE_NO_WINDOW | (apart ? CREATE_NEW_PROCESS_GROUP : 0);
    if (!CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                        nullptr, &startup, &process))
        return nullptr;
    CloseHandle(process.hThread);
    return process.hProcess;
}

// Waits for the process and closes its handle; its exit code, or -1.
int waitForExit(HANDLE process) {
    DWORD exitCode = 0;
    int code = -1;
    if (WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 &&
        GetExitCodeProcess(process, &exitCode))
        code = static_cast<int>(exitCode);
    CloseHandle(process);
    return code;
}

void closeIfOpen(HANDLE handle) {
    if (handle != INVALID_HANDLE_VALUE && handle != nullptr)
        CloseHandle(handle);
}

} // namespace

bool findOnPath(const char* name) {
    return !programOnPath(name).empty();
}

int runProcess(const char* const* argv, const char* logPath) {
    if (!argv || !argv[0] || !logPath)
        return -1;
    HANDLE input = inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
    HANDLE log = inheritable(logPath, GENERIC_WRITE, CREATE_ALWAYS);
    int code = -1;
    if (input != INVALID_HANDLE_VALUE && log != INVALID_HANDLE_VALUE) {
        if (HANDLE process = start(argv, input, log, false))
            code = waitForExit(process);
    }
    closeIfOpen(input);
    closeIfOpen(log);
    return code;
}

PipedProcess::PipedProcess(const char* const* argv, const char* logPath) {
    if (!argv || !argv[0] || !logPath)
        return;
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    // A frame of video is about a megabyte: a larger pipe means fewer
    // switches between the writer and the reader.
    if (!CreatePipe(&reading, &writing, &security, 1 << 20))
        return;
    // The program must not hold our writing end, or it would never see its
    // input end.
    SetHandleInformation(writing, HANDLE_FLAG_INHERIT, 0);
    HANDLE log = inheritable(logPath, GENERIC_WRITE, CREATE_ALWAYS);
    HANDLE child = log != INVALID_HANDLE_VALUE ? start(argv, reading, log, true) : nullptr;
    CloseHandle(reading);
    closeIfOpen(log);
    if (!child) {
        CloseHandle(writing);
        return;
    }
    process = reinterpret_cast<std::intptr_t>(child);
    input = reinterpret_cast<std::intptr_t>(writing);
}

PipedProcess::~PipedProcess() {
    closeAndWait();
}

bool PipedProcess::write(const void* data, std::size_t size) {
    if (input == noHandle || broken)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(data);
    HANDLE pipe = reinterpret_cast<HANDLE>(input);
    while (size > 0) {
        const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
        DWORD written = 0;
        // A program that ended or closed its input fails the write
        // (ERROR_BROKEN_PIPE, ERROR_NO_DATA); nothing is raised here.
        if (!WriteFile(pipe, bytes, chunk, &written, nullptr) || written == 0) {
            broken = true;
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

int PipedProcess::closeAndWait() {
    if (closed || process == noHandle)
        return exitCode;
    closed = true;
    CloseHandle(reinterpret_cast<HANDLE>(input));
    input = noHandle;
    exitCode = waitForExit(reinterpret_cast<HANDLE>(process));
    return exitCode;
}

} // namespace platform
