/*
 * Turns argv into an Options value with getopt_long, checking each value as it is read and then
 * the options as a whole. Each option of ours is noted once in a Given list in the order first
 * given, and those not in notOtherSettings are also appended to options.otherSettings as text.
 * Once the loop ends, checkCombination refuses options meant for the other kind of run, then bad
 * time bounds, an empty frame range and a bad --part and --join pairing, in that order, stopping
 * at the first failure. captureFrames, partFrames and rateText serve both these checks and the
 * capture itself.
 */
#include "run/Options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <getopt.h>
#include <iterator>
#include <string>

#if __has_include("PalovireVersion.h") // written by the build
#include "PalovireVersion.h"
#endif

#ifndef PALOVIRE_VERSION
// Used only when the build wrote no header defining the version.
#define PALOVIRE_VERSION "unknown"
#endif

namespace {

// Printed to out for --help and -h, and to err after most usage errors.
const char* const usage =
    "Usage: palovire [--windowed | --fit] [--from SECONDS] [--loop] [--mute] [--gentle]\n"
    "                [--stats] [--gl-check]\n"
    "       palovire --capture DIR [--fps N[/D]] [--from SECONDS] [--to SECONDS] [--size WxH]\n"
    "                [--frames] [--lossless] [--part K/N | --join] [--gentle] [--stats]\n"
    "                [--gl-check]\n"
    "       palovire --help | --version\n"
    "Plays the Palovire demo: 54.5 seconds of pictures and music.\n"
    "It finds its Data/ folder in the working folder, beside the program, or where it\n"
    "was installed.\n"
    "\n"
    "  --windowed      an 800 x 600 window instead of switching the display to 800 x 600\n"
    "  --fit           full screen at the desktop's own resolution, no mode switch: the\n"
    "                  picture at the largest 4:3 size that fits, black around it; drawn\n"
    "                  at that resolution on a graphics card, scaled from 800 x 600 on a\n"
    "                  software OpenGL (faster there)\n"
    "  --from SECONDS  start at that moment, music included (default 0)\n"
    "  --loop          start again from 0 at the end, until Escape or the close box\n"
    "  --mute          play no sound; the pictures still follow the music\n"
    "  --gentle        the gentle version, for the photosensitive: the logo's flips and the\n"
    "                  torus's pulse softened so that no flash passes the guidelines' limits\n"
    "  --stats         on exit, print the loading time and the frame times of each slot\n"
    "  --gl-check      report every OpenGL error on standard error, with the moment and\n"
    "                  slot of the pass it came in; the run then exits 1\n"
    "  --capture DIR   render offline, no window and no sound device, into DIR (created\n"
    "                  if missing): DIR/demo.mp4, H.264 and AAC, made by ffmpeg while the\n"
    "                  frames render (ffmpeg.log stays only when ffmpeg failed); without\n"
    "                  ffmpeg on the PATH, the frames DIR/frame%06d.png (frame i shows\n"
    "                  time i / N) and DIR/audio.wav. Ctrl-C stops it early and keeps\n"
    "                  what was rendered as DIR/demo.interrupted.mp4; an earlier\n"
    "                  DIR/demo.mp4 stays\n"
    "  --fps N[/D]     frames per second of the capture, 1 to 1000 (default 60), or N\n"
    "                  frames every D seconds, as video rates are (30000/1001: 29.97)\n"
    "  --to SECONDS    end of the capture, not included (default the end, 54.5)\n"
    "  --size WxH      the frames' size, even numbers from 16 (default 800x600): the 4:3\n"
    "                  picture drawn at the largest size that fits, centred, black\n"
    "                  around it (1920x1080: 1440 x 1080 between black pillars)\n"
    "  --frames        with the video, also the PNG frames and audio.wav\n"
    "  --lossless      the video lossless for archiving: DIR/demo.mkv, H.264 in RGB at\n"
    "                  CRF 0 and FLAC, the frames' exact pixels, instead of demo.mp4\n"
    "  --part K/N      render only part K of the capture cut into N equal runs of\n"
    "                  frames: DIR/part-K-of-N.mp4, video alone, and its record;\n"
    "                  a part already complete with the same settings is left as it is\n"
    "  --join          join the N parts in DIR, each complete and made with the same\n"
    "                  options as the join's, into DIR/demo.mp4 (demo.mkv with\n"
    "                  --lossless) without re-encoding them, with the sound of the\n"
    "                  whole capture\n"
    "  --version       print the version and exit\n"
    "  --help          print this help and exit\n"
    "\n"
    "Keys while playing:\n"
    "  Space           pause and resume\n"
    "  Left, Right     jump 5 seconds back or forward\n"
    "  Home            start again from 0\n"
    "  Escape          end the demo (so does closing the window)\n";

const char* const program = "palovire: ";
// Each of these three messages takes the program prefix, the bound it names and the text given,
// which is passed as an empty string when getopt found the value missing.
const char* const fpsMessage = "%s--fps needs a whole number from 1 to %d, or a ratio N/D of "
                               "whole numbers within those rates (30000/1001), not '%s'\n";
const char* const partMessage =
    "%s--part needs K/N, part K of N with 1 <= K <= N <= %d, not '%s'\n";
const char* const sizeMessage =
    "%s--size needs WIDTHxHEIGHT, even whole numbers from %d to %d, not '%s'\n";

// Accepts a whole or decimal number with nothing after it; an empty text, trailing characters, an
// out-of-range value (errno set by strtod), an infinity or a NaN are refused and leave value
// untouched. A sign is accepted here, so a negative --from is caught later by checkCombination.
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

// One whole number from 1 up to most, nothing before or after it.
bool parseWhole(const char* text, const char* end, long most, long& value) {
    if (text == end || *text < '0' || *text > '9') // no sign, no space
        return false;
    char* stop = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &stop, 10);
    // stop must land exactly on end, so for "30000/1001" the first call reads up to the slash and
    // the second up to the terminator; zero, values above most and overflow are refused.
    if (stop != end || errno != 0 || parsed < 1 || parsed > most)
        return false;
    value = parsed;
    return true;
}

// "N" or "N/D": N frames every D seconds, at least 1 and at most
// maxCaptureFps a second.
bool parseFps(const char* text, FixedRate& value) {
    if (!text)
        return false;
    const char* end = text + std::strlen(text);
    const char* slash = std::strchr(text, '/');
    long rate = 0, per = 1;
    if (!parseWhole(text, slash ? slash : end, maxRatePart, rate) ||
        (slash && !parseWhole(slash + 1, end, maxRatePart, per)))
        return false;
    // At least one frame a second and at most maxCaptureFps: 30000/1001 passes as 1001 <= 30000 <=
    // 1001000, while 1/2 fails. per is at most maxRatePart, so per * maxCaptureFps is at most 1e9,
    // within a long.
    if (rate < per || rate > per * maxCaptureFps)
        return false;
    value = FixedRate{static_cast<int>(rate), static_cast<int>(per)};
    return true;
}

// "K/N": part K of N, 1 <= K <= N <= maxCaptureParts.
bool parsePart(const char* text, int& part, int& parts) {
    if (!text)
        return false;
    const char* end = text + std::strlen(text);
    const char* slash = std::strchr(text, '/');
    long k = 0, n = 0;
    // A text without a slash, either number out of range, or K above N, as in 3/2, is refused.
    if (!slash || !parseWhole(text, slash, maxCaptureParts, k) ||
        !parseWhole(slash + 1, end, maxCaptureParts, n) || k > n)
        return false;
    part = static_cast<int>(k);
    parts = static_cast<int>(n);
    return true;
}

// "WxH": two whole numbers, each even and within the bounds; the GL's own
// limit is looked at once it has started.
bool parseSize(const char* text, int& width, int& height) {
    if (!text)
        return false;
    int sides[2] = {};
    const char* at = text;
    for (int i = 0; i < 2; ++i) {
        if (*at < '0' || *at > '9') // no sign, no space
            return false;
        char* end = nullptr;
        errno = 0;
        const long side = std::strtol(at, &end, 10);
        // Each side must be even and within minFrameSide to maxFrameSide, so 801 or 8 fails here.
        if (errno != 0 || side < minFrameSide || side > maxFrameSide || side % 2 != 0)
            return false;
        sides[i] = static_cast<int>(side);
        at = end;
        // After the width the next character must be 'x'; for "1920x1080" at then moves past it to
        // the 1 of 1080.
        if (i == 0 && *at++ != 'x')
            return false;
    }
    // Text after the height, as in "1920x1080x", makes the whole size invalid.
    if (*at != '\0')
        return false;
    width = sides[0];
    height = sides[1];
    return true;
}

// Declared ahead because longOptions, which it searches, is defined below addOtherSetting.
const char* optionName(int id);

// "--name" or "--name value", after a space when settings holds some already.
void addOtherSetting(std::string& settings, int id, const char* value) {
    // The value is appended as given, unquoted; an option given twice appears twice, since only
    // Given drops repeats.
    if (!settings.empty())
        settings += ' ';
    settings += std::string("--") + optionName(id);
    if (value)
        settings += std::string(" ") + value;
}

ParseResult usageError(std::FILE* err) {
    std::fputs(usage, err);
    return ParseResult::ExitUsage;
}

// Ids start at 256 so none can equal a character getopt_long returns itself (':', '?', 'h');
// parseOptions tells ours apart with id >= OptWindowed.
enum OptionId {
    OptWindowed = 256,
    OptFit,
    OptFrom,
    OptLoop,
    OptMute,
    OptStats,
    OptGlCheck,
    OptCapture,
    OptFps,
    OptTo,
    OptFrames,
    OptSize,
    OptLossless,
    OptPart,
    OptJoin,
    OptGentle,
    OptVersion,
    OptHelp,
};

// The all-null last entry ends both getopt_long's search and optionName's.
const option longOptions[] = {
    {"windowed", no_argument, nullptr, OptWindowed},
    {"fit", no_argument, nullptr, OptFit},
    {"from", required_argument, nullptr, OptFrom},
    {"loop", no_argument, nullptr, OptLoop},
    {"mute", no_argument, nullptr, OptMute},
    {"stats", no_argument, nullptr, OptStats},
    {"gl-check", no_argument, nullptr, OptGlCheck},
    {"capture", required_argument, nullptr, OptCapture},
    {"fps", required_argument, nullptr, OptFps},
    {"to", required_argument, nullptr, OptTo},
    {"frames", no_argument, nullptr, OptFrames},
    {"size", required_argument, nullptr, OptSize},
    {"lossless", no_argument, nullptr, OptLossless},
    {"part", required_argument, nullptr, OptPart},
    {"join", no_argument, nullptr, OptJoin},
    {"gentle", no_argument, nullptr, OptGentle},
    {"version", no_argument, nullptr, OptVersion},
    {"help", no_argument, nullptr, OptHelp},
    {nullptr, 0, nullptr, 0},
};

// The name of the long option with that id, for messages.
const char* optionName(int id) {
    for (const option* o = longOptions; o->name; ++o)
        if (o->val == id)
            return o->name;
    return "?";
}

// Which kind of run an option belongs to. An option of one kind given with
// the other is refused, naming what was given, rather than left unused.
enum class Use {
    Playing,   // a window and a sound device
    Capturing, // an offline render into a folder
    Both,
};

struct OptionUse {
    int id;
    Use use;
};

// clang-format off
const OptionUse optionUses[] = {
    {OptWindowed, Use::Playing},
    {OptFit, Use::Playing},
    {OptLoop, Use::Playing},
    {OptMute, Use::Playing},
    {OptCapture, Use::Capturing},
    {OptFps, Use::Capturing},
    {OptTo, Use::Capturing},
    {OptFrames, Use::Capturing},
    {OptSize, Use::Capturing},
    {OptLossless, Use::Capturing},
    {OptPart, Use::Capturing},
    {OptJoin, Use::Capturing},
    {OptFrom, Use::Both},
    {OptStats, Use::Both},
    {OptGlCheck, Use::Both},
    {OptVersion, Use::Both},
    {OptHelp, Use::Both},
};
// clang-format on

// The options that a part's record leaves out: they change neither a
// frame nor the sound (where or how the capture runs, what it reports),
// or the record names them by their values. Any other option is written
// into the record as given.
const int notOtherSettings[] = {
    OptCapture, OptPart, OptJoin, OptStats,    OptGlCheck,  OptFrames, OptVersion, OptHelp, OptFps,
    OptSize,    OptFrom, OptTo,   OptLossless, OptWindowed, OptFit,    OptLoop,    OptMute,
};

// Of the option ids, only OptGentle is absent from notOtherSettings, so --gentle is the only
// option of ours that reaches otherSettings.
bool isOtherSetting(int id) {
    for (int known : notOtherSettings)
        if (known == id)
            return false;
    return true;
}

// An option missing from the table goes with either kind of run.
Use useOf(int id) {
    // OptGentle has no entry, so it is accepted both with --capture and in live play.
    for (const OptionUse& entry : optionUses)
        if (entry.id == id)
            return entry.use;
    return Use::Both;
}

// std::size counts the terminating entry too, so Given has one slot more than there are option ids
// and add never drops an id.
constexpr int optionCount = static_cast<int>(std::size(longOptions));

// The options given, in the order first given, each once.
struct Given {
    int ids[optionCount] = {};
    int count = 0;

    // Repeats are ignored, so --fps given twice is named once in a message, while Options keeps
    // the later value.
    void add(int id) {
        for (int i = 0; i < count; ++i)
            if (ids[i] == id)
                return;
        if (count < optionCount)
            ids[count++] = id;
    }
};

// "--a", "--a and --b", "--a, --b and --c": the given options of that use;
// the number of them in count.
std::string namesOf(const Given& given, Use use, int& count) {
    std::string names;
    count = 0;
    int total = 0;
    // The first pass counts the names so the second knows which gap takes " and ": with --loop,
    // --mute and --fit in that order total is 3, and the gaps before the second and third names
    // get ", " and " and ".
    for (int i = 0; i < given.count; ++i)
        if (given.ids[i] != OptCapture && useOf(given.ids[i]) == use)
            ++total;
    for (int i = 0; i < given.count; ++i) {
        if (given.ids[i] == OptCapture || useOf(given.ids[i]) != use)
            continue;
        if (count > 0)
            names += count + 1 == total ? " and " : ", ";
        names += std::string("--") + optionName(given.ids[i]);
        ++count;
    }
    return names;
}

// Runs after every option is read, so the outcome does not depend on the order the options were
// given; it stops at the first failed check.
ParseResult checkCombination(const Options& options, const Given& given, double end,
                             std::FILE* err) {
    const bool capture = options.captureDir != nullptr;
    int count = 0;
    // In capture mode the live-only options are the mismatch, otherwise the capture-only ones;
    // only the ids recorded in Given are looked at.
    const std::string mismatched = namesOf(given, capture ? Use::Playing : Use::Capturing, count);
    if (count > 0) {
        if (capture)
            std::fprintf(err, "%s%s %s for playing, not for --capture\n", program,
                         mismatched.c_str(), count == 1 ? "is" : "are");
        else
            std::fprintf(err, "%s%s %s with --capture\n", program, mismatched.c_str(),
                         count == 1 ? "goes" : "go");
        return usageError(err);
    }
    // fullscreen is false only after --windowed, so this catches the two given together.
    if (options.fit && !options.fullscreen) {
        std::fprintf(err, "%s--fit and --windowed do not go together\n", program);
        return usageError(err);
    }
    if (!capture) {
        // Live play checks only from against the timeline end; --to cannot reach here in a live
        // run because it was refused above as capture-only.
        if (!(options.from >= 0 && options.from < end)) {
            std::fprintf(err, "%s--from needs 0 <= SECONDS < %g (got %g)\n", program, end,
                         options.from);
            return usageError(err);
        }
        return ParseResult::Run;
    }
    if (!(options.from >= 0 && options.from < options.to && options.to <= end)) {
        std::fprintf(err, "%sthe capture needs 0 <= --from < --to <= %g (got %g to %g)\n", program,
                     end, options.from, options.to);
        return usageError(err);
    }
    // Built only once from and to are known to be in order. An empty range means the rate puts no
    // frame between them: at --fps 1 frame i shows second i, and none lies from 0.2 up to 0.8.
    FrameRange range = captureFrames(options);
    if (range.end <= range.first) {
        std::fprintf(err, "%sno frame at %s fps falls from %g up to %g\n", program,
                     rateText(options.fps).c_str(), options.from, options.to);
        return usageError(err);
    }
    // These two are reported without the usage text, like the --part errors in parseOptions.
    if (options.join && options.parts > 0) {
        std::fprintf(err,
                     "%s--part and --join do not go together: make the parts, then join them\n",
                     program);
        return ParseResult::ExitUsage;
    }
    // Each part needs at least one frame: with 3 frames, --part 1/4 would get none, so 4 parts are
    // refused.
    if (options.parts > range.end - range.first) {
        std::fprintf(err, "%s--part %d/%d: the capture has only %ld frames to share out\n", program,
                     options.part, options.parts, range.end - range.first);
        return ParseResult::ExitUsage;
    }
    return ParseResult::Run;
}

} // namespace

FrameRange captureFrames(const Options& options) {
    // Decimal seconds times the rate land a hair above whole frames (0.1 * 30).
    const double slack = 1e-6;
    FrameRange range;
    // Subtracting slack before ceil lets a frame count within 1e-6 above a whole number count as
    // that number: 3.0000004 gives 3, not 4, so first takes in a frame falling exactly at from and
    // end leaves out one falling exactly at to.
    range.first = static_cast<long>(std::ceil(options.fps.framesAt(options.from) - slack));
    range.end = static_cast<long>(std::ceil(options.fps.framesAt(options.to) - slack));
    return range;
}

FrameRange partFrames(FrameRange range, int part, int parts) {
    const long count = range.end - range.first;
    // Multiplying before dividing keeps the parts back to back and makes the last end exactly at
    // range.end: 10 frames in 3 parts give offsets 0 to 3, 3 to 6 and 6 to 10.
    return {range.first + count * (part - 1) / parts, range.first + count * part / parts};
}

std::string rateText(FixedRate rate) {
    std::string text = std::to_string(rate.rate);
    if (rate.per != 1)
        text += "/" + std::to_string(rate.per);
    return text;
}

// Returns the macro's text, set by the generated header when it exists, "unknown" otherwise.
const char* programVersion() {
    return PALOVIRE_VERSION;
}

ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err) {
    // On entry options.to holds the latest moment allowed, so it is read before --to can overwrite
    // it; the final checks compare against this value.
    const double end = options.to;
    Given given;
    opterr = 0; // the messages below say it in the program's words
    optind = 0; // start afresh, also when called more than once
    int id;
    // The leading ':' in ":h" makes getopt_long return ':' rather than '?' for a missing value,
    // and 'h' accepts -h as --help.
    while ((id = getopt_long(argc, argv, ":h", longOptions, nullptr)) != -1) {
        const char* value = optarg;
        if (id >= OptWindowed) // one of ours, not an error
            given.add(id);
        // Recorded before the value is checked; a bad value returns below, so the text is then
        // never used.
        if (id >= OptWindowed && isOtherSetting(id))
            addOtherSetting(options.otherSettings, id, value);
        switch (id) {
        case OptWindowed:
            options.fullscreen = false;
            break;
        case OptFit:
            options.fit = true;
            break;
        case OptLoop:
            options.loop = true;
            break;
        case OptMute:
            options.mute = true;
            break;
        case OptStats:
            options.stats = true;
            break;
        case OptGlCheck:
            options.glCheck = true;
            break;
        case OptFrames:
            options.frames = true;
            break;
        case OptLossless:
            options.lossless = true;
            break;
        case OptJoin:
            options.join = true;
            break;
        case OptPart:
            // A bad --part prints its message alone, without the usage text that the other bad
            // values add.
            if (!parsePart(value, options.part, options.parts)) {
                std::fprintf(err, partMessage, program, maxCaptureParts, value);
                return ParseResult::ExitUsage;
            }
            break;
        case OptGentle:
            options.gentle = true;
            break;
        case OptSize:
            if (!parseSize(value, options.frameWidth, options.frameHeight)) {
                std::fprintf(err, sizeMessage, program, minFrameSide, maxFrameSide, value);
                return usageError(err);
            }
            break;
        case 'h':
        case OptHelp:
            std::fputs(usage, out);
            return ParseResult::ExitOk;
        case OptVersion:
            std::fprintf(out, "palovire %s\n", programVersion());
            return ParseResult::ExitOk;
        case OptCapture:
            // value is never null here because --capture requires an argument; an empty one, as in
            // --capture="", is refused.
            if (!*value) {
                std::fprintf(err, "%s--capture needs a folder\n", program);
                return usageError(err);
            }
            options.captureDir = value;
            break;
        case OptFps:
            if (!parseFps(value, options.fps)) {
                std::fprintf(err, fpsMessage, program, maxCaptureFps, value);
                return usageError(err);
            }
            break;
        case OptFrom:
        case OptTo:
            // --from and --to share one parser; id picks which field receives the value.
            if (!parseSeconds(value, id == OptFrom ? options.from : options.to)) {
                std::fprintf(err, "%s--%s needs a number of seconds, not '%s'\n", program,
                             optionName(id), value);
                return usageError(err);
            }
            break;
        case ':': // a known option without its value
            // For a long option, optopt holds the val of the one whose value is missing, so it
            // compares with our ids.
            if (optopt == OptCapture)
                std::fprintf(err, "%s--capture needs a folder\n", program);
            else if (optopt == OptPart) {
                std::fprintf(err, partMessage, program, maxCaptureParts, "");
                return ParseResult::ExitUsage;
            } else if (optopt == OptSize)
                std::fprintf(err, sizeMessage, program, minFrameSide, maxFrameSide, "");
            else if (optopt == OptFps)
                std::fprintf(err, fpsMessage, program, maxCaptureFps, "");
            else
                std::fprintf(err, "%s--%s needs a number of seconds, not ''\n", program,
                             optionName(optopt));
            return usageError(err);
        default: // '?': not an option of ours, or an ambiguous abbreviation
            std::fprintf(err, "%sunknown option '%s'\n", program, argv[optind - 1]);
            return usageError(err);
        }
    }
    // Arguments that are not options, such as a stray word, are left from optind on and refused.
    if (optind < argc) {
        std::fprintf(err, "%sunknown option '%s'\n", program, argv[optind]);
        return usageError(err);
    }
    return checkCombination(options, given, end, err);
}
