// What a program wrote into a temporary file (std::tmpfile) standing in for
// a terminal or a pipe.
#pragma once

#include <cstdio>
#include <string>

// Everything written to file, read from its start; the file is closed.
inline std::string drainTemporaryFile(std::FILE* file) {
    std::rewind(file);
    std::string text;
    char buffer[256];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;)
        text.append(buffer, got);
    std::fclose(file);
    return text;
}
