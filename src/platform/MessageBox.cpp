// The routing every platform shares: the sink, the standard-error fallback,
// and a box that is never shown once the program has been asked to end.
#include "platform/MessageBox.h"

#include "platform/NativeMessageBox.h"
#include "platform/Termination.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>

namespace platform {
namespace {

class StandardErrorSink : public MessageBoxSink {
  public:
    void show(WindowHandle, const char* text, const char* caption, MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
    }
};

StandardErrorSink standardErrorSink;
MessageBoxSink* currentSink = nullptr;
std::atomic<std::int64_t> nanosecondsInBoxes{0};

// Adds the time from its making to its end to nanosecondsInBoxes.
class TimeInBox {
  public:
    ~TimeInBox() {
        const auto took = std::chrono::steady_clock::now() - start;
        nanosecondsInBoxes += std::chrono::duration_cast<std::chrono::nanoseconds>(took).count();
    }

  private:
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
};

} // namespace

void showMessageBox(WindowHandle owner, const char* text, const char* caption, MessageIcon icon) {
    TimeInBox timed;
    if (currentSink) {
        currentSink->show(owner, text, caption, icon);
        return;
    }
    // Asked first, so that a request to end arriving from now on ends the box.
    beginModalWait();
    const bool ending = terminationRequested();
    const char* reason = nullptr;
    const bool shown = !ending && showNativeMessageBox(owner, text, caption, icon, reason);
    endModalWait();
    if (shown)
        return;
    standardErrorSink.show(owner, text, caption, icon);
    if (!ending && !terminationRequested() && reason)
        std::fprintf(stderr, "palovire: (no message box could be shown: %s)\n", reason);
}

double secondsInMessageBoxes() {
    return static_cast<double>(nanosecondsInBoxes.load()) * 1e-9;
}

void setMessageBoxSink(MessageBoxSink* sink) {
    currentSink = sink;
}

MessageBoxSink& standardErrorMessageBoxes() {
    return standardErrorSink;
}

} // namespace platform
