// Where the program's own libraries come from. A downloaded demo is often
// unpacked into a folder that holds other people's files (Downloads), and
// is started from any working folder: neither may hand it a library of the
// same name as a system one.
#pragma once

namespace platform {

// Call first thing, before any library is loaded by name. On Windows, every
// DLL the program loads from here on (LoadLibrary, and the system DLLs it
// imports with delayed loading: OPENGL32, GLU32, WINMM) comes from the
// system folder only, never from the program's folder, the working folder
// or the PATH. Elsewhere nothing to do: the dynamic linker never looks in
// those folders for a program built without an rpath naming them.
void loadLibrariesFromSystemOnly();

} // namespace platform
