/*
 * Tests how Texture turns PNG and JPEG files into GL textures. Each test gets an offscreen GL
 * context, a scratch folder for generated pictures, and a RecordingMessageBoxes that collects the
 * boxes shown. The files are written with assets::writePng or writeJpeg and then loaded through
 * Texture's constructor. The tests then query the bound texture's levels, filters, wrap modes and
 * texels, plus the pixel store and the texturing flag. The cases show which loader is picked.
 * "UPPER.PNG" takes the PNG path, while ".pngx", no extension and a '.' in a directory name take
 * the JPEG path.
 */
#include "assets/Texture.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "assets/ImageWriter.h"
#include "assets/JpegLoader.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Starts at -1 so a failed query is told apart from a missing level, which reports width 0.
GLint levelParameter(GLint level, GLenum name) {
    GLint value = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, name, &value);
    return value;
}

GLint textureParameter(GLenum name) {
    GLint value = -1;
    glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
    return value;
}

GLuint boundTexture() {
    GLint bound = -1;
    // A failed query leaves -1, which the cast turns into the largest GLuint, and that matches no
    // texture id.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    return GLuint(bound);
}

// Level 0 of the bound texture as tightly packed RGB.
std::vector<unsigned char> readRgb(int width, int height) {
    std::vector<unsigned char> pixels(std::size_t(width) * height * 3);
    // Alignment 1 because width * 3 need not be a multiple of 4; for example, width 2 gives 6-byte
    // rows. It is set back to 4, the GL default, afterwards.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return pixels;
}

std::vector<unsigned char> counting(std::size_t count, int step) {
    std::vector<unsigned char> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<unsigned char>(i * step + 3);
    return bytes;
}

// Members are built in declaration order (context, dir, boxes) before SetUp, so SetUp can only
// check the context afterwards.
class TextureFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(context.ok()); }

    std::string writePng(const std::string& name, int width, int height, int channels) {
        std::string path = dir + "/" + name;
        std::vector<unsigned char> pixels = counting(std::size_t(width) * height * channels, 17);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return void and this helper
        // returns the path.
        EXPECT_TRUE(assets::writePng(path.c_str(), width, height, channels, pixels.data()));
        return path;
    }

    std::string writeJpeg(const std::string& name, int width, int height, int channels) {
        std::string path = dir + "/" + name;
        std::vector<unsigned char> pixels = counting(std::size_t(width) * height * channels, 29);
        // Quality 95 still loses detail, so texel comparisons go against the decoder's output, not
        // these bytes.
        EXPECT_TRUE(assets::writeJpeg(path.c_str(), width, height, channels, pixels.data(), 95));
        return path;
    }

    // What the JPEG path leaves: RGB with the whole mipmap chain.
    void expectJpegTexture(const Texture& texture, const std::string& what) {
        EXPECT_NE(texture.textureId, 0u) << what;
        EXPECT_EQ(boundTexture(), texture.textureId) << what;
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE), 0) << what;
        EXPECT_GT(levelParameter(0, GL_TEXTURE_RED_SIZE), 0) << what;
        int level = 0;
        // Climbs while the next level exists. For example, 8 x 4 has levels 8x4, 4x2, 2x1 and 1x1,
        // so level ends at 3.
        while (levelParameter(level + 1, GL_TEXTURE_WIDTH) > 0)
            ++level;
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_WIDTH), 1) << what << ": chain down to 1x1";
        EXPECT_EQ(levelParameter(level, GL_TEXTURE_HEIGHT), 1) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_NEAREST) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT) << what;
    }

    // What the PNG path leaves: one level, linear filters.
    void expectPngTexture(const Texture& texture, bool alpha, const std::string& what) {
        EXPECT_NE(texture.textureId, 0u) << what;
        EXPECT_EQ(boundTexture(), texture.textureId) << what;
        // The alpha size is compared as present or absent, because the exact bit count depends on
        // the implementation.
        EXPECT_EQ(levelParameter(0, GL_TEXTURE_ALPHA_SIZE) > 0, alpha) << what;
        // A width of 0 at level 1 means only level 0 was defined.
        EXPECT_EQ(levelParameter(1, GL_TEXTURE_WIDTH), 0) << what << ": no mipmaps";
        EXPECT_EQ(textureParameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT) << what;
        EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT) << what;
    }

    // The one box a failed JPEG load shows, naming the path; a failed PNG load shows none.
    std::vector<RecordedBox> jpegBox(const std::string& path) {
        return {{nullptr, "Unable to load JPG File!", path, platform::MessageIcon::None}};
    }

    platform::OffscreenContext context;
    std::string dir = scratchDir("texture");
    RecordingMessageBoxes boxes;
};

} // namespace

TEST_F(TextureFile, PngPathGivesOneLinearLevelWithTheFilesAlpha) {
    // 6 x 5 is not a power of two, and the PNG path keeps it as it is.
    for (int channels : {3, 4}) {
        std::string path = writePng("pic" + std::to_string(channels) + ".png", 6, 5, channels);
        Texture texture(path.c_str());
        expectPngTexture(texture, channels == 4, path);
        EXPECT_EQ(texture.width, 6);
        EXPECT_EQ(texture.height, 5);
    }
    std::string upper = writePng("UPPER.PNG", 4, 4, 4);
    Texture texture(upper.c_str());
    expectPngTexture(texture, true, upper);
    // Loading binds the texture but must leave GL_TEXTURE_2D disabled.
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TextureFile, JpegPathGivesAnRgbMipmapChainAndTheFilesSize) {
    struct Case {
        std::string name;
        int width, height, channels;
    };
    // Grey (1 channel) and CMYK (4 channel) files must still come out as RGB with no alpha, and
    // ".pngx" and extensionless names go the JPEG way.
    const Case cases[] = {
        {"colour.jpg", 8, 4, 3}, {"grey.jpeg", 16, 16, 1}, {"cmyk.jpg", 4, 8, 4},
        {"odd.jpg", 5, 3, 3}, // GLU rescales it; width and height stay the file's
        {"pic.pngx", 8, 8, 3},   {"noextension", 8, 8, 3},
    };
    for (const Case& c : cases) {
        std::string path = writeJpeg(c.name, c.width, c.height, c.channels);
        Texture texture(path.c_str());
        expectJpegTexture(texture, c.name);
        EXPECT_EQ(texture.width, c.width) << c.name;
        EXPECT_EQ(texture.height, c.height) << c.name;
    }
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(TextureFile, JpegRowsArriveAsDecodedForAnyWidth) {
    // Rows of 6 bytes: with the default unpack alignment of 4 every row after
    // the first would start 2 bytes late.
    struct Case {
        std::string name;
        int width, height, channels;
    };
    const Case cases[] = {
        {"narrow.jpg", 2, 8, 3}, {"narrow-grey.jpg", 2, 8, 1}, {"narrow-cmyk.jpg", 2, 8, 4}};
    for (const Case& c : cases) {
        std::string path = writeJpeg(c.name, c.width, c.height, c.channels);
        // The decoder's own RGB output is the reference, since JPEG is lossy.
        std::unique_ptr<JpegImage> decoded = loadJpeg(path.c_str());
        ASSERT_NE(decoded, nullptr);
        ASSERT_TRUE(convertJpegToRgb(*decoded));
        // Copies rowStride * height bytes, so it equals readRgb's packed rows only when rowStride
        // is width * 3.
        std::vector<unsigned char> expected(decoded->pixels,
                                            decoded->pixels + decoded->rowStride * decoded->height);
        Texture texture(path.c_str());
        ASSERT_NE(texture.textureId, 0u) << c.name;
        EXPECT_EQ(readRgb(c.width, c.height), expected) << c.name;
    }
}

TEST_F(TextureFile, UploadsLeaveThePixelStoreAsFound) {
    std::string jpeg = writeJpeg("store.jpg", 2, 2, 3);
    std::string png = writePng("store.png", 3, 3, 3);
    for (const std::string& path : {jpeg, png}) {
        // Non-default values, so that resetting to defaults instead of restoring would be caught.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
        glPixelStorei(GL_PACK_ALIGNMENT, 2);
        Texture texture(path.c_str());
        EXPECT_NE(texture.textureId, 0u) << path;
        GLint unpack = 0, pack = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
        glGetIntegerv(GL_PACK_ALIGNMENT, &pack);
        EXPECT_EQ(unpack, 8) << path;
        EXPECT_EQ(pack, 2) << path;
    }
}

TEST_F(TextureFile, FailedLoadsLeaveAnEmptyTexture) {
    // A PNG file whose first '.' is in a directory name goes to the JPEG
    // loader, which cannot read it.
    std::filesystem::create_directories(dir + "/old.pictures");
    std::string misrouted = writePng("old.pictures/pic.png", 4, 4, 3);
    std::string notJpeg = dir + "/text.jpg";
    // Named .jpg but holds text, so the JPEG loader gets a file it cannot decode.
    writeFile(notJpeg, "plain text, not a picture");
    struct Case {
        std::string path;
        bool box;
    };
    const Case cases[] = {
        {"Data\\no-such-picture.jpg", true},
        {misrouted, true},
        {notJpeg, true},
        {"Data\\no-such-picture.png", false},
    };
    for (const Case& c : cases) {
        boxes.boxes.clear();
        // Whatever the loaders print to stderr during a failing load is captured and dropped.
        testing::internal::CaptureStderr();
        Texture texture(c.path.c_str());
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(texture.textureId, 0u) << c.path;
        EXPECT_EQ(texture.width, 0) << c.path;
        EXPECT_EQ(texture.height, 0) << c.path;
        EXPECT_EQ(boxes.boxes, c.box ? jpegBox(c.path) : std::vector<RecordedBox>{}) << c.path;
        // Binding an empty texture binds id 0 rather than leaving an earlier binding.
        texture.bind();
        EXPECT_EQ(boundTexture(), 0u) << c.path;
        texture.unbind();
    }
}

TEST_F(TextureFile, BindAndUnbindSwitchTexturingAndKeepTheBinding) {
    Texture texture(writePng("bind.png", 4, 4, 4).c_str());
    // Unbinds first so that bind must bind the texture itself.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.bind();
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_EQ(boundTexture(), texture.textureId);
    texture.unbind();
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    // unbind only disables texturing; the binding stays.
    EXPECT_EQ(boundTexture(), texture.textureId);
}

TEST_F(TextureFile, ClampAndRepeatSetTheWrapModes) {
    Texture texture(writeJpeg("wrap.jpg", 4, 4, 3).c_str());
    // clamp must bind the texture before setting the wrap modes, as the next check shows.
    glBindTexture(GL_TEXTURE_2D, 0);
    texture.clamp();
    EXPECT_EQ(boundTexture(), texture.textureId);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);
    texture.repeat();
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_S), GL_REPEAT);
    EXPECT_EQ(textureParameter(GL_TEXTURE_WRAP_T), GL_REPEAT);
}

TEST_F(TextureFile, SameFileTwiceGivesTwoTextures) {
    for (const std::string& path :
         {writePng("twice.png", 4, 4, 3), writeJpeg("twice.jpg", 4, 4, 3)}) {
        Texture first(path.c_str());
        Texture second(path.c_str());
        EXPECT_NE(first.textureId, 0u);
        // Loading a file twice makes a second GL texture, not a shared one.
        EXPECT_NE(first.textureId, second.textureId) << path;
    }
}
