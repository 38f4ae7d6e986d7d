#include "app/Options.h"

#include <cstring>

namespace {

const char* const usage =
    "Usage: palovire [--windowed] [--stats] [--help]\n"
    "Plays the Palovire demo: 54.5 seconds of pictures and music.\n"
    "Run it from the folder that holds Data/. Escape or closing the window ends it.\n"
    "\n"
    "  --windowed  an 800 x 600 window instead of switching the display to 800 x 600\n"
    "  --stats     on exit, print the loading time and the frame times of each slot\n"
    "  --help      print this help and exit\n";

} // namespace

ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err) {
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--windowed") == 0) {
            options.fullscreen = false;
        } else if (std::strcmp(arg, "--stats") == 0) {
            options.stats = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, out);
            return ParseResult::ExitOk;
        } else {
            std::fprintf(err, "palovire: unknown option '%s'\n", arg);
            std::fputs(usage, err);
            return ParseResult::ExitUsage;
        }
    }
    return ParseResult::Run;
}
