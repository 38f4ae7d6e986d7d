// Texture given an ImagePreload: the same GL textures and the same
// boxes as without one.
#include "assets/ImagePreload.h"
#include "assets/Texture.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"
#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// A comparable snapshot of a Texture; zero counts and empty pixels stand for a failed load.
struct Made {
    unsigned name;
    int width, height;
    GLint internalFormat;
    int levels;
    std::vector<unsigned char> pixels; // level 0 as RGBA
};

Made describe(const Texture& texture) {
    Made made{texture.textureId, texture.width, texture.height, 0, 0, {}};
    if (!texture.textureId)
        return made;
    // Binds the texture, changing the current binding as a side effect.
    glBindTexture(GL_TEXTURE_2D, texture.textureId);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &made.internalFormat);
    GLint w = 0, h = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    // Counts one past the last defined level. For a single-level texture, level 0 is read (width >
    // 0, levels 1), then level 1 (width 0, levels 2). Both sides count the same way, so
    // comparisons hold.
    for (GLint width = 1; width > 0; ++made.levels)
        glGetTexLevelParameteriv(GL_TEXTURE_2D, made.levels, GL_TEXTURE_WIDTH, &width);
    made.pixels.resize(std::size_t(w) * std::size_t(h) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Read back as RGBA whatever the internal format, so PNG and JPEG results share one layout.
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, made.pixels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return made;
}

void expectSame(const Made& preloaded, const Made& direct, const std::string& what) {
    // Ids always differ between two loads, so only their presence is compared.
    EXPECT_EQ(preloaded.name != 0, direct.name != 0) << what;
    EXPECT_EQ(preloaded.width, direct.width) << what;
    EXPECT_EQ(preloaded.height, direct.height) << what;
    EXPECT_EQ(preloaded.internalFormat, direct.internalFormat) << what;
    EXPECT_EQ(preloaded.levels, direct.levels) << what;
    EXPECT_TRUE(preloaded.pixels == direct.pixels) << what << ": texels differ";
}

class TexturePreload : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(context.ok());
        // Written in SetUp so loaders meet files that exist but cannot be decoded; the missing
        // paths are never written.
        writeFile(damagedPng, "\x89PNG\r\n\x1a\n not a picture");
        writeFile(damagedJpeg, "\xff\xd8\xff not a picture");
    }

    std::vector<RecordedBox> jpegBox(const std::string& path) {
        return {{nullptr, "Unable to load JPG File!", path, platform::MessageIcon::None}};
    }

    platform::OffscreenContext context;
    RecordingMessageBoxes boxes;
    std::string dir = scratchDir("texture_preload");
    std::string damagedPng = dir + "/damaged.png", damagedJpeg = dir + "/damaged.jpg";
    std::string missingPng = dir + "/missing.png", missingJpeg = dir + "/missing.jpg";
};

} // namespace

TEST_F(TexturePreload, MakesTheSameTexturesAndBoxesAsLoadingTheFiles) {
    // Indices 3 to 6 are the damaged and missing files, checked by the expectations at the end.
    std::vector<std::string> files = {sourceDir() + "/Data/Logo.png",
                                      sourceDir() + "/Data/bottom.png",
                                      sourceDir() + "/Data/green.jpg",
                                      damagedPng,
                                      damagedJpeg,
                                      missingPng,
                                      missingJpeg};
    std::vector<Made> direct;
    std::vector<std::vector<RecordedBox>> directBoxes;
    for (const std::string& file : files) {
        // Cleared so each entry holds only the boxes from that file's load.
        boxes.boxes.clear();
        Texture texture(file.c_str());
        direct.push_back(describe(texture));
        directBoxes.push_back(boxes.boxes);
    }

    std::vector<const char*> paths;
    for (const std::string& file : files)
        paths.push_back(file.c_str());
    // The preload is built after every direct load, so the direct results do not depend on it.
    ImagePreload preload(paths.data(), paths.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        boxes.boxes.clear();
        Texture texture(files[i].c_str(), &preload);
        expectSame(describe(texture), direct[i], files[i]);
        // Each box at the same moment: while its Texture is built.
        EXPECT_EQ(boxes.boxes, directBoxes[i]) << files[i];
    }
    // Pins the recorded boxes so the comparison above cannot pass with two empty lists.
    EXPECT_EQ(directBoxes[4], jpegBox(damagedJpeg));
    EXPECT_EQ(directBoxes[6], jpegBox(missingJpeg));
    EXPECT_TRUE(directBoxes[3].empty() && directBoxes[5].empty()) << "a failed PNG shows nothing";
}

TEST_F(TexturePreload, LoadsTheFileWhenThePictureIsNotThereToTake) {
    std::string logo = sourceDir() + "/Data/Logo.png", jpeg = sourceDir() + "/Data/twirl.jpg";
    Texture directLogo(logo.c_str());
    Made wantLogo = describe(directLogo);
    Texture directJpeg(jpeg.c_str());
    Made wantJpeg = describe(directJpeg);

    const char* paths[] = {logo.c_str(), jpeg.c_str()};
    ImagePreload preload(paths, 2);
    // Taken once by the first Texture; the second reads the file itself.
    for (int round = 0; round < 2; ++round) {
        Texture fromLogo(logo.c_str(), &preload);
        expectSame(describe(fromLogo), wantLogo, logo + " round " + std::to_string(round));
        Texture fromJpeg(jpeg.c_str(), &preload);
        expectSame(describe(fromJpeg), wantJpeg, jpeg + " round " + std::to_string(round));
    }
    // Not listed at all.
    Texture unlisted((sourceDir() + "/Data/top.png").c_str(), &preload);
    EXPECT_NE(unlisted.textureId, 0u);
    // A missing listed file still shows its box when the Texture is built, not when the preload is
    // made.
    Texture missing(missingJpeg.c_str(), &preload);
    EXPECT_EQ(missing.textureId, 0u);
    EXPECT_EQ(boxes.boxes, jpegBox(missingJpeg));
}
