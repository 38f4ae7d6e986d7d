// Standard streams of a Windows GUI program: whether one is a console, and
// the console the program was started from.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8, which hands a program started
//   from a Unix shell that shell's streams, so nothing needs attaching there.
//
// LIMITATIONS
//   A GUI program does not make its console wait: cmd.exe shows its prompt
//   at once and the program's lines arrive after it (`start /wait` waits).
//
// DEPENDENCIES
//   kernel32, the C runtime's freopen.
#include "platform/Terminal.h"

#include <io.h>
#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

// Whether the handle Windows gave the program for a stream leads somewhere:
// a console, a file or a pipe chosen by whoever started it.
bool connected(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

} // namespace

bool isTerminal(std::FILE* stream) {
    return _isatty(_fileno(stream)) != 0;
}

void useStartingConsole() {
    const bool out = connected(STD_OUTPUT_HANDLE);
    const bool err = connected(STD_ERROR_HANDLE);
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out && std::freopen("CONOUT$", "w", stdout))
        std::setvbuf(stdout, nullptr, _IONBF, 0); // msvcrt has no line buffering
    if (!err && std::freopen("CONOUT$", "w", stderr))
        std::setvbuf(stderr, nullptr, _IONBF, 0);
}

} // namespace platform
