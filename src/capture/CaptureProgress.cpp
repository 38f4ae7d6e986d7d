/*
 * Tracks capture progress from a pass counter the caller feeds in. update and ranUp record the
 * latest pass and its time, and the first pass at or past first fixes writingFrom. written(),
 * writingSeconds() and rate() are all derived from writingFrom. show prints a line only once the
 * interval for its output kind has passed, or when force is set. finish forces a last line and
 * ends an in-place line with a newline.
 */
#include "capture/CaptureProgress.h"

#include "run/Timer.h"

#include <cmath>

namespace {

constexpr double interval = 0.25;   // seconds between redraws on a terminal
constexpr double logInterval = 5.0; // seconds between lines into a file

} // namespace

CaptureProgress::CaptureProgress(platform::Counter& clock, long firstFrame, long endFrame,
                                 std::FILE* stream, bool redrawInPlace)
    : counter(clock), first(firstFrame), end(endFrame), out(stream), inPlace(redrawInPlace) {
    // With first at 0 or below there is no run-up, so the writing clock starts here and
    // runUpSeconds stays 0.
    startedAt = now();
    lastAt = startedAt;
    if (first <= 0)
        writingFrom = startedAt;
}

double CaptureProgress::now() const {
    return counterSeconds(counter);
}

long CaptureProgress::written() const {
    // next counts passes ended: with first 100 and next 130, 30 frames are written; during the
    // run-up this stays 0.
    return next > first ? next - first : 0;
}

double CaptureProgress::writingSeconds() const {
    return writingFrom < 0 ? 0.0 : lastAt - writingFrom;
}

double CaptureProgress::runUpSeconds() const {
    return (writingFrom < 0 ? lastAt : writingFrom) - startedAt;
}

double CaptureProgress::rate() const {
    const double spent = writingSeconds();
    return spent > 0 ? written() / spent : 0.0;
}

void CaptureProgress::update(long passes, bool force) {
    lastAt = now();
    next = passes;
    // The clock of the rate starts when the run-up ends, shown or not.
    if (writingFrom < 0 && next >= first)
        writingFrom = lastAt;
    // shownAt starts at -1e9, so the first call always shows a line.
    if (!force && lastAt - shownAt < (inPlace ? interval : logInterval))
        return;
    shownAt = lastAt;
    show(next < first);
}

void CaptureProgress::ranUp() {
    lastAt = now();
    next = first;
    if (writingFrom < 0)
        writingFrom = lastAt;
}

void CaptureProgress::show(bool runningUp) {
    const char* start = inPlace ? "\r" : "";
    const char* finish = inPlace ? "   " : "\n";
    if (runningUp) {
        std::fprintf(out, "%scapture: running up to frame %ld: %ld%s", start, first, next, finish);
    } else {
        const double perSecond = rate();
        const long done = written();
        // Frames remaining over the rate, e.g. 900 left at 30 fps gives 30 seconds, shown as 0:30;
        // it is 0 while the rate is still unknown.
        const long left = perSecond > 0 ? std::lround((end - first - done) / perSecond) : 0;
        std::fprintf(out, "%scapture: frame %ld/%ld  %.1f fps  %ld:%02ld left%s", start, done,
                     end - first, perSecond, left / 60, left % 60, finish);
    }
    std::fflush(out);
}

void CaptureProgress::finish(long passes) {
    update(passes, true);
    if (inPlace)
        std::fputc('\n', out);
}
