// PNG files straight into GL textures, over libpng 1.6.
//
// loadPngTexture is what a PNG texture relies on: a texture name or 0 (no
// message box), the file's own size, a single image level with linear
// filters and repeat wrapping, RGBA when the file has alpha or transparency
// and RGB otherwise. Decoding and upload are separate steps so that the
// decoder runs without a GL context.
#pragma once

#include <cstdio>
#include <vector>

// A decoded PNG: 8 bits a component, rows tightly packed, top row first.
struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0; // 3 (RGB), or 4 (RGBA) when the file has alpha or transparency
    std::vector<unsigned char> pixels;
};

// Pictures with more pixels than this are refused instead of decoded, so a
// small file whose header claims a huge picture cannot take all memory.
constexpr long kMaxPngPixels = 8192L * 8192L;

// The display gamma from the environment variable "VIEWING_GAMMA" (2.2 for
// a typical PC screen), or 0 when it is unset or not a positive number.
double viewingGamma();

// Decodes an open file. Palette and grey pictures become RGB, transparency
// becomes alpha, 16-bit samples are scaled to 8 bits, interlaced files are
// put together. With a screenGamma above 0 the samples are corrected from
// the file's gamma (its gAMA or sRGB chunk, else 1/2.2) to that display;
// with 0 they stay as stored. False on any failure, including a picture of
// more than maxPixels pixels. libpng's own messages go to standard error.
bool decodePng(std::FILE* file, PngImage& image, double screenGamma = 0,
               long maxPixels = kMaxPngPixels);

// The size a width × height picture gets as a texture: each side at most
// maxSize, and a power of two (the largest not above it) when the GL cannot
// take other sizes.
void fitTextureSize(int& width, int& height, int maxSize, bool powersOfTwoOnly);

// Uploads the picture as image level 0 of a new texture, left bound to
// GL_TEXTURE_2D: 3 or 4 components, wrap GL_REPEAT, filters GL_LINEAR,
// scaled down first when the GL cannot take its size. The pixel store state
// (pack and unpack alignment included) is left as found. Returns the name.
unsigned int uploadPngTexture(const PngImage& image);

// Saves the pixel store state and sets tightly packed rows (alignment 1,
// no row length, no skips) for both pack and unpack; popPixelStore puts the
// saved state back. Pictures in memory are always tightly packed.
void pushTightPixelStore();
void popPixelStore();

struct PngInfo {
    int width = 0; // of the picture in the file, before any scaling
    int height = 0;
};

// Opens and decodes the file ("Data\x" names are fine) with decodePng.
// False, image empty, when it is missing or cannot be decoded.
bool readPngFile(const char* path, PngImage& image, double screenGamma);

// Reads the file ("Data\x" names are fine), with the gamma of
// "VIEWING_GAMMA" when it is set, and uploads it. Returns the texture name
// and fills info, or returns 0 and leaves info zero when the file is
// missing or cannot be decoded. Shows no message box.
unsigned int loadPngTexture(const char* path, PngInfo& info);
