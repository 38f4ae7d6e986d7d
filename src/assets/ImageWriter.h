// Writing pictures to files: capture frames, content tools and test fixtures.
// Pixels are tightly packed, top row first, 8 bits a component. A path is
// written where it says (only '\' made '/'): "Data/x" is the working
// folder's, never the Data folder the demo reads from, which may be elsewhere.
#pragma once

namespace assets {

struct PngWriteOptions {
    int bitDepth = 8;        // 8, or 16 (each component widened to 16 bits)
    bool interlaced = false; // Adam7
    int compression = 6;     // zlib level 0 to 9
};

// libpng's colour type for channels 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA;
// -1 for any other count.
int pngColorType(int channels);

// channels: 1 grey, 2 grey + alpha, 3 RGB, 4 RGBA. False on any failure.
bool writePng(const char* path, int width, int height, int channels, const unsigned char* pixels,
              const PngWriteOptions& options = {});

// Palette PNG: indices one byte a pixel, palette of paletteSize RGB triples,
// and alpha for the first alphaCount entries (0 for none).
bool writePalettePng(const char* path, int width, int height, const unsigned char* indices,
                     const unsigned char* paletteRgb, int paletteSize,
                     const unsigned char* paletteAlpha, int alphaCount);

// channels: 1 grey, 3 RGB, 4 CMYK. quality 1 to 100. False on any failure.
bool writeJpeg(const char* path, int width, int height, int channels, const unsigned char* pixels,
               int quality);

} // namespace assets
