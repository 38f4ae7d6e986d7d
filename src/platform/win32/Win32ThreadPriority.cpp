// A thread's priority on Windows.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8.
//
// LIMITATIONS
//   The lowest normal priority, not idle: the thread still runs beside busy
//   threads of the process, only after them.
//
// DEPENDENCIES
//   kernel32.
#include "platform/ThreadPriority.h"

#include <windows.h>

namespace platform {

void lowerThisThreadsPriority() {
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_LOWEST);
}

} // namespace platform
