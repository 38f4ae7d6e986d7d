/*
 * Checks writeWav, which writes interleaved 16-bit samples as a PCM WAV file with a 44-byte
 * header. Each case reads the file back byte by byte. writeWav returns false for input it refuses
 * and for a file it cannot create.
 */
#include "capture/WavWriter.h"

#include "TestPaths.h"

#include <cstdint>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

std::vector<unsigned char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The top byte is widened first: shifted left 24 as an int, a byte of 128 or more would overflow.
std::uint32_t le32(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

unsigned le16(const std::vector<unsigned char>& b, size_t at) {
    return b[at] | b[at + 1] << 8;
}

} // namespace

TEST(WavWriter, HeaderAndLittleEndianSamples) {
    std::string path = scratchDir("wav") + "/a.wav";
    // More samples than one write block, to cross a block boundary.
    std::vector<std::int16_t> samples(2 * 3000);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(i * 37 - 30000);
    samples[0] = -32768;
    samples[1] = 32767;
    ASSERT_TRUE(writeWav(path.c_str(), samples.data(), 3000, 2, 44100));
    auto b = readBytes(path);
    ASSERT_EQ(b.size(), 44u + 12000u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    // The RIFF size leaves out the first 8 bytes: 36 header bytes plus 12000 data bytes, which is
    // 3000 frames × 2 channels × 2 bytes.
    EXPECT_EQ(le32(b, 4), 36u + 12000u);
    EXPECT_EQ(std::string(b.begin() + 8, b.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(le32(b, 16), 16u);
    EXPECT_EQ(le16(b, 20), 1u);      // PCM
    EXPECT_EQ(le16(b, 22), 2u);      // channels
    EXPECT_EQ(le32(b, 24), 44100u);  // frames a second
    EXPECT_EQ(le32(b, 28), 176400u); // bytes a second
    EXPECT_EQ(le16(b, 32), 4u);      // bytes a frame
    EXPECT_EQ(le16(b, 34), 16u);     // bits a sample
    EXPECT_EQ(std::string(b.begin() + 36, b.begin() + 40), "data");
    EXPECT_EQ(le32(b, 40), 12000u);
    for (size_t i = 0; i < samples.size(); ++i)
        ASSERT_EQ(static_cast<std::int16_t>(le16(b, 44 + 2 * i)), samples[i]) << i;
}

TEST(WavWriter, EmptySoundAndRefusals) {
    std::string dir = scratchDir("wav-bad");
    // Zero frames with a null buffer is accepted and yields the header alone.
    ASSERT_TRUE(writeWav((dir + "/empty.wav").c_str(), nullptr, 0, 1, 8000));
    auto b = readBytes(dir + "/empty.wav");
    ASSERT_EQ(b.size(), 44u);
    EXPECT_EQ(le32(b, 40), 0u);
    EXPECT_EQ(le16(b, 22), 1u);
    std::int16_t sample = 0;
    EXPECT_FALSE(writeWav((dir + "/x.wav").c_str(), &sample, 1, 0, 44100));
    EXPECT_FALSE(writeWav((dir + "/x.wav").c_str(), &sample, 1, 2, 0));
    // Refused: zero channels, zero rate, and a null buffer with frames to write.
    EXPECT_FALSE(writeWav((dir + "/x.wav").c_str(), nullptr, 1, 2, 44100));
    // Beyond what 32-bit chunk sizes can say.
    EXPECT_FALSE(writeWav((dir + "/x.wav").c_str(), &sample, 1u << 30, 2, 44100));
    // A directory that does not exist makes the file impossible to create.
    EXPECT_FALSE(writeWav((dir + "/missing/x.wav").c_str(), &sample, 1, 1, 44100));
}
