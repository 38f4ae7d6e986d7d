// The JPEG loader on arbitrary bytes, through a memory stream: libjpeg's
// fatal errors must come back as a refusal, never end the process, and a
// decoded picture must convert to RGB.
#include "Features.h"
#include "assets/JpegLoader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Smaller than the program's own limit, so that each run stays quick; the
// code path is the same.
constexpr long kFuzzMaxPixels = 1L << 20;

volatile unsigned checksum;

// Every marker the file holds, by kind and count: frame types, tables,
// restarts, scans.
void noteMarkers(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i + 1 < size; ++i)
        if (data[i] == 0xFF && data[i + 1] != 0x00 && data[i + 1] != 0xFF)
            fuzz::note(data[i + 1]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    noteMarkers(data, size);
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    std::unique_ptr<JpegImage> image = readJpeg(file, kFuzzMaxPixels);
    std::fclose(file);
    if (!image)
        return 0;
    fuzz::note(256 + image->rowStride / image->width);
    if (image->width <= 0 || image->height <= 0 || !convertJpegToRgb(*image) ||
        image->rowStride != 3 * image->width)
        __builtin_trap();
    // Touch every byte, so that a short buffer shows.
    unsigned sum = 0;
    for (long i = 0; i < long(image->rowStride) * image->height; ++i)
        sum += image->pixels[i];
    checksum = sum;
    return 0;
}
