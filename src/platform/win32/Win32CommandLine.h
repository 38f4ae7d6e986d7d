// A Windows program gets one command line, not an argument list; this
// joins an argument list into the line that the Microsoft C runtime (and
// CommandLineToArgvW) splits back into the same arguments.
//
// PLATFORM
//   Windows XP and later (the Microsoft C runtime's rules); tested under
//   Wine 8.
//
// LIMITATIONS
//   cmd.exe's own metacharacters (^, &, |) are not escaped: the line is for
//   CreateProcess, not for a shell.
//
// DEPENDENCIES
//   None.
#pragma once

#include <string>

namespace platform {

// argv: null-terminated. Each argument stays as it is when it holds no
// blank or quote and is not empty; otherwise it is quoted, with a quote
// inside written \" and the backslashes before a quote (or before the
// closing quote) doubled.
std::string windowsCommandLine(const char* const* argv);

} // namespace platform
