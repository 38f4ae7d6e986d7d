/*
 * Builds one GL texture from a picture file: the constructor calls load, which clears the fields
 * and sends the path to loadPng or loadJpegFile as usesPngLoader decides. Each path first takes an
 * already decoded picture from the preload and reads the file only when it has none.
 */
#include "assets/Texture.h"

#include "assets/ImagePreload.h"
#include "assets/JpegLoader.h"
#include "assets/PngTexture.h"
#include "gl/GL.h"
#include "platform/MessageBox.h"

#include <cstring>

Texture::Texture(const char* path, ImagePreload* preload) {
    load(path, preload);
}

// The texture name stays in the GL: the contexts keep it until they end.
Texture::~Texture() = default;

void Texture::clamp() {
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void Texture::repeat() {
    glBindTexture(GL_TEXTURE_2D, textureId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
}

void Texture::bind() {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void Texture::unbind() {
    glDisable(GL_TEXTURE_2D);
}

namespace {

char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// ASCII letters only; equal only when both strings end together, so "pngx" is not "png".
bool equalsIgnoringCase(const char* a, const char* b) {
    for (; *a && *b; ++a, ++b)
        if (lowerAscii(*a) != lowerAscii(*b))
            return false;
    return *a == *b;
}

} // namespace

// A null path goes to the JPEG loader. Only the first dot counts: "a.b.png" compares "b.png" and
// also goes to JPEG.
bool Texture::usesPngLoader(const char* path) {
    const char* dot = path ? std::strchr(path, '.') : nullptr;
    return dot && equalsIgnoringCase(dot + 1, "png");
}

// Cleared first, so every failing path leaves name and size 0.
void Texture::load(const char* path, ImagePreload* preload) {
    textureId = 0;
    width = 0;
    height = 0;
    if (usesPngLoader(path))
        loadPng(path, preload);
    else
        loadJpegFile(path, preload);
}

// A preloaded picture is only uploaded; otherwise loadPngTexture reads and uploads the file.
void Texture::loadPng(const char* path, ImagePreload* preload) {
    PngImage image;
    if (preload && preload->takePng(path, image)) {
        textureId = uploadPngTexture(image);
        width = image.width;
        height = image.height;
        return;
    }
    PngInfo info;
    textureId = loadPngTexture(path, info);
    width = info.width;
    height = info.height;
}

void Texture::loadJpegFile(const char* path, ImagePreload* preload) {
    std::unique_ptr<JpegImage> image = preload ? preload->takeJpeg(path) : nullptr;
    if (!image)
        image = loadJpeg(path);
    if (!image)
        return; // loadJpeg has shown its box
    if (!convertJpegToRgb(*image)) {
        platform::showMessageBox(nullptr, "Unable to load JPG File!", path,
                                 platform::MessageIcon::None);
        return;
    }
    glGenTextures(1, &textureId);
    glBindTexture(GL_TEXTURE_2D, textureId);
    // Rows are tightly packed whatever their length, so the upload reads
    // them with alignment 1.
    pushTightPixelStore();
    // gluBuild2DMipmaps makes every mipmap level from this one picture, with 3 components.
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, image->width, image->height, GL_RGB, GL_UNSIGNED_BYTE,
                      image->pixels);
    popPixelStore();
    // Minification blends within the nearest mipmap level; magnification is linear.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    width = image->width;
    height = image->height;
    // The decoded picture is freed here: the GL holds its own copy.
}
