/*
 * Folds each frame's verdict into a row per second that holds the worst field of either kind, and
 * into runs of consecutive frames that failed or were extended. The report then prints both.
 * Frames are numbered in the order add is called; a frame's second is its number divided by the
 * analyser's whole frame rate, and printed times add start. The final result is FAIL when any
 * failure run exists, else pass, noted when an extended run exists.
 */
#include "flash/FlashReport.h"

namespace {

const char* kindName(bool red) {
    return red ? "red" : "general";
}

// The same order as the analyser's keepWorse; strict, so on a tie the value already held stays.
bool worse(const WorstField& a, const WorstField& b) {
    return a.moment.result > b.moment.result ||
           (a.moment.result == b.moment.result && a.moment.transitions > b.moment.transitions);
}

} // namespace

const char* flashResultName(FlashResult result) {
    switch (result) {
    case FlashResult::Pass:
        return "pass";
    case FlashResult::Warning:
        return "2-3 flashes/s";
    case FlashResult::Extended:
        return "extended";
    case FlashResult::Fail:
        return "FAIL";
    }
    // Reached only by a value outside the enum.
    return "?";
}

FlashReport::FlashReport(const FlashAnalyser& analyser, double start)
    : analyser(analyser), start(start) {}

void FlashReport::add(const FrameVerdict& verdict) {
    // At 30 fps, frame 59 is in second 1 and frame 60 in second 2; frames come one by one, so at
    // most one row is appended here.
    long second = frameCount / analyser.framesPerSecond();
    if (second >= long(seconds.size()))
        seconds.push_back({verdict.luminance, false});
    Second& s = seconds[second];
    // Luminance is checked before red, so on a full tie the second keeps the general flash.
    if (worse(verdict.luminance, s.worst))
        s = {verdict.luminance, false};
    if (worse(verdict.red, s.worst))
        s = {verdict.red, true};
    extend(frameCount, false, verdict.luminance);
    extend(frameCount, true, verdict.red);
    ++frameCount;
}

// Failures and extended sequences, as stretches of consecutive frames.
void FlashReport::extend(long frame, bool red, const WorstField& worst) {
    FlashResult result = worst.moment.result;
    if (result != FlashResult::Fail && result != FlashResult::Extended)
        return;
    // Only the latest run of the same kind and result can grow: when it did not end at the
    // previous frame, a new run starts, e.g. fails at frames 10 to 12 and then 14 make two runs.
    for (auto it = stretches.rbegin(); it != stretches.rend(); ++it) {
        if (it->red != red || it->result != result)
            continue;
        if (it->last != frame - 1)
            break;
        it->last = frame;
        // A run's field is the one with the most transitions; a tie keeps the earlier one.
        if (worst.moment.transitions > it->transitions) {
            it->transitions = worst.moment.transitions;
            it->field = worst.field;
        }
        return;
    }
    stretches.push_back({frame, frame, red, result, worst.moment.transitions, worst.field});
}

bool FlashReport::failed() const {
    for (const Interval& i : stretches)
        if (i.result == FlashResult::Fail)
            return true;
    return false;
}

bool FlashReport::extended() const {
    for (const Interval& i : stretches)
        if (i.result == FlashResult::Extended)
            return true;
    return false;
}

std::string FlashReport::describe(int field) const {
    const FieldPlace& f = analyser.place(field);
    char text[64];
    // A field is named by its top-left corner.
    std::snprintf(text, sizeof text, "(%d, %d)", f.x, f.y);
    return text;
}

void FlashReport::printSeconds(std::FILE* out) const {
    std::fprintf(out, "second  worst field  flash    transitions  result\n");
    for (std::size_t s = 0; s < seconds.size(); ++s) {
        const Second& second = seconds[s];
        std::fprintf(out, "%6g  %-11s  %-7s  %11d  %s\n", start + double(s),
                     describe(second.worst.field).c_str(), kindName(second.red),
                     second.worst.moment.transitions, flashResultName(second.worst.moment.result));
    }
}

void FlashReport::printIntervals(std::FILE* out, FlashResult result, const char* heading) const {
    bool any = false;
    double fps = analyser.framesPerSecond();
    for (const Interval& i : stretches) {
        if (i.result != result)
            continue;
        if (!any)
            std::fprintf(out, "%s\n", heading);
        any = true;
        // Times are frame starts: frames 30 to 59 at 30 fps print as 1.00 to 1.97 s.
        std::fprintf(out, "  %6.2f-%6.2f s  %-7s  %d transitions  field at %s\n",
                     start + i.first / fps, start + i.last / fps, kindName(i.red), i.transitions,
                     describe(i.field).c_str());
    }
}

void FlashReport::print(std::FILE* out, const std::string& source) const {
    const FieldPlace& f = analyser.place(0);
    int fps = analyser.framesPerSecond();
    // Field 0's size stands for all, since layFields gives every field the same size.
    std::fprintf(out, "%s: %ld frames at %d fps (%.2f s); %d field%s of %d x %d\n", source.c_str(),
                 frameCount, fps, double(frameCount) / fps, analyser.fieldCount(),
                 analyser.fieldCount() == 1 ? "" : "s", f.width, f.height);
    printSeconds(out);
    printIntervals(out, FlashResult::Fail, "failures (more than 3 flashes in a second):");
    printIntervals(out, FlashResult::Extended,
                   "warnings: extended flashing (2 to 3 flashes a second for 4 of 5 seconds):");
    std::fprintf(out, "result: %s\n",
                 failed()     ? "FAIL"
                 : extended() ? "pass, with extended flashing"
                              : "pass");
}
