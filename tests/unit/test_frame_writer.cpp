/*
 * Checks that FrameWriter passes acquired and submitted frames to PngFrames, which writes one
 * frameNNNNNN.png per index. A writer built with 2 and true and one built with 1 and false must
 * write byte-identical files. Frames go in bottom row first and decode top row first. A frame that
 * cannot be written makes finish return false, and failure names its file.
 */
#include "assets/PngTexture.h"
#include "capture/FrameWriter.h"
#include "capture/PngFrames.h"

#include "TestPaths.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Writes frames 5 to 14, each filled with its own number, bottom row marked.
void writeFrames(FrameWriter& writer) {
    for (long index = 5; index < 15; ++index) {
        unsigned char* pixels = writer.acquire();
        // 8 by 6 pixels at 3 bytes each is 144 bytes.
        std::memset(pixels, static_cast<int>(index), 8 * 6 * 3);
        pixels[0] = 255; // bottom-left pixel, red channel
        writer.submit(index);
    }
}

} // namespace

TEST(FrameWriter, NumberedFramesTopRowFirstWhetherThreadedOrNot) {
    std::string threadedDir = scratchDir("frames-threaded");
    std::string directDir = scratchDir("frames-direct");
    {
        PngFrames threadedFiles(threadedDir, 8, 6), directFiles(directDir, 8, 6);
        FrameWriter threaded(8, 6, {&threadedFiles}, 2, true);
        FrameWriter direct(8, 6, {&directFiles}, 1, false);
        writeFrames(threaded);
        writeFrames(direct);
        EXPECT_TRUE(threaded.finish());
        EXPECT_TRUE(direct.finish());
        EXPECT_FALSE(threaded.failedYet());
    }
    for (long index = 5; index < 15; ++index) {
        char name[32];
        // Index 5 gives "/frame000005.png": six digits, zero-padded.
        std::snprintf(name, sizeof name, "/frame%06ld.png", index);
        auto a = readBytes(threadedDir + name);
        ASSERT_FALSE(a.empty()) << name;
        EXPECT_EQ(a, readBytes(directDir + name)) << name;
        PngImage image;
        std::FILE* file = std::fopen((threadedDir + name).c_str(), "rb");
        ASSERT_TRUE(file && decodePng(file, image));
        std::fclose(file);
        ASSERT_EQ(image.pixels.size(), 8u * 6 * 3);
        // Byte 1, the first pixel's green channel, avoids byte 0, which was overwritten with 255.
        EXPECT_EQ(image.pixels[1], index);
        // Byte 120, (5 * 8) * 3, starts the decoded last row, so the marked bottom-left pixel
        // lands there.
        EXPECT_EQ(image.pixels[(5 * 8) * 3], 255); // bottom-left is in the last row
    }
    size_t files = 0;
    for (auto& entry : std::filesystem::directory_iterator(threadedDir)) {
        (void)entry;
        ++files;
    }
    // Exactly ten files means nothing beyond the submitted frames was written.
    EXPECT_EQ(files, 10u);
}

TEST(FrameWriter, AFrameThatCannotBeWrittenIsReported) {
    // The "missing" subdirectory is never made, so writing the very first frame fails.
    std::string dir = scratchDir("frames-gone") + "/missing";
    PngFrames files(dir, 4, 4);
    FrameWriter writer(4, 4, {&files}, 2, true);
    for (long index = 0; index < 3; ++index) {
        writer.acquire();
        writer.submit(index);
    }
    EXPECT_FALSE(writer.finish());
    EXPECT_TRUE(writer.failedYet());
    // The reported failure names frame 0, the first one that could not be written.
    EXPECT_EQ(writer.failure(), "cannot write " + dir + "/frame000000.png");
}

// A picture read back as stored top row first makes the very file that the
// same picture bottom row first makes: the capture hands rows over unturned.
TEST(FrameWriter, TopFirstFramesMakeTheSameFilesAsBottomFirst) {
    const std::string bottomDir = scratchDir("frames-bottom-first");
    const std::string topDir = scratchDir("frames-top-first");
    unsigned char bottomFirst[8 * 6 * 3], topFirst[8 * 6 * 3];
    for (int i = 0; i < 8 * 6 * 3; ++i)
        bottomFirst[i] = static_cast<unsigned char>(i * 7);
    for (int row = 0; row < 6; ++row)
        std::memcpy(topFirst + row * 24, bottomFirst + (5 - row) * 24, 24);
    // The last argument is true for the bottom-first buffer and false for the top-first one.
    PngFrames bottomFiles(bottomDir, 8, 6, true), topFiles(topDir, 8, 6, false);
    // Frame number 3 becomes frame000003.png in each directory.
    ASSERT_TRUE(bottomFiles.take(bottomFirst, 3));
    ASSERT_TRUE(topFiles.take(topFirst, 3));
    const auto bytes = readBytes(bottomDir + "/frame000003.png");
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, readBytes(topDir + "/frame000003.png"));
}
