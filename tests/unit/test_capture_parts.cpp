#include "capture/CaptureParts.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

// Parts cover the range in order, each frame once, as equal as whole
// frames allow, the later ones a frame longer.
TEST(CaptureParts, PartsCutTheRangeIntoEqualRuns) {
    struct Case {
        FrameRange range;
        int parts;
        int part;
        long first, end;
    } cases[] = {
        {{0, 3270}, 4, 1, 0, 817},
        {{0, 3270}, 4, 2, 817, 1635},
        {{0, 3270}, 4, 4, 2452, 3270},
        {{0, 3270}, 8, 8, 2861, 3270},
        {{40, 100}, 4, 1, 40, 55},
        {{40, 100}, 4, 4, 85, 100},
        {{0, 3}, 3, 2, 1, 2},
        {{0, 218}, 1, 1, 0, 218},
        {{3000, 3270}, 32, 32, 3261, 3270},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.part << " of " << c.parts);
        const FrameRange own = partFrames(c.range, c.part, c.parts);
        EXPECT_EQ(own.first, c.first);
        EXPECT_EQ(own.end, c.end);
    }
    for (int parts : {1, 3, 7, 32, 3270}) {
        long next = 0;
        for (int part = 1; part <= parts; ++part) {
            const FrameRange own = partFrames({0, 3270}, part, parts);
            EXPECT_EQ(own.first, next);
            EXPECT_GT(own.end, own.first);
            next = own.end;
        }
        EXPECT_EQ(next, 3270);
    }
}

// The list's durations, added up, end exactly where the last part does, to
// the microsecond, at a rate whose frames are no whole number of them.
TEST(CaptureParts, ConcatListKeepsEveryFrameAtItsTime) {
    const PartSettings settings{FixedRate{60000, 1001}, {0, 3267}, 800, 600, false, ""};
    std::istringstream list(concatList(settings, 7));
    std::string line;
    std::getline(list, line);
    EXPECT_EQ(line, "ffconcat version 1.0");
    long long total = 0;
    int files = 0;
    while (std::getline(list, line)) {
        if (line.rfind("file ", 0) == 0) {
            ++files;
            EXPECT_EQ(line, "file part-" + std::to_string(files) + "-of-7.mp4");
            continue;
        }
        long long seconds = 0, micro = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "duration %lld.%6lld", &seconds, &micro), 2) << line;
        total += seconds * 1000000 + micro;
    }
    EXPECT_EQ(files, 7);
    EXPECT_EQ(total, 54504450); // 3267 * 1001 / 60000 s, rounded to the microsecond
}

// The record names every setting a join compares, and a later option on its
// own line, so that parts made with other ones differ.
TEST(CaptureParts, RecordsDifferWithEverySetting) {
    const PartSettings base{FixedRate{60, 1}, {0, 3270}, 800, 600, false, ""};
    const std::string record = partRecord(base, PartName{2, 4});
    EXPECT_NE(record.find("fps 60\n"), std::string::npos) << record;
    EXPECT_NE(record.find("part 2 of 4\nown 817 1635\n"), std::string::npos) << record;
    PartSettings other[] = {base, base, base, base, base, base};
    other[0].fps = FixedRate{60000, 1001};
    other[1].range.end = 3000;
    other[2].width = 1920;
    other[3].height = 1080;
    other[4].lossless = true;
    other[5].otherSettings = "--gentle";
    for (const PartSettings& settings : other)
        EXPECT_NE(partRecord(settings, PartName{2, 4}), record);
}
