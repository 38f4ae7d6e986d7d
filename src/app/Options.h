// The command line. With no arguments the demo does exactly what it always
// did; options only add.
#pragma once

#include <cstdio>

struct Options {
    bool fullscreen = true;
    bool stats = false;
};

enum class ParseResult {
    Run,       // go on with the options
    ExitOk,    // --help was answered
    ExitUsage, // a bad command line was reported
};

ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err);
