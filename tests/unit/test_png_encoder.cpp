/*
 * Round-trip tests for PngEncoder: pixels from testPicture are encoded, written to a scratch file,
 * decoded again with decodePng, and compared with asDecoded, which reshapes the source into the
 * layout the decoder returns. Other tests check that a reused encoder gives the same bytes as a
 * fresh one and that bad sizes, channel counts, compression levels and paths are refused.
 */
#include "assets/PngTexture.h"
#include "capture/PngEncoder.h"

#include "TestPaths.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <random>
#include <vector>

namespace {

// Pictures that make every row filter win somewhere: noise, smooth
// gradients both ways, and flat areas.
std::vector<unsigned char> testPicture(int width, int height, int channels, unsigned seed) {
    // A seeded generator makes each picture reproducible; callers vary the seed per case and per
    // picture.
    std::mt19937 random(seed);
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * channels);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                unsigned char value;
                // Rows cycle every four: noise, a gradient across x and channel, a diagonal
                // gradient, then a flat value; casts wrap values past 255.
                if (y % 4 == 0)
                    value = static_cast<unsigned char>(random());
                else if (y % 4 == 1)
                    value = static_cast<unsigned char>(x * 3 + c * 40);
                else if (y % 4 == 2)
                    value = static_cast<unsigned char>(x * 2 + y * 5);
                else
                    value = 17;
                // Samples are interleaved per pixel, rows stored first to last.
                pixels[(static_cast<size_t>(y) * width + x) * channels + c] = value;
            }
    return pixels;
}

// Failures are reported through EXPECT checks, so a missing or undecodable file yields an empty
// image and the caller's comparison fails too.
PngImage decodeFile(const std::string& path) {
    PngImage image;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    EXPECT_NE(file, nullptr);
    if (file) {
        EXPECT_TRUE(decodePng(file, image));
        std::fclose(file);
    }
    return image;
}

// The picture as the decoder gives it back: top row first, grey as RGB,
// grey + alpha as RGBA.
std::vector<unsigned char> asDecoded(const std::vector<unsigned char>& pixels, int width,
                                     int height, int channels, bool bottomUp) {
    std::vector<unsigned char> out;
    for (int y = 0; y < height; ++y) {
        // With bottomUp the first stored row is the bottom of the picture, so for height 11 output
        // row 0 reads stored row 10.
        int row = bottomUp ? height - 1 - y : y;
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = &pixels[(static_cast<size_t>(row) * width + x) * channels];
            // One or two channels: the grey value is repeated three times, and for two channels
            // the alpha follows.
            if (channels <= 2) {
                out.insert(out.end(), {p[0], p[0], p[0]});
                if (channels == 2)
                    out.push_back(p[1]);
            } else {
                out.insert(out.end(), p, p + channels);
            }
        }
    }
    return out;
}

} // namespace

// The cases cover one to four channels, compression levels 0 to 9, all three filter modes and both
// row orders.
TEST(PngEncoder, PicturesComeBackExactlyThroughLibpng) {
    struct Case {
        int width, height, channels, compression;
        PngEncoder::Filters filters;
        bool bottomUp;
    } cases[] = {
        {1, 1, 3, 6, PngEncoder::Filters::Adaptive, false},
        {37, 11, 3, 3, PngEncoder::Filters::Adaptive, true},
        {16, 9, 4, 9, PngEncoder::Filters::Adaptive, false},
        {13, 7, 1, 1, PngEncoder::Filters::Adaptive, true},
        {5, 8, 2, 0, PngEncoder::Filters::None, false},
        {64, 48, 3, 6, PngEncoder::Filters::None, true},
        {800, 600, 3, 1, PngEncoder::Filters::Up, true}, // a capture frame
        {9, 5, 4, 2, PngEncoder::Filters::Up, false},
    };
    std::string dir = scratchDir("png-encoder");
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        PngEncoder encoder(c.width, c.height, c.channels, c.compression, c.filters);
        ASSERT_TRUE(encoder.ok());
        // Two pictures through one encoder: the second must not carry anything of the first.
        for (unsigned seed : {1u, 2u}) {
            // Adding n makes every case and each of its two pictures use different noise.
            auto pixels = testPicture(c.width, c.height, c.channels, seed + n);
            ASSERT_TRUE(encoder.encode(pixels.data(), c.bottomUp));
            // The file name includes both case and seed, so no picture reuses another's file.
            std::string path = dir + "/p" + std::to_string(n) + "_" + std::to_string(seed) + ".png";
            ASSERT_TRUE(encoder.writeFile(path.c_str()));
            PngImage image = decodeFile(path);
            EXPECT_EQ(image.width, c.width);
            EXPECT_EQ(image.height, c.height);
            EXPECT_EQ(image.pixels, asDecoded(pixels, c.width, c.height, c.channels, c.bottomUp));
        }
        ++n;
    }
}

// The second encoder first encodes a different picture; byte-identical output afterwards shows
// encode keeps nothing from an earlier picture that changes the result.
TEST(PngEncoder, TheSamePictureGivesTheSameBytes) {
    auto pixels = testPicture(40, 30, 3, 7);
    PngEncoder first(40, 30, 3), second(40, 30, 3);
    ASSERT_TRUE(first.encode(pixels.data(), true));
    auto other = testPicture(40, 30, 3, 8);
    ASSERT_TRUE(second.encode(other.data(), true)); // a different picture in between
    ASSERT_TRUE(second.encode(pixels.data(), true));
    // Sizes are asserted equal first so std::equal never reads past the second buffer.
    ASSERT_EQ(first.size(), second.size());
    EXPECT_TRUE(std::equal(first.data(), first.data() + first.size(), second.data()));
}

// Width 0, negative height, five channels and compression 10 each make ok() false.
TEST(PngEncoder, RefusesBadSettingsAndPaths) {
    EXPECT_FALSE(PngEncoder(0, 5, 3).ok());
    EXPECT_FALSE(PngEncoder(5, -1, 3).ok());
    EXPECT_FALSE(PngEncoder(5, 5, 5).ok());
    EXPECT_FALSE(PngEncoder(5, 5, 3, 10).ok());
    PngEncoder bad(0, 5, 3);
    unsigned char pixel[3] = {};
    // An encoder that is not ok refuses to encode and holds zero bytes.
    EXPECT_FALSE(bad.encode(pixel, false));
    EXPECT_EQ(bad.size(), 0u);

    PngEncoder encoder(1, 1, 3);
    EXPECT_FALSE(encoder.writeFile("/nonexistent-folder/x.png")); // nothing encoded yet
    ASSERT_TRUE(encoder.encode(pixel, false));
    // With data encoded, writing into a folder that does not exist still fails.
    EXPECT_FALSE(encoder.writeFile((scratchDir("png-encoder-bad") + "/missing/x.png").c_str()));
}
