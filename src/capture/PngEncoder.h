// PNG encoding for a stream of same-sized pictures (capture frames): the
// deflate state and every buffer are made once, so encoding a picture
// allocates nothing. 8-bit grey, grey + alpha, RGB or RGBA, not interlaced.
// The output depends only on the pixels and the settings: the same picture
// gives the same bytes.
#pragma once

#include <cstddef>
#include <vector>

namespace assets {

class PngEncoder {
  public:
    // Each row is filtered with the filter that suits it best (the smallest
    // sum of absolute differences, as most encoders guess), or with None only.
    enum class Filters { Adaptive, None };

    // compression: zlib level 0 to 9.
    PngEncoder(int width, int height, int channels, int compression = 6,
               Filters filters = Filters::Adaptive);
    ~PngEncoder();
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
    void filterRows(const unsigned char* pixels, bool bottomUp);

    int width;
    int height;
    int channels;
    Filters filters;
    std::size_t rowBytes;
    bool ready = false;
    void* stream = nullptr;              // z_stream, kept from one picture to the next
    std::vector<unsigned char> filtered; // filter byte + row, per row
    std::vector<unsigned char> zeros;    // the row above the first
    std::vector<unsigned char> out;
    std::size_t used = 0;
};

} // namespace assets
