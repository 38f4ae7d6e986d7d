#include "capture/CaptureProgress.h"

#include "platform/Terminal.h"

#include <cstdio>

namespace {

constexpr double interval = 0.25;   // seconds between redraws on a terminal
constexpr double logInterval = 5.0; // seconds between lines into a file

} // namespace

CaptureProgress::CaptureProgress(platform::Counter& clock, long firstFrame, long endFrame)
    : counter(clock), first(firstFrame), end(endFrame), inPlace(platform::isTerminal(stderr)) {
    startedAt = now();
}

double CaptureProgress::now() const {
    return static_cast<double>(counter.now()) / static_cast<double>(counter.frequency());
}

double CaptureProgress::elapsed() const {
    return now() - startedAt;
}

void CaptureProgress::update(long frame, bool force) {
    const double at = now();
    if (!force && at - shownAt < (inPlace ? interval : logInterval))
        return;
    shownAt = at;
    const char* start = inPlace ? "\r" : "";
    const char* finish = inPlace ? "   " : "\n";
    if (frame < first) {
        std::fprintf(stderr, "%scapture: running up to frame %ld: %ld%s", start, first, frame,
                     finish);
    } else {
        // The rate counts from the first written frame, so that running up
        // to it does not spoil the estimate of the time left.
        if (firstWrittenAt < 0)
            firstWrittenAt = at;
        const long done = frame - first;
        const double spent = at - firstWrittenAt;
        const double rate = spent > 0 ? done / spent : 0;
        const int left = rate > 0 ? static_cast<int>((end - frame) / rate) : 0;
        std::fprintf(stderr, "%scapture: frame %ld/%ld  %.1f fps  %d:%02d left%s", start, done,
                     end - first, rate, left / 60, left % 60, finish);
    }
    std::fflush(stderr);
}

void CaptureProgress::finish(long frame) {
    update(frame, true);
    if (inPlace)
        std::fputc('\n', stderr);
}
