/*
 * Tests loadPngTexture inside an offscreen GL context, using PNGs that assets::writePng and
 * writePalettePng put in a scratch folder. Each kind of PNG (grey, grey-alpha, RGB, RGBA, 16-bit,
 * interlaced, palette with and without transparency) must load as a bound texture with linear
 * filtering, repeat wrapping and no mipmaps. Read back as RGBA, its level 0 must equal the file's
 * pixels expanded by expandToRgba. Other tests check that the pixel store is left as found and
 * that over-wide pictures are shrunk to the GL's maximum. Bad files must give name 0, a zero size,
 * a libpng message and no box.
 */
#include "assets/PngTexture.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "assets/ImageWriter.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace {

GLint levelParameter(GLint level, GLenum name) {
    GLint value = -1;
    // Starts at -1 so a failed query cannot pass for a real value. A level with no image reports
    // width 0, which is how missing mipmaps show.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint textureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

// Level 0 of the bound texture as tightly packed RGBA.
std::vector<unsigned char> readRgba(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Packing alignment 1 for the read, then GL's default of 4 again afterwards.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

std::vector<unsigned char> counting(std::size_t count, int step) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * step + 11);
    return bytes;
}

// What the texture must hold: each file pixel as RGBA.
std::vector<unsigned char> expandToRgba(const std::vector<unsigned char>& pixels, int channels) {
    std::vector<unsigned char> rgba;
    for (std::size_t i = 0; i < pixels.size(); i += channels) {
        const unsigned char* p = &pixels[i];
        switch (channels) {
        case 1:
            // Grey fills all three colour channels, and alpha is 255 when the file has none.
            rgba.insert(rgba.end(), {p[0], p[0], p[0], 255});
            break;
        case 2:
            rgba.insert(rgba.end(), {p[0], p[0], p[0], p[1]});
            break;
        case 3:
            rgba.insert(rgba.end(), {p[0], p[1], p[2], 255});
            break;
        default:
            // Four channels are copied as they are.
            rgba.insert(rgba.end(), {p[0], p[1], p[2], p[3]});
        }
    }
    return rgba;
}

class PngTexture : public ::testing::Test {
  protected:
    // Every GL call below needs the offscreen context to be current.
    void SetUp() override { ASSERT_TRUE(context.ok()); }

    // Loads the file and checks what every PNG texture has in common.
    GLuint loadChecked(const std::string& path, int width, int height, bool alpha) {
        PngInfo info;
        GLuint name = loadPngTexture(path.c_str(), info);
        EXPECT_NE(name, 0u) << path;
        EXPECT_EQ(info.width, width) << path;
        EXPECT_EQ(info.height, height) << path;
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // The loader must leave the new texture bound, since the queries below read whatever is
        // bound.
        EXPECT_EQ(GLuint(bound), name) << path;
        // A file without alpha must get a format with no alpha bits, and one with alpha must get
        // some.
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE) > 0, alpha) << path;
        EXPECT_GT(levelParameter(0, GL_TEXTURE_RED_SIZE), 0) << path;
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0) << path << ": no mipmaps";
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << path;
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << path;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << path;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT) << path;
        return name;
    }

    platform::OffscreenContext context;
    std::string dir = scratchDir("png-texture");
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(PngTexture, LoadsEveryKindOfPngIntact) {
    // 5 x 3: rows of 15 or 5 bytes, not a multiple of 4; 9 x 9 for Adam7.
    struct Case {
        const char* name;
        int width, height, channels;
        assets::PngWriteOptions options;
        bool alpha;
    };
    const Case cases[] = {
        {"rgb.png", 5, 3, 3, {}, false},
        {"rgba.png", 5, 3, 4, {}, true},
        {"grey.png", 5, 3, 1, {}, false},
        {"grey-alpha.png", 5, 3, 2, {}, true},
        {"rgb16.png", 5, 3, 3, {16, false, 6}, false},
        {"grey-alpha16.png", 5, 3, 2, {16, false, 6}, true},
        {"interlaced.png", 9, 9, 4, {8, true, 6}, true},
        {"interlaced-rgb16.png", 9, 9, 3, {16, true, 6}, false},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/" + c.name;
        // The picture's data is counting bytes, channel after channel, row after row.
        std::vector<unsigned char> pixels =
            counting(std::size_t(c.width) * c.height * c.channels, 37);
        ASSERT_TRUE(assets::writePng(path.c_str(), c.width, c.height, c.channels, pixels.data(),
                                     c.options));
        GLuint name = loadChecked(path, c.width, c.height, c.alpha);
        EXPECT_EQ(readRgba(c.width, c.height), expandToRgba(pixels, c.channels)) << c.name;
        // Deleted on each pass so the cases do not share texture names.
        glDeleteTextures(1, &name);
    }
    // No case may raise a message box.
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(PngTexture, ExpandsPalettesWithAndWithoutTransparency) {
    const unsigned char palette[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    // Only the first two palette entries get alpha.
    const unsigned char alpha[] = {0, 128}; // the third entry stays opaque
    const unsigned char indices[] = {0, 1, 2, 2, 1, 0};
    struct Case {
        const char* name;
        int alphaCount;
    };
    for (Case c : {Case{"palette.png", 0}, Case{"palette-trns.png", 2}}) {
        std::string path = dir + "/" + c.name;
        ASSERT_TRUE(
            assets::writePalettePng(path.c_str(), 3, 2, indices, palette, 3, alpha, c.alphaCount));
        // With no transparency chunk the texture must have no alpha bits.
        GLuint name = loadChecked(path, 3, 2, c.alphaCount > 0);
        std::vector<unsigned char> expected;
        for (unsigned char index : indices) {
            const unsigned char* rgb = palette + 3 * index;
            // With transparency, index 1 gets alpha 128 and index 2, past the two alpha entries,
            // gets 255.
            unsigned char a = index < c.alphaCount ? alpha[index] : 255;
            expected.insert(expected.end(), {rgb[0], rgb[1], rgb[2], a});
        }
        EXPECT_EQ(readRgba(3, 2), expected) << c.name;
        glDeleteTextures(1, &name);
    }
}

TEST_F(PngTexture, LeavesThePixelStoreAsFound) {
    std::string path = dir + "/store.png";
    std::vector<unsigned char> pixels = counting(7 * 3 * 3, 5);
    ASSERT_TRUE(assets::writePng(path.c_str(), 7, 3, 3, pixels.data()));
    // Unusual alignments: rows of 7 RGB pixels are 21 bytes, which an unpack alignment of 8 would
    // misread unless the loader sets its own.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    PngInfo info;
    GLuint name = loadPngTexture(path.c_str(), info);
    ASSERT_NE(name, 0u);
    GLint unpack = 0, pack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
    EXPECT_EQ(unpack, 8);
    EXPECT_EQ(pack, 2);
    // Unpack goes back to GL's default for what follows in this context.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EXPECT_EQ(readRgba(7, 3), expandToRgba(pixels, 3));
    glDeleteTextures(1, &name);
}

TEST_F(PngTexture, ScalesDownAPictureLargerThanTheGlTakes) {
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    std::string path = dir + "/wide.png";
    std::vector<unsigned char> pixels(std::size_t(maxSize + 1) * 2 * 3, 200);
    ASSERT_TRUE(assets::writePng(path.c_str(), maxSize + 1, 2, 3, pixels.data()));
    // info reports the file's own width, maxSize + 1, while level 0 holds maxSize texels.
    GLuint name = loadChecked(path, maxSize + 1, 2, false);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_WIDTH), maxSize);
    EXPECT_EQ(levelParameter(0, GL_TEXTURE_HEIGHT), 2);
    glDeleteTextures(1, &name);
}

TEST_F(PngTexture, MissingOrDamagedFilesGiveNameZeroAndNoBox) {
    std::vector<unsigned char> pixels = counting(16 * 16 * 3, 3);
    std::string good = dir + "/good.png";
    ASSERT_TRUE(assets::writePng(good.c_str(), 16, 16, 3, pixels.data()));
    std::ifstream in(good, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string corrupt = bytes;
    corrupt[bytes.size() / 2] ^= 0x55; // breaks the image data's checksum
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"truncated", bytes.substr(0, bytes.size() / 2)},
        {"corrupt", corrupt},
        {"not a PNG", "\xFF\xD8\xFF\xE0 a JPEG start"},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        std::string path = dir + "/bad.png";
        writeFile(path, c.bytes);
        PngInfo info;
        // libpng's messages go to stderr, captured here to be checked.
        testing::internal::CaptureStderr();
        EXPECT_EQ(loadPngTexture(path.c_str(), info), 0u) << c.name;
        std::string messages = testing::internal::GetCapturedStderr();
        EXPECT_EQ(info.width, 0) << c.name;
        EXPECT_EQ(info.height, 0) << c.name;
        // An empty file gives no libpng message, so only the other cases look for one.
        if (!c.bytes.empty()) {
            EXPECT_NE(messages.find("libpng error: "), std::string::npos) << c.name;
        }
    }
    PngInfo info;
    // A path to no file gives 0 as well, and no box.
    EXPECT_EQ(loadPngTexture("Data\\no-such-picture.png", info), 0u);
    EXPECT_TRUE(boxes.boxes.empty());
}
