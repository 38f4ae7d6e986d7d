/*
 * Off Windows the function has nothing to do and is empty; on Windows this file defines nothing.
 */
#include "platform/LibrarySearch.h"

namespace platform {

#ifndef _WIN32
void loadLibrariesFromSystemOnly() {}
#endif

} // namespace platform
