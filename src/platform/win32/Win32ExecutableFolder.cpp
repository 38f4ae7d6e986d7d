// Where the running executable lies, on Windows: GetModuleFileNameA.
//
// PLATFORM
//   Windows; tested under Wine 8.
//
// LIMITATIONS
//   Paths longer than 32767 characters, or not in the ANSI code page, give
//   an empty answer.
//
// DEPENDENCIES
//   kernel32.
#include "platform/ExecutableFolder.h"

#include <windows.h>

#include <vector>

namespace platform {

std::string executableFolder() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            std::string file(path.data(), length);
            const std::size_t separator = file.find_last_of("\\/");
            return separator == std::string::npos ? std::string() : file.substr(0, separator);
        }
        if (path.size() >= 32768)
            return {};
        path.resize(path.size() * 2); // cut short: try a longer buffer
    }
}

} // namespace platform
