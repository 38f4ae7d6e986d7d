#include "scenes/StandIns.h"

#include "assets/PngTexture.h"
#include "gl/GL.h"
#include "scenes/SceneCamera.h"
#include "scenes/SphereMap.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int standInSize = 4; // a power of two, as every shipped picture is

// Little-endian: 1 becomes the bytes 01 00 00 00, whatever the host's order.
void putInt(std::vector<unsigned char>& bytes, std::int32_t value) {
    unsigned char le[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    bytes.insert(bytes.end(), le, le + 4);
}

// Writes the float's bit pattern as an int, so 1.0f becomes 00 00 80 3F.
void putFloat(std::vector<unsigned char>& bytes, float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(bytes, bits);
}

} // namespace

const float silentSpectrum[512] = {};

std::unique_ptr<Texture> pngStandIn() {
    PngImage image;
    image.width = image.height = standInSize;
    image.channels = 4;
    // Every channel 255: opaque white, 64 bytes.
    image.pixels.assign(standInSize * standInSize * 4, 255);
    auto texture = std::make_unique<Texture>();
    texture->textureId = uploadPngTexture(image);
    return texture;
}

std::unique_ptr<Texture> jpegStandIn() {
    // All-zero bytes: a black picture, 48 bytes.
    const unsigned char pixels[standInSize * standInSize * 3] = {};
    auto texture = std::make_unique<Texture>();
    glGenTextures(1, &texture->textureId);
    glBindTexture(GL_TEXTURE_2D, texture->textureId);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, standInSize, standInSize, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

// The bytes are the header counts, then three vertices of five floats each in the order shown,
// then the three indices.
std::unique_ptr<Model> triangleStandIn() {
    std::vector<unsigned char> bytes;
    putInt(bytes, 1); // meshes
    putInt(bytes, 3); // vertices
    putInt(bytes, 1); // triangles
    putInt(bytes, 0); // no name
    const float vertices[3][5] = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {0, 10, 0, 0, 1}};
    for (const auto& vertex : vertices)
        for (float value : vertex)
            putFloat(bytes, value);
    for (int index : {0, 1, 2})
        putInt(bytes, index);
    auto model = std::make_unique<Model>();
    readEbr(bytes.data(), bytes.size(), *model);
    return model;
}

// Only the GL texture is deleted; the Texture object itself goes when its owner drops it.
void freeStandIn(Texture& texture) {
    glDeleteTextures(1, &texture.textureId);
}

void drawSphereMappedStandIn() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    auto picture = jpegStandIn();
    auto triangle = triangleStandIn();
    lookFromDistance(400);
    glColor3f(1, 1, 1);
    enableSphereMap();
    picture->bind();
    triangle->draw();
    picture->unbind();
    disableSphereMap();
    // Only the picture has a GL texture to free here; the triangle goes with its unique_ptr.
    freeStandIn(*picture);
}
