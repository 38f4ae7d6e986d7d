// Where the tests find the repository and a scratch folder of their own.
#pragma once

#include <string>

// The repository root (PALOVIRE_SOURCE_DIR, set by ctest), as an absolute
// path with no '.' in it.
std::string sourceDir();

// A fresh, empty folder for one test; made anew on each call and removed
// when the test program ends.
std::string scratchDir(const std::string& name);

// Writes bytes to a file, creating or replacing it.
void writeFile(const std::string& path, const std::string& bytes);
