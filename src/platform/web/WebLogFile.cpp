// Opening a log in the browser: the page's files live in Emscripten's
// in-memory file system, which answers the same POSIX calls (open with
// O_NOFOLLOW, fstat, ftruncate) as Linux, so the POSIX implementation is
// compiled here as it is.
//
// PLATFORM
//   Emscripten (MEMFS); tested through the browser build's own tests only.
//
// DEPENDENCIES
//   Emscripten's C library.
#include "platform/posix/PosixLogFile.cpp"
