/*
 * Checks that FrameStats times frames per slot and prints the loading time, the first-frame time
 * and one line per timed slot with frame count, median, p99, worst and scene name, all in
 * milliseconds, slots in ascending order.
 */
#include "run/FrameStats.h"

#include "TemporaryFileText.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// The report is printed to a temporary file and read back as text, so the tests compare the exact
// output.
std::string printed(const FrameStats& stats) {
    std::FILE* file = std::tmpfile();
    stats.print(file);
    return drainTemporaryFile(file);
}

} // namespace

TEST(FrameStats, EachSlotSeenGetsCountMedianP99WorstAndWhatItShows) {
    FrameStats stats;
    stats.setLoadingSeconds(0.004);
    stats.setFirstFrameSeconds(0.180);
    // The wave slot: a slow first pass among a hundred quick ones.
    stats.record(3, 0.019);
    // Quick passes run 8.00 to 8.99 ms, so the median of 101 is 8.500 and p99 is 8.990: the slow
    // 19 ms pass shows only as max_ms.
    for (int i = 0; i < 100; ++i)
        stats.record(3, 0.008 + 0.00001 * i);
    stats.record(1, 0.003);
    stats.record(7, 0.005);
    // With two times, 5 and 4 ms, the expected median is 5.000, the upper of the two.
    stats.record(7, 0.004);
    EXPECT_EQ(printed(stats),
              "loading_ms 4.000\n"
              "first_frame_ms 180.000\n"
              "slot 1 frames 1 median_ms 3.000 p99_ms 3.000 max_ms 3.000 scene logo\n"
              "slot 3 frames 101 median_ms 8.500 p99_ms 8.990 max_ms 19.000 scene wave\n"
              "slot 7 frames 2 median_ms 5.000 p99_ms 5.000 max_ms 5.000 scene greetings\n");
}

TEST(FrameStats, FramesBeyondCapacityAreCountedButNotTimed) {
    FrameStats stats(2);
    stats.record(5, 0.010);
    stats.record(5, 0.012);
    stats.record(5, 0.500); // no room left: counted only
    // Slot 8 arrives after both timed places are taken, and the test expects no line for it at
    // all.
    stats.record(8, 0.500);
    stats.record(99, 0.500); // no such slot: ignored
    std::string text = printed(stats);
    EXPECT_NE(
        text.find("slot 5 frames 3 median_ms 12.000 p99_ms 12.000 max_ms 12.000 scene twirl\n"),
        std::string::npos)
        << text;
    EXPECT_EQ(text.find("slot 8"), std::string::npos) << text;
    EXPECT_EQ(text.find("slot 99"), std::string::npos) << text;
}
