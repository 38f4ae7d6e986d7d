// The capture's progress: frames written, frames per second, time left. On
// a terminal one line redrawn in place at most four times a second; into a
// file or pipe a line of its own every few seconds. Both carry the same
// figures: the rate counts from the end of the run-up to the first written
// frame, whether or not a line was shown then.
#pragma once

#include "platform/Counter.h"

#include <cstdio>

class CaptureProgress {
  public:
    // Frames first up to, not including, end are written; those before first
    // are only run through. inPlace: out is a terminal, redraw one line.
    CaptureProgress(platform::Counter& counter, long first, long end, std::FILE* out, bool inPlace);

    // Passes 0 up to, not including, next have ended. force: show a line
    // now, whatever the time.
    void update(long next, bool force = false);
    // The run-up has ended: the passes before first have run, nothing shown.
    void ranUp();
    // The last word, ending the line: passes up to next have ended.
    void finish(long next);

    // Frames written so far, and the seconds they took from the end of the
    // run-up (0 before it ends).
    long written() const;
    double writingSeconds() const;
    // Seconds from construction to the end of the run-up (all of them while
    // it lasts).
    double runUpSeconds() const;
    // Frames per second of writing: what the lines show.
    double rate() const;

  private:
    double now() const;
    void show(bool runningUp);

    platform::Counter& counter;
    long first;
    long end;
    std::FILE* out;
    bool inPlace;
    long next = 0;
    double startedAt = 0;
    double lastAt = 0;
    double shownAt = -1e9;
    double writingFrom = -1; // when the run-up ended
};
