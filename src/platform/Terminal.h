// Whether a stream is a terminal a person watches, or a file or pipe; and
// making the standard streams reach the console the program was started from.
#pragma once

#include <cstdio>

namespace platform {

bool isTerminal(std::FILE* stream);

// Call first thing. Where the platform starts a windowed program without
// standard streams (a Windows GUI program started from a console), points
// standard output and error that were not redirected at the console of the
// program that started it, so usage, --stats and capture's lines reach the
// person who typed the command. Streams already going somewhere are left
// alone; with no such console, nothing changes. Does nothing elsewhere.
void useStartingConsole();

} // namespace platform
