// flashcheck: measures the flashes of a video against the photosensitivity
// guidelines (WCAG 2.3.1, ITU-R BT.1702) and says where and when a viewer
// would see too many. Exit status: 0 pass (extended flashing is a
// warning), 1 a failure, 2 bad input or usage.
#include "flash/FlashAnalyser.h"
#include "flash/FlashReport.h"
#include "flash/FrameSource.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed to stderr after each usage error and to stdout by --help.
const char* usage =
    "usage: flashcheck [options] VIDEO\n"
    "Counts general and red flashes (WCAG 2.3.1, ITU-R BT.1702) in every part of the\n"
    "picture the size of a 10-degree field of view (341 x 256 of a 1024 x 768 screen\n"
    "seen from a desk, scaled to the frame), placed every few pixels; prints per second\n"
    "the worst field, its place and its count, and the times of failures.\n"
    "VIDEO: a video file (read through ffmpeg) or a folder of PNG frames.\n"
    "  --whole-frame   the whole frame is the one field (as IRIS measures)\n"
    "  --distance D    viewing distance as a multiple of the desk's (default 1):\n"
    "                  2 makes the field twice as wide\n"
    "  --field WxH     the field's size in pixels instead\n"
    "  --step N        pixels between fields (default 1/64 of the field's width)\n"
    "  --floor L       a pixel is part of a frame's change when its relative luminance\n"
    "                  moves by more than L (red: 320 x L); default 0.02 in fields, above\n"
    "                  a video encoder's noise; 0 with --whole-frame: any change, as IRIS\n"
    "  --start S       the first frame's time in the table (of a capture from S s)\n"
    "  --fps N         frames a second of a PNG folder (default 60)\n"
    "  --csv FILE      per frame, the worst field's figures\n"
    "  --help          this text\n"
    "Exit status: 0 pass (extended flashing, 2 to 3 flashes a second for 4 of 5\n"
    "seconds, is a warning), 1 more than 3 flashes in a second in a field, 2 bad input.\n";

struct Options {
    std::string video, csv;
    bool wholeFrame = false;
    double distance = 1.0, start = 0.0;
    int fieldWidth = 0, fieldHeight = 0, step = 0, fps = 60;
    // Negative means not given: main then picks 0.02 in fields or 0 with --whole-frame.
    float floor = -1.0f; // the mode's own
};

// Returns 2 so that parse's caller can pass it on as the exit status.
int badUsage(const std::string& why) {
    std::fprintf(stderr, "flashcheck: %s\n%s", why.c_str(), usage);
    return 2;
}

// True only when all of text is a number within [low, high]: "5x" or "" fail because end must
// reach the terminating zero; the value strtod read is stored even when the check fails.
bool parseNumber(const char* text, double& value, double low, double high) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value >= low && value <= high;
}

// 0 when the options are good, else the exit status.
int parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Computed before any option takes its value, so an option last on the line is refused
        // rather than reading past argv.
        bool hasValue = i + 1 < argc;
        double v = 0;
        if (a == "--help") {
            std::fputs(usage, stdout);
            std::exit(0);
        } else if (a == "--whole-frame") {
            o.wholeFrame = true;
        } else if (a == "--distance" || a == "--step" || a == "--floor" || a == "--fps" ||
                   a == "--start") {
            if (!hasValue)
                return badUsage(a + " needs a value");
            const char* text = argv[++i];
            bool ok = a == "--distance" ? parseNumber(text, o.distance, 0.01, 100)
                      : a == "--start"  ? parseNumber(text, o.start, 0, 1e6)
                      : a == "--floor"  ? parseNumber(text, v, 0, 1)
                                        : parseNumber(text, v, 1, 100000) && v == int(v);
            if (!ok)
                return badUsage(a + ": not a valid value: " + text);
            if (a == "--step")
                o.step = int(v);
            else if (a == "--fps")
                o.fps = int(v);
            else if (a == "--floor")
                o.floor = float(v);
        } else if (a == "--field") {
            // sscanf must fill both numbers; "266x200" gives 266 and 200, while "266" alone
            // returns 1 and is refused.
            if (!hasValue || std::sscanf(argv[++i], "%dx%d", &o.fieldWidth, &o.fieldHeight) != 2 ||
                o.fieldWidth < 1 || o.fieldHeight < 1)
                return badUsage("--field needs a size such as 266x200");
        } else if (a == "--csv") {
            if (!hasValue)
                return badUsage("--csv needs a file");
            o.csv = argv[++i];
        } else if (a.size() > 1 && a[0] == '-') {
            return badUsage("unknown option " + a);
        } else if (o.video.empty()) {
            o.video = a;
        } else {
            return badUsage("one video at a time");
        }
    }
    return o.video.empty() ? badUsage("no video given") : 0;
}

// An explicit field size replaces the ten-degree one, and an explicit step wins over both.
FieldLayout layoutFor(const Options& o, int width, int height) {
    // The empty layout is what the analyser gets for --whole-frame; --field, --step and --distance
    // are then ignored.
    if (o.wholeFrame)
        return {};
    FieldLayout layout = tenDegreeLayout(width, height, o.distance);
    if (o.fieldWidth > 0) {
        layout.fieldWidth = o.fieldWidth;
        layout.fieldHeight = o.fieldHeight;
        // The step is a 64th of the width, rounded, at least 1: 266 / 64 = 4.16, plus 0.5 gives 4;
        // a width of 20 gives 0, raised to 1.
        layout.step = std::max(1, int(o.fieldWidth / 64.0 + 0.5));
    }
    if (o.step > 0)
        layout.step = o.step;
    return layout;
}

void writeCsvLine(std::FILE* csv, const FlashAnalyser& analyser, double start, long frame,
                  const FrameVerdict& v) {
    const FieldPlace& lum = analyser.place(v.luminance.field);
    const FieldPlace& red = analyser.place(v.red.field);
    // Frames are numbered from 1 in the file; time is start plus frame / fps, so frame index 45 at
    // 30 fps with --start 10 is 11.5000.
    std::fprintf(csv, "%ld,%.4f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%.6f,%.6f\n", frame + 1,
                 start + double(frame) / analyser.framesPerSecond(), v.luminance.moment.transitions,
                 v.red.moment.transitions, v.luminance.moment.extendedFrames,
                 v.red.moment.extendedFrames, int(v.luminance.moment.result),
                 int(v.red.moment.result), lum.x, lum.y, red.x, red.y,
                 analyser.luminanceMean(v.luminance.field),
                 analyser.luminanceAccumulated(v.luminance.field));
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (int status = parse(argc, argv, o))
        return status;
    std::string error;
    auto source = openFrameSource(o.video, o.fps, error);
    if (!source) {
        std::fprintf(stderr, "flashcheck: %s\n", error.c_str());
        return 2;
    }
    // In fields, changes under 0.02 are a video encoder's noise (a few 8-bit
    // steps of mid grey): counted, they fill the quarter of a field that a
    // small flash alone does not. IRIS counts any change.
    float floor = o.floor >= 0 ? o.floor : o.wholeFrame ? 0.0f : 0.02f;
    // The red floor is scaled by 320, the factor saturatedRed applies, so that both channels use
    // the same threshold in their own units.
    FlashRules rules;
    rules.luminance.changeFloor = floor;
    rules.red.changeFloor = floor * 320.0f;
    FlashAnalyser analyser(source->width(), source->height(), source->fps(),
                           layoutFor(o, source->width(), source->height()), rules);
    std::FILE* csv = nullptr;
    if (!o.csv.empty()) {
        csv = std::fopen(o.csv.c_str(), "w");
        if (!csv) {
            std::fprintf(stderr, "flashcheck: %s: %s\n", o.csv.c_str(), std::strerror(errno));
            return 2;
        }
        std::fputs("frame,time,lum_transitions,red_transitions,lum_extended_frames,"
                   "red_extended_frames,lum_result,red_result,lum_x,lum_y,red_x,red_y,"
                   "lum_mean,lum_accumulated\n",
                   csv);
    }
    FlashReport report(analyser, o.start);
    // From here the next frame is decoded on another thread while addFrame runs; the loop reads
    // until next returns false, as readAhead requires.
    source = readAhead(std::move(source));
    std::vector<std::uint8_t> rgb;
    auto start = std::chrono::steady_clock::now();
    // next returns false both at the end and on a failure; which one it was is settled after the
    // loop from error().
    while (source->next(rgb)) {
        FrameVerdict verdict = analyser.addFrame(rgb.data());
        if (csv)
            writeCsvLine(csv, analyser, o.start, report.frames(), verdict);
        report.add(verdict);
    }
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // fclose flushes buffered lines, so a write failure may surface only here; the status is then
    // 2 even when flashes were measured.
    if (csv && std::fclose(csv) != 0) {
        std::fprintf(stderr, "flashcheck: %s: could not be written\n", o.csv.c_str());
        return 2;
    }
    // A source that gave no frames and no error still counts as bad input, not a pass.
    if (!source->error().empty() || report.frames() == 0) {
        std::fprintf(stderr, "flashcheck: %s\n",
                     source->error().empty() ? (o.video + ": no frames").c_str()
                                             : source->error().c_str());
        return 2;
    }
    report.print(stdout, o.video);
    // Timing goes to stderr so that stdout holds only the report.
    std::fprintf(stderr, "flashcheck: %ld frames in %.2f s\n", report.frames(), seconds);
    return report.failed() ? 1 : 0;
}
