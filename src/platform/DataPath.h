// The program names its files as "Data\name", relative to the working
// directory. These helpers turn such a name into one the operating system
// accepts; message boxes keep showing the name as the program wrote it.
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// The path with '\' turned into '/' off Windows; unchanged on Windows.
std::string nativePath(const char* path);

// fopen on the native form of path.
std::FILE* openDataFile(const char* path, const char* mode);

} // namespace platform
