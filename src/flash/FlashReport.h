// Gathers an analyser's verdicts frame by frame and tells a person what
// they mean: per second of the video the worst field, its place and its
// count; the times of failures (more than 3 flashes in a second in a
// field) and of extended sequences (2 to 3 a second held for seconds),
// which are warnings.
#pragma once

#include "flash/FlashAnalyser.h"

#include <cstdio>
#include <string>
#include <vector>

class FlashReport {
  public:
    // The analyser gives the fields' places and the frame rate; it outlives
    // the report. start: the first frame's time, in seconds.
    explicit FlashReport(const FlashAnalyser& analyser, double start = 0.0);

    void add(const FrameVerdict& verdict);
    // The table and the intervals, as text for a person.
    void print(std::FILE* out, const std::string& source) const;
    bool failed() const;
    bool extended() const;
    long frames() const { return frameCount; }

    // A stretch of frames with one result of one kind of flash, and its worst field.
    struct Interval {
        long first = 0, last = 0;
        bool red = false;
        FlashResult result = FlashResult::Pass;
        int transitions = 0;
        int field = 0;
    };
    const std::vector<Interval>& intervals() const { return stretches; }

  private:
    struct Second {
        WorstField worst;
        bool red = false;
    };
    void extend(long frame, bool red, const WorstField& worst);
    void printSeconds(std::FILE* out) const;
    void printIntervals(std::FILE* out, FlashResult result, const char* heading) const;
    std::string describe(int field) const;

    const FlashAnalyser& analyser;
    double start;
    long frameCount = 0;
    std::vector<Second> seconds;
    std::vector<Interval> stretches;
};
