#include "capture/CaptureProgress.h"

#include "FakeCounter.h"
#include "TemporaryFileText.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// What a capture prints as it goes: run-up passes of runUpStep seconds
// each, then written frames of frameStep seconds each.
struct Pace {
    long first;
    long end;
    double runUpStep;
    double frameStep;
};

// Lines the progress printed for the run, split at '\r' and '\n'.
std::vector<std::string> linesOf(const Pace& run, bool inPlace) {
    FakeCounter counter;
    std::FILE* out = std::tmpfile();
    CaptureProgress progress(counter, run.first, run.end, out, inPlace);
    double at = 0;
    for (long frame = 0; frame < run.end; ++frame) {
        at += frame < run.first ? run.runUpStep : run.frameStep;
        counter.reading = static_cast<std::int64_t>(at * 1e6 + 0.5);
        progress.update(frame + 1);
    }
    progress.finish(run.end);
    const std::string text = drainTemporaryFile(out);
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\r' || c == '\n') {
            if (!line.empty())
                lines.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
    for (const auto& l : lines)
        if (l == line)
            return true;
    return false;
}

} // namespace

TEST(CaptureProgress, LinesIntoAFileCarryTheTerminalsFigures) {
    // A 5.68 s run-up to frame 341 (60 fps of 480: --from 5.68 --to 8), then
    // frames at 10 per second: a line into a file falls in the middle of
    // the written frames, long after the first of them.
    const Pace run{341, 480, 5.68 / 341, 0.1};
    for (bool inPlace : {false, true}) {
        int frameLines = 0;
        for (const auto& line : linesOf(run, inPlace)) {
            long done = 0, total = 0;
            double rate = 0;
            int minutes = 0, seconds = 0;
            if (std::sscanf(line.c_str(), "capture: frame %ld/%ld %lf fps %d:%d left", &done,
                            &total, &rate, &minutes, &seconds) != 5)
                continue;
            ++frameLines;
            EXPECT_EQ(total, 139) << line;
            EXPECT_DOUBLE_EQ(rate, 10.0) << line;
            EXPECT_NEAR(minutes * 60 + seconds, (139 - done) / 10.0, 0.51) << line; // rounded
        }
        EXPECT_GE(frameLines, 2) << (inPlace ? "terminal" : "file");
    }
    auto plain = linesOf(run, false);
    EXPECT_TRUE(contains(plain, "capture: frame 44/139  10.0 fps  0:10 left"));
    EXPECT_EQ(plain.back(), "capture: frame 139/139  10.0 fps  0:00 left");
    EXPECT_EQ(linesOf(run, true).back(), plain.back());
}

TEST(CaptureProgress, TheFiguresOfRangesAndRates) {
    struct Case {
        Pace run;
        long written;
        double rate;
        double runUp;
    };
    const Case cases[] = {
        {{0, 60, 0.0, 0.05}, 60, 20.0, 0.0},    // from the start: no run-up
        {{120, 150, 0.01, 0.1}, 30, 10.0, 1.2}, // a run-up of its own pace
        {{59, 60, 0.001, 0.25}, 1, 4.0, 0.059}, // a single frame
    };
    for (const Case& c : cases) {
        FakeCounter counter;
        std::FILE* out = std::tmpfile();
        CaptureProgress progress(counter, c.run.first, c.run.end, out, false);
        double at = 0;
        for (long frame = 0; frame < c.run.end; ++frame) {
            at += frame < c.run.first ? c.run.runUpStep : c.run.frameStep;
            counter.reading = static_cast<std::int64_t>(at * 1e6 + 0.5);
            progress.update(frame + 1);
        }
        std::fclose(out);
        EXPECT_EQ(progress.written(), c.written) << c.run.first;
        EXPECT_NEAR(progress.rate(), c.rate, 1e-6) << c.run.first;
        EXPECT_NEAR(progress.runUpSeconds(), c.runUp, 1e-6) << c.run.first;
    }
}
