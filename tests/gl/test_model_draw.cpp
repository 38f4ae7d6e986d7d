/*
 * Tests Model::draw in an offscreen context. The model is built from two in-memory triangles, each
 * textured from one texel of a two-texel texture. Pixels read back show that each mesh is drawn
 * with its own texture coordinates. The tests also check that drawing leaves the client arrays off
 * and texturing as the caller set it. An empty model still leaves the arrays off and raises no GL
 * error.
 */
#include "assets/Model.h"

#include "gl/GL.h"
#include "platform/OffscreenContext.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// A mesh made in memory: vertices as x, y, z, u, v.
Mesh* makeMesh(const std::vector<float>& vertices, const std::vector<int>& indices) {
    // Sizes come from the flat lists: 15 floats give 3 vertices, and the second argument is
    // indices.size() / 3.
    Mesh* mesh = new Mesh(int(vertices.size() / 5), int(indices.size() / 3));
    for (int j = 0; j < mesh->vertexCount; ++j) {
        for (int c = 0; c < 3; ++c)
            mesh->positions[3 * j + c] = vertices[5 * j + c];
        for (int c = 0; c < 2; ++c)
            mesh->texCoords[2 * j + c] = vertices[5 * j + 3 + c];
    }
    for (std::size_t i = 0; i < indices.size(); ++i)
        mesh->indices[i] = indices[i];
    // The lists carry no normals, so they are derived from the positions.
    mesh->computeNormals();
    return mesh;
}

std::vector<int> pixelAt(int x, int y) {
    unsigned char rgba[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // Alpha is dropped, so the comparison is on colour only.
    return {rgba[0], rgba[1], rgba[2]};
}

bool anyArrayEnabled() {
    return glIsEnabled(GL_VERTEX_ARRAY) || glIsEnabled(GL_NORMAL_ARRAY) ||
           glIsEnabled(GL_TEXTURE_COORD_ARRAY);
}

} // namespace

TEST(ModelDraw, DrawsEveryMeshWithItsTextureCoordinates) {
    platform::OffscreenContext context(64, 64);
    ASSERT_TRUE(context.ok());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps the unit square onto the 64 x 64 target, so pixel (8, 8) lies at (0.125, 0.125).
    glOrtho(0, 1, 0, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Left texel red, right texel green; u = 0.75 picks green, 0.25 red.
    const unsigned char texels[] = {255, 0, 0, 0, 255, 0};
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // Each row is 2 texels of 3 bytes, 6 bytes in all, read tightly packed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texels);
    // Nearest filtering makes u = 0.75 give pure green, with no blend of the two texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);

    // Mesh 0 fills the lower-left half, mesh 1 a small triangle top right.
    Model model;
    model.meshCount = 2;
    model.meshes = new Mesh*[2];
    // All three vertices share the same u and v, so the whole triangle takes one texel's colour.
    model.meshes[0] =
        makeMesh({0, 0, 0, 0.75f, 0.5f, 1, 0, 0, 0.75f, 0.5f, 0, 1, 0, 0.75f, 0.5f}, {0, 1, 2});
    model.meshes[1] = makeMesh(
        {0.8f, 0.8f, 0, 0.25f, 0.5f, 1, 0.8f, 0, 0.25f, 0.5f, 1, 1, 0, 0.25f, 0.5f}, {0, 1, 2});
    // Blue marks pixels that no mesh covers.
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    model.draw();

    // (0.125, 0.125) has x + y < 1, inside mesh 0. (0.94, 0.875) is inside mesh 1. (0.625, 0.625)
    // is in neither mesh, so it stays blue.
    EXPECT_EQ(pixelAt(8, 8), (std::vector<int>{0, 255, 0}));
    EXPECT_EQ(pixelAt(60, 56), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(pixelAt(40, 40), (std::vector<int>{0, 0, 255}));
    // Draw must switch off any arrays it enabled before returning.
    EXPECT_FALSE(anyArrayEnabled());
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "drawing leaves texturing to the caller";
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST(ModelDraw, EmptyModelOnlySwitchesTheArrays) {
    platform::OffscreenContext context(16, 16);
    ASSERT_TRUE(context.ok());
    // A default model has no meshes to draw, yet draw still touches the array state.
    Model model;
    model.draw();
    EXPECT_FALSE(anyArrayEnabled());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}
