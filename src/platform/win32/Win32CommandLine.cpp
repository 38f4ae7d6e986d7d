// Joining arguments into a Windows command line.
//
// PLATFORM
//   Windows (the rules of the Microsoft C runtime's argument parser); plain
//   C++, tested under Wine 8.
//
// LIMITATIONS
//   Programs that split their command line by other rules (cmd.exe's own
//   built-in commands) may see the arguments differently.
//
// DEPENDENCIES
//   None.
#include "platform/win32/Win32CommandLine.h"

#include <cstring>

namespace platform {
namespace {

void appendQuoted(std::string& line, const char* argument) {
    if (*argument && !std::strpbrk(argument, " \t\n\v\"")) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char* c = argument;; ++c) {
        if (*c == '\\') {
            ++backslashes;
            continue;
        }
        if (*c == '\0' || *c == '"') {
            // Backslashes before a quote escape each other.
            line.append(backslashes * 2, '\\');
            backslashes = 0;
            if (*c == '\0')
                break;
            line += "\\\"";
            continue;
        }
        line.append(backslashes, '\\'); // elsewhere they are plain characters
        backslashes = 0;
        line += *c;
    }
    line += '"';
}

} // namespace

std::string windowsCommandLine(const char* const* argv) {
    std::string line;
    for (const char* const* argument = argv; *argument; ++argument) {
        if (argument != argv)
            line += ' ';
        appendQuoted(line, *argument);
    }
    return line;
}

} // namespace platform
