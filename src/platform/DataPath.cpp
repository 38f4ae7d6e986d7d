#include "platform/DataPath.h"

namespace platform {

std::string nativePath(const char* path) {
    std::string native(path ? path : "");
#ifndef _WIN32
    for (char& c : native)
        if (c == '\\')
            c = '/';
#endif
    return native;
}

std::FILE* openDataFile(const char* path, const char* mode) {
    return std::fopen(nativePath(path).c_str(), mode);
}

} // namespace platform
