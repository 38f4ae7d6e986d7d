/*
 * Tests the JPEG loader on files written by the JPEG writer at quality 100. It covers decoded
 * sizes, row strides and banded colours for RGB, grey and CMYK, the conversion of each to RGB,
 * truncated and rejected data, and readJpeg's pixel budget. loadJpeg must show exactly one box
 * naming the path when it refuses a file and none otherwise, while readJpeg refuses without a box.
 * The JpegFile fixture writes into a scratch folder and records the boxes.
 */
#include "assets/JpegLoader.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "assets/ImageWriter.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

// Reads the file as one string so that tests can cut or patch its bytes.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A picture whose top half is one colour and bottom half another, so that
// a flipped or shifted decode shows.
std::vector<unsigned char> twoBands(int width, int height, const std::vector<unsigned char>& top,
                                    const std::vector<unsigned char>& bottom) {
    // Pixels are appended row by row, top row first; with height 22, rows 0 to 10 (y < 11) get the
    // top colour and rows 11 to 21 the bottom one.
    std::vector<unsigned char> pixels;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels.insert(pixels.end(), y < height / 2 ? top.begin() : bottom.begin(),
                          y < height / 2 ? top.end() : bottom.end());
    return pixels;
}

// The pixel at (x, y), component by component.
std::vector<int> pixelAt(const JpegImage& image, int x, int y) {
    // The component count comes from rowStride / width: rowStride 39 for a 13-wide picture gives
    // 3.
    int components = image.rowStride / image.width;
    const unsigned char* p = image.pixels + y * image.rowStride + x * components;
    return std::vector<int>(p, p + components);
}

void expectNear(const std::vector<int>& got, const std::vector<unsigned char>& want,
                const std::string& where) {
    // Sizes are asserted first, so a grey result checked against an RGB colour fails once instead
    // of indexing past got.
    ASSERT_EQ(got.size(), want.size()) << where;
    // Each component may differ by up to 6 from what was written, because JPEG is lossy even at
    // quality 100.
    for (std::size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 6) << where << " component " << i;
}

class JpegFile : public ::testing::Test {
  protected:
    std::string write(const char* name, int width, int height, int channels,
                      const std::vector<unsigned char>& pixels) {
        std::string path = dir + "/" + name;
        EXPECT_TRUE(assets::writeJpeg(path.c_str(), width, height, channels, pixels.data(), 100));
        return path;
    }

    void expectRefusedWithBox(const std::string& path, const std::string& what) {
        // Clearing first means that only boxes from this one load are compared, and exactly one
        // must appear.
        boxes.boxes.clear();
        EXPECT_EQ(loadJpeg(path.c_str()), nullptr) << what;
        std::vector<RecordedBox> expected = {
            {nullptr, "Unable to load JPG File!", path, platform::MessageIcon::None}};
        EXPECT_EQ(boxes.boxes, expected) << what;
    }

    std::string dir = scratchDir("jpeg-loader");
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(JpegFile, DecodesEachComponentLayoutTopRowFirst) {
    struct Case {
        const char* name;
        int channels;
        std::vector<unsigned char> top, bottom;
    };
    const Case cases[] = {
        {"colour.jpg", 3, {250, 20, 10}, {10, 20, 250}},
        {"grey.jpg", 1, {230}, {40}},
        {"cmyk.jpg", 4, {255, 0, 255, 255}, {0, 255, 255, 128}},
    };
    // Sizes that are neither powers of two nor multiples of 4 stay as they are.
    const int width = 13, height = 22;
    for (const Case& c : cases) {
        std::string path =
            write(c.name, width, height, c.channels, twoBands(width, height, c.top, c.bottom));
        std::unique_ptr<JpegImage> image = loadJpeg(path.c_str());
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width, width) << c.name;
        EXPECT_EQ(image->height, height) << c.name;
        // The rows carry no padding: 39 for RGB, 13 for grey, 52 for CMYK at width 13.
        EXPECT_EQ(image->rowStride, c.channels * width) << c.name;
        // Pixel (6, 2) lies in the top band and (12, 21), the last pixel, in the bottom band, so a
        // picture decoded bottom row first would swap them.
        expectNear(pixelAt(*image, 6, 2), c.top, std::string(c.name) + " top");
        expectNear(pixelAt(*image, width - 1, height - 1), c.bottom,
                   std::string(c.name) + " bottom");
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JpegFile, ConvertsGreyAndCmykToRgb) {
    struct Case {
        const char* name;
        int channels;
        std::vector<unsigned char> colour;
        std::vector<unsigned char> rgb;
    };
    const Case cases[] = {
        {"colour.jpg", 3, {200, 100, 50}, {200, 100, 50}},
        {"grey.jpg", 1, {90}, {90, 90, 90}},
        // Inverted inks: 0 is full ink, 255 none.
        {"cyan.jpg", 4, {0, 255, 255, 255}, {0, 255, 255}},
        {"white.jpg", 4, {255, 255, 255, 255}, {255, 255, 255}},
        {"half-black.jpg", 4, {255, 255, 255, 128}, {128, 128, 128}},
    };
    for (const Case& c : cases) {
        // Both bands get the same colour, so the whole 8 × 8 picture is one colour and any sampled
        // pixel must convert to the listed RGB value.
        std::string path = write(c.name, 8, 8, c.channels, twoBands(8, 8, c.colour, c.colour));
        std::unique_ptr<JpegImage> image = loadJpeg(path.c_str());
        ASSERT_NE(image, nullptr) << c.name;
        ASSERT_TRUE(convertJpegToRgb(*image)) << c.name;
        // After conversion every layout has three components per pixel, so the row stride is 24
        // even when the file had one or four.
        EXPECT_EQ(image->rowStride, 3 * 8) << c.name;
        expectNear(pixelAt(*image, 3, 5), c.rgb, c.name);
    }
}

TEST_F(JpegFile, TruncatedFileStillGivesTheFullPictureAndWarns) {
    std::vector<unsigned char> pixels(64 * 48 * 3);
    // Byte i is i × 7 taken mod 256, a varied pattern rather than a flat colour.
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 7);
    std::string whole = readBytes(write("whole.jpg", 64, 48, 3, pixels));
    std::string path = dir + "/truncated.jpg";
    // Keeping only the first half of the bytes cuts the file partway, yet the loader must still
    // return the full 64 × 48 picture.
    writeFile(path, whole.substr(0, whole.size() / 2));

    // libjpeg reports the cut as a warning on stderr, captured here to check its text; it must not
    // become a message box.
    testing::internal::CaptureStderr();
    std::unique_ptr<JpegImage> image = loadJpeg(path.c_str());
    std::string messages = testing::internal::GetCapturedStderr();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    EXPECT_EQ(image->rowStride, 3 * 64);
    EXPECT_NE(messages.find("Premature end of JPEG file"), std::string::npos) << messages;
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(JpegFile, DataLibjpegRejectsIsRecoveredWithTheBox) {
    std::vector<unsigned char> pixels(16 * 16 * 3, 128);
    std::string good = readBytes(write("good.jpg", 16, 16, 3, pixels));
    // The frame header with its size fields set to 60000 x 60000: a small
    // file asking for a picture of 3.6 gigapixels.
    std::string huge = good;
    // The frame header begins at this marker; bytes 5–6 after it hold the height and bytes 7–8 the
    // width, high byte first.
    std::size_t frame = huge.find("\xFF\xC0");
    ASSERT_NE(frame, std::string::npos);
    huge[frame + 5] = huge[frame + 7] = char(0xEA);
    huge[frame + 6] = huge[frame + 8] = char(0x60);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"not a JPEG", "GIF89a, not what the name says"},
        {"an empty file", ""},
        {"no image, only start and end", "\xFF\xD8\xFF\xD9"},
        {"cut inside the header", good.substr(0, 30)},
        {"a header claiming 60000 x 60000", huge},
    };
    // Each case rewrites the same file. stderr is captured so that libjpeg's messages about the
    // bad data stay out of the output; their text is not checked.
    for (const Case& c : cases) {
        std::string path = dir + "/bad.jpg";
        writeFile(path, c.bytes);
        testing::internal::CaptureStderr();
        expectRefusedWithBox(path, c.name);
        testing::internal::GetCapturedStderr();
    }
}

TEST_F(JpegFile, MissingFileShowsTheBoxWithThePathAsWritten) {
    boxes.boxes.clear();
    // The backslash path reaches the box text unchanged, not rewritten with forward slashes.
    EXPECT_EQ(loadJpeg("Data\\no-such-picture.jpg"), nullptr);
    std::vector<RecordedBox> expected = {{nullptr, "Unable to load JPG File!",
                                          "Data\\no-such-picture.jpg",
                                          platform::MessageIcon::None}};
    EXPECT_EQ(boxes.boxes, expected);
}

TEST_F(JpegFile, ReadJpegRefusesPicturesOverTheBudgetQuietly) {
    std::vector<unsigned char> pixels(32 * 32 * 3, 60);
    std::string path = write("budget.jpg", 32, 32, 3, pixels);
    // The budget counts pixels, not bytes: 32 × 32 = 1024 is allowed exactly and 1023 is refused,
    // though the RGB data takes 3072 bytes.
    for (long budget : {32L * 32L, 32L * 32L - 1}) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        std::unique_ptr<JpegImage> image = readJpeg(file, budget);
        std::fclose(file);
        EXPECT_EQ(image != nullptr, budget == 32L * 32L) << budget;
    }
    // Refusals by readJpeg show no box, unlike those of loadJpeg.
    EXPECT_TRUE(boxes.boxes.empty());
}
