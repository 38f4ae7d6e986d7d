/*
 * Reads the command line into Options, left to right, and stops at the first bad argument: it
 * prints a reason, then the usage text, to err and returns ExitUsage. The capture checks run after
 * every argument is read. captureFrames turns the capture's seconds into the frame indices it
 * writes, and parseOptions uses it to refuse a range that holds no frame.
 */
#include "app/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

const char* const usage =
    "Usage: palovire [--windowed] [--stats] [--help]\n"
    "       palovire --capture DIR [--fps N] [--from SECONDS] [--to SECONDS] [--stats]\n"
    "Plays the Palovire demo: 54.5 seconds of pictures and music.\n"
    "Run it from the folder that holds Data/. Escape or closing the window ends it.\n"
    "\n"
    "  --windowed      an 800 x 600 window instead of switching the display to 800 x 600\n"
    "  --stats         on exit, print the loading time and the frame times of each slot\n"
    "  --capture DIR   render offline, no window and no sound device: DIR/frame%06d.png\n"
    "                  (frame i shows time i / N), DIR/audio.wav, and DIR/demo.mp4 when\n"
    "                  ffmpeg is on the PATH; DIR is created if missing\n"
    "  --fps N         frames per second of the capture, 1 to 1000 (default 60)\n"
    "  --from SECONDS  first moment captured (default 0)\n"
    "  --to SECONDS    end of the capture, not included (default the end, 54.5)\n"
    "  --help          print this help and exit\n";

const char* const program = "palovire: ";

// The whole text must be a finite number. Trailing characters, overflow (errno) and inf are
// refused, and on failure value keeps what it held.
bool parseSeconds(const char* text, double& value) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    double parsed = std::strtod(text, &end);
    if (*end != '\0' || errno != 0 || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

// Base 10 only, 1 to maxCaptureFps. "60x" and "0" are both refused.
bool parseFps(const char* text, int& value) {
    if (!text || !*text)
        return false;
    char* end = nullptr;
    errno = 0;
    long parsed = std::strtol(text, &end, 10);
    if (*end != '\0' || errno != 0 || parsed < 1 || parsed > maxCaptureFps)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

ParseResult usageError(std::FILE* err) {
    std::fputs(usage, err);
    return ParseResult::ExitUsage;
}

} // namespace

FrameRange captureFrames(const Options& options) {
    // Decimal seconds times the rate land a hair above whole frames (0.1 * 30).
    const double slack = 1e-6;
    FrameRange range;
    range.first = static_cast<long>(std::ceil(options.from * options.fps - slack));
    range.end = static_cast<long>(std::ceil(options.to * options.fps - slack));
    return range;
}

ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err) {
    bool rangeGiven = false;
    // Saved before the loop, so --to is bounded by the value the caller put in options, not by
    // whatever the user passes.
    const double end = options.to;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // A value-taking option uses the next argument, whatever it is, and ++i then skips it. A
        // repeated option simply overwrites the earlier value.
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        if (std::strcmp(arg, "--windowed") == 0) {
            options.fullscreen = false;
        } else if (std::strcmp(arg, "--stats") == 0) {
            options.stats = true;
        } else if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, out);
            return ParseResult::ExitOk;
        } else if (std::strcmp(arg, "--capture") == 0) {
            if (!value || !*value) {
                std::fprintf(err, "%s--capture needs a folder\n", program);
                return usageError(err);
            }
            options.captureDir = value;
            ++i;
        } else if (std::strcmp(arg, "--fps") == 0) {
            if (!parseFps(value, options.fps)) {
                std::fprintf(err, "%s--fps needs a whole number from 1 to %d, not '%s'\n", program,
                             maxCaptureFps, value ? value : "");
                return usageError(err);
            }
            // Flags the range options so they can be refused when --capture is absent.
            rangeGiven = true;
            ++i;
        } else if (std::strcmp(arg, "--from") == 0 || std::strcmp(arg, "--to") == 0) {
            // After the exact match above, the third character is enough to tell --from from --to.
            double& seconds = arg[2] == 'f' ? options.from : options.to;
            if (!parseSeconds(value, seconds)) {
                std::fprintf(err, "%s%s needs a number of seconds, not '%s'\n", program, arg,
                             value ? value : "");
                return usageError(err);
            }
            rangeGiven = true;
            ++i;
        } else {
            std::fprintf(err, "%sunknown option '%s'\n", program, arg);
            return usageError(err);
        }
    }
    if (rangeGiven && !options.captureDir) {
        std::fprintf(err, "%s--fps, --from and --to go with --capture\n", program);
        return usageError(err);
    }
    // For example, --from 10 --to 5 is refused, as is any --to past the saved end.
    if (options.captureDir &&
        !(options.from >= 0 && options.from < options.to && options.to <= end)) {
        std::fprintf(err, "%sthe capture needs 0 <= --from < --to <= %g (got %g to %g)\n", program,
                     end, options.from, options.to);
        return usageError(err);
    }
    // For example, --fps 1 --from 0.2 --to 0.5 gives first 1 and end 1, an empty range, so it is
    // refused.
    if (options.captureDir) {
        FrameRange range = captureFrames(options);
        if (range.end <= range.first) {
            std::fprintf(err, "%sno frame at %d fps falls from %g up to %g\n", program, options.fps,
                         options.from, options.to);
            return usageError(err);
        }
    }
    return ParseResult::Run;
}
