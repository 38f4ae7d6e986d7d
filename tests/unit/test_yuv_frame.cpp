#include "capture/YuvFrame.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

struct Colour {
    const char* name;
    unsigned char r, g, b;
    int y, u, v; // BT.601 studio range, rounded
};

// The values players expect back for the colours a capture is full of: the
// black around the picture, white flashes, the bars' red, pure primaries.
const Colour colours[] = {
    {"black", 0, 0, 0, 16, 128, 128},       {"white", 255, 255, 255, 235, 128, 128},
    {"grey", 128, 128, 128, 126, 128, 128}, {"red", 255, 0, 0, 81, 90, 240},
    {"green", 0, 255, 0, 145, 54, 34},      {"blue", 0, 0, 255, 41, 240, 110},
    {"bar red", 204, 51, 51, 99, 105, 195},
};

// A width x height picture of one colour, converted.
std::vector<unsigned char> uniform(const Colour& c, int width, int height) {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width * height) * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = c.r;
        rgb[i + 1] = c.g;
        rgb[i + 2] = c.b;
    }
    std::vector<unsigned char> yuv(yuv420Bytes(width, height));
    rgbToYuv420(rgb.data(), width, height, true, yuv.data());
    return yuv;
}

} // namespace

TEST(YuvFrame, EachColourGivesItsBt601StudioValuesInEveryPlane) {
    for (const Colour& c : colours) {
        SCOPED_TRACE(c.name);
        const std::vector<unsigned char> yuv = uniform(c, 6, 4);
        ASSERT_EQ(yuv.size(), 6u * 4 + 2 * 3u * 2);
        for (std::size_t i = 0; i < 24; ++i)
            EXPECT_EQ(yuv[i], c.y) << "Y " << i;
        for (std::size_t i = 24; i < 30; ++i)
            EXPECT_EQ(yuv[i], c.u) << "U " << i - 24;
        for (std::size_t i = 30; i < 36; ++i)
            EXPECT_EQ(yuv[i], c.v) << "V " << i - 30;
    }
}

// Four rows of two pixels, each row its own grey, bottom row first in
// memory: the planes come out top row first, so the video is upright, and
// each chroma sample is its own 2 x 2 block's; read top first, the rows stay.
TEST(YuvFrame, RowsComeOutTopFirstAndChromaIsEachBlocksMean) {
    const unsigned char bottomUp[] = {
        0,   0,   0,   0,   0,   0,   // bottom row: black
        255, 255, 255, 255, 255, 255, // white
        255, 0,   0,   0,   0,   255, // red, blue
        255, 0,   0,   0,   0,   255, // top row: red, blue
    };
    std::vector<unsigned char> yuv(yuv420Bytes(2, 4));
    rgbToYuv420(bottomUp, 2, 4, true, yuv.data());
    const std::vector<unsigned char> flipped = yuv;
    EXPECT_EQ(std::vector<unsigned char>(yuv.begin(), yuv.begin() + 8),
              (std::vector<unsigned char>{81, 41, 81, 41, 235, 235, 16, 16}));
    // Top block: red and blue, a mean of (127.5, 0, 127.5); bottom block: grey 127.5.
    EXPECT_EQ(yuv[8], 165);  // U, top block
    EXPECT_EQ(yuv[9], 128);  // U, bottom block
    EXPECT_EQ(yuv[10], 175); // V, top block
    EXPECT_EQ(yuv[11], 128); // V, bottom block

    // The same picture stored top row first converts to the same bytes.
    unsigned char topDown[sizeof bottomUp];
    for (int row = 0; row < 4; ++row)
        for (int i = 0; i < 6; ++i)
            topDown[row * 6 + i] = bottomUp[(3 - row) * 6 + i];
    rgbToYuv420(topDown, 2, 4, false, yuv.data());
    EXPECT_EQ(yuv, flipped);
}
