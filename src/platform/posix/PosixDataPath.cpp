// The Data folder's names on a POSIX file system: '/' separates folders.
//
// PLATFORM
//   Linux (Debian 12); the browser page's file system (Emscripten's), whose
//   Data folder is packed into the page; the null port (standard C++ only).
//
// LIMITATIONS
//   A file name holding a '\' cannot be reached: every '\' is taken for the
//   program's own separator.
//
// DEPENDENCIES
//   The C++ library.
#include "platform/DataPath.h"

namespace platform {

std::string nativePath(const char* path) {
    std::string native(path ? path : "");
    for (char& c : native)
        if (c == '\\')
            c = '/';
    return native;
}

const char* dataFolderAdvice() {
    return "run the demo from the folder that holds Data/, through ./run.sh, or installed "
           "(cmake --install)";
}

} // namespace platform
