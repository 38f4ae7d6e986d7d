// The capture's progress: one line on standard error, redrawn in place at
// most four times a second: frames written, frames per second, time left.
#pragma once

#include "platform/Counter.h"

class CaptureProgress {
  public:
    // Frames first up to, not including, end are written; those before first
    // are only run through.
    CaptureProgress(platform::Counter& counter, long first, long end);

    // The pass of frame has ended. force: redraw now, whatever the time.
    void update(long frame, bool force = false);
    // Seconds since construction.
    double elapsed() const;

  private:
    double now() const;

    platform::Counter& counter;
    long first;
    long end;
    double startedAt = 0;
    double shownAt = -1e9;
    double firstWrittenAt = -1;
};
