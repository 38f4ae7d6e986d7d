// The Data folder's names on Windows: the program's own "Data\name" is
// already native.
//
// PLATFORM
//   Windows XP and later; tested under Wine 8.
//
// LIMITATIONS
//   None known: both separators are accepted by the C runtime's fopen.
//
// DEPENDENCIES
//   The C++ library.
#include "platform/DataPath.h"

namespace platform {

std::string nativePath(const char* path) {
    return std::string(path ? path : "");
}

// The zip unpacks palovire.exe beside its Data folder.
const char* dataFolderAdvice() {
    return "keep palovire.exe beside its Data folder, as the zip unpacks them";
}

} // namespace platform
