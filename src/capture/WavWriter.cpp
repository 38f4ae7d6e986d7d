/*
 * Writes a 44-byte RIFF WAVE header and then the samples, setting every multi-byte field one byte
 * at a time so that the file is little-endian on any machine. All sizes are computed and checked
 * before the file is opened, so a rejected sound creates no file.
 */
#include "capture/WavWriter.h"

#include <cstdio>

namespace {

// The low byte goes first; the casts drop any bits above the lowest 16.
void put16(unsigned char* at, std::uint32_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void put32(unsigned char* at, std::uint32_t value) {
    // The low half goes first, which gives the four bytes in little-endian order.
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

} // namespace

bool writeWav(const char* path, const std::int16_t* samples, std::size_t frameCount, int channels,
              int sampleRate) {
    // Null samples are accepted only with no frames, which writes a header with an empty data
    // chunk.
    if (channels < 1 || channels > 8 || sampleRate < 1 || (frameCount > 0 && !samples))
        return false;
    const std::uint64_t blockAlign = 2u * static_cast<unsigned>(channels);
    const std::uint64_t dataBytes = frameCount * blockAlign;
    // The RIFF size field holds 36 + dataBytes in 32 bits; in stereo (blockAlign 4) that allows at
    // most (0xFFFFFFFF - 36) / 4 frames.
    if (dataBytes > 0xFFFFFFFFull - 36)
        return false;

    unsigned char header[44] = {'R', 'I', 'F', 'F', 0,   0,   0,   0, 'W', 'A', 'V',
                                'E', 'f', 'm', 't', ' ', 0,   0,   0, 0,   0,   0,
                                0,   0,   0,   0,   0,   0,   0,   0, 0,   0,   0,
                                0,   0,   0,   'd', 'a', 't', 'a', 0, 0,   0,   0};
    put32(header + 4, static_cast<std::uint32_t>(36 + dataBytes));
    put32(header + 16, 16); // size of the format chunk
    put16(header + 20, 1);  // PCM
    put16(header + 22, static_cast<std::uint32_t>(channels));
    put32(header + 24, static_cast<std::uint32_t>(sampleRate));
    // The byte rate, e.g. 48000 × 4 = 192000 for 16-bit stereo.
    put32(header + 28, static_cast<std::uint32_t>(sampleRate * blockAlign));
    put16(header + 32, static_cast<std::uint32_t>(blockAlign));
    put16(header + 34, 16); // bits per sample
    put32(header + 40, static_cast<std::uint32_t>(dataBytes));

    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    bool written = std::fwrite(header, 1, sizeof header, file) == sizeof header;
    // Samples go out in little-endian order, a block at a time.
    unsigned char block[4096];
    const std::size_t total = frameCount * static_cast<std::size_t>(channels);
    for (std::size_t i = 0; written && i < total;) {
        std::size_t n = 0;
        // Each write carries up to 2048 samples; casting to uint16 keeps the two's-complement
        // bits, so -1 goes out as FF FF.
        for (; n + 2 <= sizeof block && i < total; n += 2, ++i)
            put16(block + n, static_cast<std::uint16_t>(samples[i]));
        written = std::fwrite(block, 1, n, file) == n;
    }
    // fclose is checked as well because buffered bytes may fail to flush there.
    return std::fclose(file) == 0 && written;
}
