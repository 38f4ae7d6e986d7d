// The capture's progress on standard error: frames written, frames per
// second, time left. On a terminal one line redrawn in place at most four
// times a second; into a file or pipe a line of its own every few seconds.
#pragma once

#include "platform/Counter.h"

class CaptureProgress {
  public:
    // Frames first up to, not including, end are written; those before first
    // are only run through.
    CaptureProgress(platform::Counter& counter, long first, long end);

    // The pass of frame has ended. force: redraw now, whatever the time.
    void update(long frame, bool force = false);
    // The last word on frame, ending the line.
    void finish(long frame);
    // Seconds since construction.
    double elapsed() const;

  private:
    double now() const;

    platform::Counter& counter;
    long first;
    long end;
    bool inPlace;
    double startedAt = 0;
    double shownAt = -1e9;
    double firstWrittenAt = -1;
};
