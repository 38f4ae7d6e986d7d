// The DLL search on Windows: SetDefaultDllDirectories, so that LoadLibrary,
// and through it the delay-load helper that binds OPENGL32, GLU32 and WINMM
// at their first call (CMakeLists.txt), search the system folder only.
//
// PLATFORM
//   Windows 8 and later, and Windows 7 with KB2533623; tested under Wine 8.
//   Where the function is missing, the default search stays.
//
// LIMITATIONS
//   The DLLs the program imports at load time (KERNEL32, USER32, GDI32,
//   SHLWAPI, msvcrt) are found before main runs; all are Known DLLs, which
//   Windows always takes from the system folder.
//
// DEPENDENCIES
//   kernel32.
#include "platform/LibrarySearch.h"

#include <windows.h>

namespace platform {

void loadLibrariesFromSystemOnly() {
    // Looked up, so that a Windows without it still starts.
    using SetDirectories = BOOL(WINAPI*)(DWORD);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto set = kernel ? reinterpret_cast<SetDirectories>(reinterpret_cast<void (*)()>(
                            GetProcAddress(kernel, "SetDefaultDllDirectories")))
                      : nullptr;
    if (set)
        set(LOAD_LIBRARY_SEARCH_SYSTEM32);
    // Not even the working folder for what an older Windows searches.
    SetDllDirectoryA("");
}

} // namespace platform
