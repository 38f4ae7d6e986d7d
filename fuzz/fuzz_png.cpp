// The PNG decoder on arbitrary bytes, through a memory stream: libpng's
// errors must come back as a refusal, and a decoded picture must be RGB or
// RGBA of exactly the size it states.
#include "Features.h"
#include "assets/PngTexture.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

// Smaller than the program's own limit, so that each run stays quick; the
// code path is the same.
constexpr long kFuzzMaxPixels = 1L << 20;

std::uint32_t bigEndian(const std::uint8_t* at) {
    return std::uint32_t(at[0]) << 24 | std::uint32_t(at[1]) << 16 | std::uint32_t(at[2]) << 8 |
           at[3];
}

// The header's bit depth, colour type and interlacing, and every chunk type
// the file holds, walked by their lengths.
void noteChunks(const std::uint8_t* data, std::size_t size) {
    const std::size_t signature = 8;
    if (size >= signature + 8 + 13) {
        const std::uint8_t* header = data + signature + 8;
        fuzz::note(header[8] % 32 * 16 + header[9] % 8 * 2 + header[12] % 2);
    }
    std::size_t at = signature;
    while (at + 8 <= size) {
        std::uint32_t length = bigEndian(data + at);
        std::uint32_t type = bigEndian(data + at + 4);
        fuzz::note(512 + (type * 2654435761u >> 24)); // 256 buckets of chunk types
        if (length > size - at - 8)
            break;
        at += 12 + std::size_t(length);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    noteChunks(data, size);
    std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!file)
        return 0;
    // Without and with gamma correction, picked by the input's length so
    // that the file bytes stay a plain PNG.
    const double gammas[] = {0.0, 1.0, 2.2};
    PngImage image;
    bool decoded = decodePng(file, image, gammas[size % 3], kFuzzMaxPixels);
    std::fclose(file);
    if (!decoded)
        return 0;
    fuzz::note(768 + image.channels);
    if (image.width <= 0 || image.height <= 0 || (image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels)
        __builtin_trap();
    return 0;
}
