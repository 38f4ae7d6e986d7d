/*
 * Tests the PNG loading helpers: reading a viewing gamma from the environment, decoding a file
 * with optional gamma correction and a pixel budget, and shrinking texture sizes to what GL
 * accepts. Each decode test first writes its own small picture with writePng into a scratch
 * folder, so the decoder always starts from known pixels.
 */
#include "assets/PngTexture.h"

#include "Environment.h"
#include "TestPaths.h"
#include "assets/ImageWriter.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Returns false both when the file cannot be opened and when decodePng refuses it, so a test
// cannot tell the two apart.
bool decodeFile(const std::string& path, PngImage& image, double gamma = 0,
                long maxPixels = kMaxPngPixels) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    // The result is kept so that fclose runs whether or not decoding succeeded.
    bool decoded = decodePng(file, image, gamma, maxPixels);
    std::fclose(file);
    return decoded;
}

} // namespace

TEST(ViewingGamma, ReadsAPositiveNumberFromTheEnvironment) {
    struct Case {
        const char* value;
        double gamma;
    };
    // Only the two positive, moderate values come back as numbers; unset, empty, non-numeric,
    // negative, zero and 1e9 all give 0.
    const Case cases[] = {
        {nullptr, 0},  {"2.2", 2.2}, {"1", 1.0}, {"", 0},
        {"bright", 0}, {"-1", 0},    {"0", 0},   {"1e9", 0},
    };
    for (const Case& c : cases) {
        ScopedEnvironment environment("VIEWING_GAMMA", c.value);
        EXPECT_DOUBLE_EQ(viewingGamma(), c.gamma) << (c.value ? c.value : "(unset)");
    }
}

TEST(PngDecoder, CorrectsGammaOnlyWhenADisplayGammaIsGiven) {
    std::string path = scratchDir("png-gamma") + "/grey.png";
    unsigned char grey[4] = {128, 128, 128, 128};
    ASSERT_TRUE(assets::writePng(path.c_str(), 2, 2, 1, grey));
    struct Case {
        double screenGamma;
        int expected;
    };
    // The file has no gAMA chunk, so it is taken as sRGB (1/2.2): a 2.2
    // display shows it as stored, a linear one needs (128/255)^2.2.
    const Case cases[] = {{0, 128}, {2.2, 128}, {1.0, 56}};
    for (const Case& c : cases) {
        PngImage image;
        ASSERT_TRUE(decodeFile(path, image, c.screenGamma));
        // A tolerance of 1 absorbs rounding: (128/255)^2.2 is about 0.2196, times 255 gives 56.
        EXPECT_NEAR(image.pixels[0], c.expected, 1) << c.screenGamma;
    }
}

// A 40x10 picture is exactly 400 pixels, so a budget of 400 passes and 399 fails.
TEST(PngDecoder, RefusesPicturesOverTheBudget) {
    std::string path = scratchDir("png-budget") + "/wide.png";
    std::vector<unsigned char> pixels(40 * 10 * 3, 9);
    ASSERT_TRUE(assets::writePng(path.c_str(), 40, 10, 3, pixels.data()));
    PngImage image;
    EXPECT_TRUE(decodeFile(path, image, 0, 400));
    EXPECT_FALSE(decodeFile(path, image, 0, 399));
    // The refused decode leaves the image empty even though the same PngImage held the earlier
    // successful one.
    EXPECT_EQ(image.width, 0);
    EXPECT_TRUE(image.pixels.empty());
}

TEST(FitTextureSize, ScalesDownOnlyWhatTheGlCannotTake) {
    struct Case {
        int width, height, maxSize;
        bool powersOfTwoOnly;
        int fitWidth, fitHeight;
    };
    // Without the power-of-two rule only a side over the limit is clamped (2048x300 becomes
    // 1024x300, aspect not kept); with it each side also rounds down, so 3000x1023 becomes
    // 1024x512.
    const Case cases[] = {
        {5, 3, 1024, false, 5, 3},           {2048, 300, 1024, false, 1024, 300},
        {300, 5000, 1024, false, 300, 1024}, {5, 3, 1024, true, 4, 2},
        {256, 1, 1024, true, 256, 1},        {3000, 1023, 1024, true, 1024, 512},
    };
    for (const Case& c : cases) {
        int width = c.width, height = c.height;
        fitTextureSize(width, height, c.maxSize, c.powersOfTwoOnly);
        EXPECT_EQ(width, c.fitWidth) << c.width << "x" << c.height;
        EXPECT_EQ(height, c.fitHeight) << c.width << "x" << c.height;
    }
}
