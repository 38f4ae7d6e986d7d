// The shipped Data/ read through the program's own loaders, with what the
// scenes and overlays rely on of each file.
#include "assets/JpegLoader.h"
#include "assets/Model.h"
#include "assets/PngTexture.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Paths under the repository root, so the tests read the shipped files themselves rather than a
// copy.
std::string dataFile(const char* name) {
    return sourceDir() + "/Data/" + name;
}

} // namespace

// Each model is loaded twice and the positions compared byte for byte, so a loader that depends on
// leftover or uninitialised state shows up as two differing loads.
TEST(ContentData, EveryModelHasAMeshZeroAndTwoLoadsAreAlike) {
    struct Case {
        const char* name;
        int vertices;
        int triangles;
    };
    const Case cases[] = {
        {"hisphere2.ebr", 2562, 5120}, {"torus2.ebr", 2304, 4608}, {"circle.ebr", 961, 1760}};
    // Collects any message box the loaders raise over all cases; the test demands none.
    RecordingMessageBoxes boxes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Model first(dataFile(c.name).c_str());
        Model second(dataFile(c.name).c_str());
        // Asserted before meshes[0] is dereferenced, so a model with no meshes stops the case
        // instead of crashing.
        ASSERT_EQ(first.meshCount, 1);
        ASSERT_EQ(second.meshCount, 1);
        const Mesh& a = *first.meshes[0];
        const Mesh& b = *second.meshes[0];
        EXPECT_EQ(a.vertexCount, c.vertices);
        EXPECT_EQ(a.triangleCount, c.triangles);
        ASSERT_EQ(a.vertexCount, b.vertexCount);
        // Three floats per vertex; the counts were asserted equal first, so memcmp stays inside
        // both arrays.
        EXPECT_EQ(std::memcmp(a.positions, b.positions, sizeof(float) * 3 * a.vertexCount), 0);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST(ContentData, TheOverlayPicturesHaveAlpha) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {{"top.png", 512, 128},     {"bottom.png", 512, 128},
                          {"Logo.png", 1024, 512},   {"Logo2.png", 1024, 512},
                          {"Greetz.png", 1024, 512}, {"Creds.png", 1024, 512}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::FILE* file = std::fopen(dataFile(c.name).c_str(), "rb");
        // Stops before decodePng could receive a null file.
        ASSERT_NE(file, nullptr);
        PngImage image;
        EXPECT_TRUE(decodePng(file, image));
        std::fclose(file);
        // Four channels means the picture carries alpha, which the overlays blend with.
        EXPECT_EQ(image.channels, 4);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, c.height);
    }
}

TEST(ContentData, TheSphereMapsAreRgbWithPowerOfTwoSides) {
    RecordingMessageBoxes boxes;
    for (const char* name : {"green.jpg", "wierd.jpg", "twirl.jpg"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<JpegImage> image = loadJpeg(dataFile(name).c_str());
        ASSERT_NE(image, nullptr);
        // A row stride of exactly three bytes per pixel means packed RGB with no padding at row
        // ends.
        EXPECT_EQ(image->rowStride, 3 * image->width);
        EXPECT_EQ(image->width, 512);
        EXPECT_EQ(image->height, 512);
    }
    EXPECT_TRUE(boxes.boxes.empty());
}
