// The DLL search on Windows, and the system DLLs the program imports with
// delayed loading (cmake/windows-delay-load.cmake): SetDefaultDllDirectories,
// so that LoadLibrary searches the system folder only; then OPENGL32, GLU32
// and WINMM loaded from there and every one of their imports bound at once,
// as the loader binds plain imports before main. Linked into the program
// only, whose link carries the import descriptors named below.
//
// PLATFORM
//   Windows 8 and later, and Windows 7 with KB2533623; tested under Wine 8.
//   Where SetDefaultDllDirectories is missing, the default search stays
//   (without the working folder).
//
// LIMITATIONS
//   - The DLLs imported plainly (KERNEL32, USER32, GDI32, SHLWAPI, msvcrt)
//     are found before main runs; all are Known DLLs, which Windows always
//     takes from the system folder.
//   - The imports are bound here, not at each function's first call:
//     binutils 2.40's delay thunks on x86-64 do not keep the floating-point
//     arguments (xmm0-3) of the call that binds, and a first gluOrtho2D drew
//     the first picture without its bars. mingw-w64's
//     __HrLoadAllImportsForDll finds nothing either, as GNU ld leaves the
//     delay-import directory of the header empty.
//
// DEPENDENCIES
//   kernel32; mingw-w64's delay-load helper (__delayLoadHelper2).
#include "platform/LibrarySearch.h"

#include <windows.h>

#include <delayimp.h>

extern "C" {
// Made by dlltool (cmake/windows-delay-load.cmake), one per DLL.
extern const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libopengl32_delayed_a;
extern const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libglu32_delayed_a;
extern const ImgDelayDescr __DELAY_IMPORT_DESCRIPTOR_libwinmm_delayed_a;
extern IMAGE_DOS_HEADER __ImageBase;
// mingw-w64's helper, which the thunks call; its header does not declare it.
FARPROC WINAPI __delayLoadHelper2(PCImgDelayDescr imports, FARPROC* slot);
}

namespace platform {

namespace {

void searchSystemFolderOnly() {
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

// Every entry of the descriptor's address table, bound by the helper (which
// loads the DLL at the first); the table ends with a null entry.
void bindAll(const ImgDelayDescr& imports) {
    auto* base = reinterpret_cast<char*>(&__ImageBase);
    auto* slot = reinterpret_cast<FARPROC*>(base + imports.rvaIAT);
    for (; *slot; ++slot)
        __delayLoadHelper2(&imports, slot);
}

} // namespace

void loadLibrariesFromSystemOnly() {
    searchSystemFolderOnly();
    bindAll(__DELAY_IMPORT_DESCRIPTOR_libopengl32_delayed_a);
    bindAll(__DELAY_IMPORT_DESCRIPTOR_libglu32_delayed_a);
    bindAll(__DELAY_IMPORT_DESCRIPTOR_libwinmm_delayed_a);
}

} // namespace platform
