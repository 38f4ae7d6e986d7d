// Requests to end the program on Windows: the console's Ctrl-C, Ctrl-Break,
// its closing, the user logging off or the machine shutting down.
//
// PLATFORM
//   Windows XP and later, for a program started from a console (a GUI
//   program that attached to one); tested under Wine 8 only as far as
//   building and starting: Wine does not turn a Unix SIGINT into Ctrl-C for
//   a GUI program.
//
// LIMITATIONS
//   - Closing the console, logging off and shutting down end the process
//     once the handler returns; it gives the main loop up to 4 s to leave
//     and restore the display first.
//   - A second request returns to Windows' default handling, which ends the
//     process at once.
//
// DEPENDENCIES
//   kernel32 (SetConsoleCtrlHandler), user32 (PostThreadMessageA).
#include "platform/Termination.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

constexpr DWORD closingWaitMs = 4000;

std::atomic<bool> requested{false};
std::atomic<bool> modalWait{false};
DWORD mainThread = 0;

// Runs on a thread of its own. A box that is up ends: its modal loop leaves
// on WM_QUIT and queues it again for the main loop. Otherwise an empty
// message wakes the main thread, whose next peek reports the request.
BOOL WINAPI onConsoleControl(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        break;
    default:
        return FALSE;
    }
    if (requested.exchange(true))
        return FALSE;
    PostThreadMessageA(mainThread, modalWait.load() ? WM_QUIT : WM_NULL, 0, 0);
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        Sleep(closingWaitMs);
    return TRUE;
}

} // namespace

void watchTerminationRequests() {
    mainThread = GetCurrentThreadId();
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

bool terminationRequested() {
    return requested.load();
}

void beginModalWait() {
    modalWait.store(true);
}

void endModalWait() {
    modalWait.store(false);
}

} // namespace platform
