// Where libraries come from on POSIX: nothing to narrow. The dynamic linker
// never looks in the program's folder or the working folder for a program
// built without an rpath naming them.
//
// PLATFORM
//   Linux (Debian 12); the browser page, which loads no library by name;
//   the null port.
//
// LIMITATIONS
//   LD_LIBRARY_PATH and LD_PRELOAD are the user's own choice and are obeyed.
//
// DEPENDENCIES
//   None.
#include "platform/LibrarySearch.h"

namespace platform {

void loadLibrariesFromSystemOnly() {}

} // namespace platform
