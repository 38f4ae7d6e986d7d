#include "capture/PngEncoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <zlib.h>

namespace assets {
namespace {

constexpr unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::size_t chunkOverhead = 12; // length, type, CRC
constexpr std::size_t ihdrBytes = 13;

z_stream* zstream(void* stream) {
    return static_cast<z_stream*>(stream);
}

void put32(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value >> 24);
    at[1] = static_cast<unsigned char>(value >> 16);
    at[2] = static_cast<unsigned char>(value >> 8);
    at[3] = static_cast<unsigned char>(value);
}

// Fills in a chunk's length, and its CRC over type and data; the type and
// data are already at at + 4.
void sealChunk(unsigned char* at, std::size_t dataBytes) {
    put32(at, static_cast<std::uint32_t>(dataBytes));
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, at + 4, static_cast<uInt>(dataBytes + 4));
    put32(at + 8 + dataBytes, static_cast<std::uint32_t>(crc));
}

int colorType(int channels) {
    switch (channels) {
    case 1:
        return 0;
    case 2:
        return 4;
    case 3:
        return 2;
    case 4:
        return 6;
    default:
        return -1;
    }
}

// Written without branches so that the row loops vectorize.
inline int paeth(int a, int b, int c) {
    const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
    const int bOrC = pb <= pc ? b : c;
    return pa <= pb && pa <= pc ? a : bOrC;
}

// A filtered byte read as a signed difference: how far it is from zero.
inline unsigned cost(unsigned char byte) {
    return static_cast<unsigned>(std::abs(static_cast<signed char>(byte)));
}

} // namespace

PngEncoder::PngEncoder(int pictureWidth, int pictureHeight, int pictureChannels, int compression,
                       Filters rowFilters)
    : width(pictureWidth), height(pictureHeight), channels(pictureChannels), filters(rowFilters),
      rowBytes(0) {
    if (width <= 0 || height <= 0 || colorType(channels) < 0 || compression < 0 ||
        compression > 9 || width > (1 << 24) / channels || height > (1 << 24))
        return;
    rowBytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
    auto* z = new z_stream{};
    // Run-length matches only: filtered frames are mostly runs, and the
    // search for longer matches costs more than it saves (bench_capture).
    if (deflateInit2(z, compression, Z_DEFLATED, 15, 8, Z_RLE) != Z_OK) {
        delete z;
        return;
    }
    stream = z;
    filtered.resize((rowBytes + 1) * static_cast<std::size_t>(height));
    zeros.assign(rowBytes, 0);
    std::size_t bound = deflateBound(z, static_cast<uLong>(filtered.size()));
    out.resize(sizeof signature + chunkOverhead + ihdrBytes + chunkOverhead + bound +
               chunkOverhead);
    ready = true;
}

PngEncoder::~PngEncoder() {
    if (stream) {
        deflateEnd(zstream(stream));
        delete zstream(stream);
    }
}

void PngEncoder::filterRows(const unsigned char* pixels, bool bottomUp) {
    const std::size_t bpp = static_cast<std::size_t>(channels);
    const unsigned char* previous = zeros.data(); // above the top row: zeros
    for (int y = 0; y < height; ++y) {
        const int source = bottomUp ? height - 1 - y : y;
        const unsigned char* row = pixels + static_cast<std::size_t>(source) * rowBytes;
        unsigned char* target = filtered.data() + static_cast<std::size_t>(y) * (rowBytes + 1);
        int best = 0;
        if (filters == Filters::Adaptive) {
            // Cost of each filter (None, Sub, Up, Average, Paeth) first; then
            // only the chosen one is written.
            unsigned costs[5] = {};
            for (std::size_t i = 0; i < rowBytes; ++i) {
                // Left of the first pixel, a and c are 0.
                const bool inside = i >= bpp;
                const int x = row[i];
                const int a = inside ? row[i - bpp] : 0;
                const int b = previous[i];
                const int c = inside ? previous[i - bpp] : 0;
                costs[0] += cost(static_cast<unsigned char>(x));
                costs[1] += cost(static_cast<unsigned char>(x - a));
                costs[2] += cost(static_cast<unsigned char>(x - b));
                costs[3] += cost(static_cast<unsigned char>(x - (a + b) / 2));
                costs[4] += cost(static_cast<unsigned char>(x - paeth(a, b, c)));
            }
            for (int f = 1; f < 5; ++f)
                if (costs[f] < costs[best])
                    best = f;
        }
        target[0] = static_cast<unsigned char>(best);
        unsigned char* out = target + 1;
        const std::size_t lead = std::min(bpp, rowBytes); // pixels with nothing to the left
        switch (best) {
        case 0:
            std::copy(row, row + rowBytes, out);
            break;
        case 1:
            std::copy(row, row + lead, out);
            for (std::size_t i = lead; i < rowBytes; ++i)
                out[i] = static_cast<unsigned char>(row[i] - row[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < rowBytes; ++i)
                out[i] = static_cast<unsigned char>(row[i] - previous[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < lead; ++i)
                out[i] = static_cast<unsigned char>(row[i] - previous[i] / 2);
            for (std::size_t i = lead; i < rowBytes; ++i)
                out[i] = static_cast<unsigned char>(row[i] - (row[i - bpp] + previous[i]) / 2);
            break;
        default:
            for (std::size_t i = 0; i < lead; ++i)
                out[i] =
                    static_cast<unsigned char>(row[i] - previous[i]); // Paeth of (0, b, 0) is b
            for (std::size_t i = lead; i < rowBytes; ++i)
                out[i] = static_cast<unsigned char>(
                    row[i] - paeth(row[i - bpp], previous[i], previous[i - bpp]));
            break;
        }
        previous = row;
    }
}

bool PngEncoder::encode(const unsigned char* pixels, bool bottomUp) {
    used = 0;
    if (!ready || !pixels)
        return false;
    filterRows(pixels, bottomUp);

    unsigned char* at = out.data();
    std::copy(signature, signature + sizeof signature, at);
    at += sizeof signature;

    unsigned char* ihdr = at;
    std::copy("IHDR", "IHDR" + 4, ihdr + 4);
    put32(ihdr + 8, static_cast<std::uint32_t>(width));
    put32(ihdr + 12, static_cast<std::uint32_t>(height));
    ihdr[16] = 8; // bit depth
    ihdr[17] = static_cast<unsigned char>(colorType(channels));
    ihdr[18] = 0; // deflate
    ihdr[19] = 0; // adaptive filtering, one filter byte per row
    ihdr[20] = 0; // not interlaced
    sealChunk(ihdr, ihdrBytes);
    at += chunkOverhead + ihdrBytes;

    unsigned char* idat = at;
    std::copy("IDAT", "IDAT" + 4, idat + 4);
    z_stream* z = zstream(stream);
    if (deflateReset(z) != Z_OK)
        return false;
    const std::size_t room = static_cast<std::size_t>(out.data() + out.size() - (idat + 8)) -
                             chunkOverhead - 4; // leave the CRC and IEND
    z->next_in = filtered.data();
    z->avail_in = static_cast<uInt>(filtered.size());
    z->next_out = idat + 8;
    z->avail_out = static_cast<uInt>(room);
    if (deflate(z, Z_FINISH) != Z_STREAM_END)
        return false;
    const std::size_t compressed = room - z->avail_out;
    sealChunk(idat, compressed);
    at += chunkOverhead + compressed;

    std::copy("IEND", "IEND" + 4, at + 4);
    sealChunk(at, 0);
    at += chunkOverhead;
    used = static_cast<std::size_t>(at - out.data());
    return true;
}

bool PngEncoder::writeFile(const char* path) const {
    if (used == 0)
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = std::fwrite(out.data(), 1, used, file) == used;
    return std::fclose(file) == 0 && written;
}

} // namespace assets
