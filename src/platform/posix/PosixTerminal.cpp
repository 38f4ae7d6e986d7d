// Standard streams on POSIX: a program inherits them whatever it is.
//
// PLATFORM
//   Linux (Debian 12); the browser page (Emscripten's C library, where no
//   stream is a terminal).
//
// LIMITATIONS
//   None known.
//
// DEPENDENCIES
//   The C library (unistd.h).
#include "platform/Terminal.h"

#include <unistd.h>

namespace platform {

bool isTerminal(std::FILE* stream) {
    return isatty(fileno(stream)) != 0;
}

void useStartingConsole() {}

} // namespace platform
