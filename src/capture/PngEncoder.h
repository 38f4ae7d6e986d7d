// PNG encoding for a stream of same-sized pictures (capture frames), over
// libpng. Its allocations come from one block made by the constructor, so
// encoding a picture allocates nothing. 8-bit grey, grey + alpha, RGB or
// RGBA, not interlaced. The output depends only on the pixels and the
// settings: the same picture gives the same bytes.
#pragma once

#include <cstddef>
#include <vector>

class PngEncoder {
  public:
    // The row filters libpng may use: each row with the one that suits it
    // best (Adaptive), Up only (the fastest that still shrinks frames of
    // still backgrounds well), or None.
    enum class Filters { Adaptive, Up, None };

    // compression: zlib level 0 to 9.
    PngEncoder(int width, int height, int channels, int compression = 6,
               Filters filters = Filters::Adaptive);
    PngEncoder(const PngEncoder&) = delete;
    PngEncoder& operator=(const PngEncoder&) = delete;

    // False when the settings were refused; encode then always fails.
    bool ok() const { return ready; }

    // Encodes one picture of tightly packed rows. bottomUp: the first row in
    // memory is the bottom of the picture (OpenGL's order). The file's bytes
    // stay in data() until the next encode. False on failure (size() is 0).
    bool encode(const unsigned char* pixels, bool bottomUp);
    const unsigned char* data() const { return out.data(); }
    std::size_t size() const { return used; }

    // Writes the latest encoded picture to path. False on failure.
    bool writeFile(const char* path) const;

  private:
    bool writePicture();
    struct Callbacks; // libpng's memory and output functions, in the .cpp

    int width;
    int height;
    int channels;
    int compression;
    Filters filters;
    std::size_t rowBytes = 0;
    bool ready = false;
    std::vector<const unsigned char*> rows; // top row first, into the caller's pixels
    std::vector<unsigned char> arena;       // libpng's and zlib's memory, reused per picture
    std::size_t arenaUsed = 0;
    std::vector<unsigned char> out;
    std::size_t used = 0;
    bool overflowed = false;
};
