/*
 * Checks the PNG, palette PNG and JPEG writers: valid calls give files with their format's
 * signature, and bad channel counts, a zero width or a missing folder return false.
 */
#include "assets/ImageWriter.h"

#include "TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

// Reads the whole file; a missing file gives an empty vector, so at() throws and the test fails
// instead of reading past the end.
std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

} // namespace

TEST(ImageWriter, WritesFilesWithTheirSignatures) {
    std::string dir = scratchDir("image-writer");
    // One 60-byte buffer serves every call, four bytes per pixel at most.
    std::vector<unsigned char> pixels(5 * 3 * 4, 200);
    ASSERT_TRUE(assets::writePng((dir + "/a.png").c_str(), 5, 3, 4, pixels.data()));
    ASSERT_TRUE(assets::writePng((dir + "/b.png").c_str(), 5, 3, 3, pixels.data(), {16, true, 9}));
    ASSERT_TRUE(assets::writeJpeg((dir + "/c.jpg").c_str(), 5, 3, 3, pixels.data(), 90));
    // Two three-byte palette entries and one alpha value, with all 15 indices set to 1.
    unsigned char palette[6] = {0, 0, 0, 255, 255, 255}, alpha[1] = {0};
    std::vector<unsigned char> indices(15, 1);
    ASSERT_TRUE(assets::writePalettePng((dir + "/d.png").c_str(), 5, 3, indices.data(), palette, 2,
                                        alpha, 1));
    for (const char* name : {"/a.png", "/b.png", "/d.png"})
        EXPECT_EQ(readBytes(dir + name).at(1), 'P') << name;
    EXPECT_EQ(readBytes(dir + "/c.jpg").at(0), 0xFF);
}

TEST(ImageWriter, RefusesWhatItCannotWrite) {
    std::string dir = scratchDir("image-writer-bad");
    unsigned char pixel[4] = {};
    EXPECT_FALSE(assets::writePng((dir + "/x.png").c_str(), 1, 1, 5, pixel));
    EXPECT_FALSE(assets::writePng((dir + "/x.png").c_str(), 0, 1, 3, pixel));
    EXPECT_FALSE(assets::writeJpeg((dir + "/x.jpg").c_str(), 1, 1, 2, pixel, 90));
    EXPECT_FALSE(assets::writePng((dir + "/missing/x.png").c_str(), 1, 1, 3, pixel));
}
