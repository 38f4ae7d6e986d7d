// Where the running program's executable lies, so that files shipped beside
// it, or installed relative to it, can be found whatever the working folder.
//
// Linux: /proc/self/exe, links resolved (posix/PosixExecutableFolder.cpp).
// Windows: GetModuleFileNameA (win32/Win32ExecutableFolder.cpp).
// Browser and the null port: no folder of its own: empty (null/NullSystem.cpp).
#pragma once

#include <string>

namespace platform {

// The absolute folder that holds the running executable, without a trailing
// separator; empty when the system cannot tell. Safe from any thread.
std::string executableFolder();

} // namespace platform
