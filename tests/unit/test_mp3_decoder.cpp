/*
 * Checks decodeMp3File and Mp3Decoder on fixture files: exact sample count, conversion of other
 * rates and mono to 44.1 kHz stereo, chunked reads matching a whole decode, backslash paths,
 * truncated input and files holding no MPEG audio. Pitch is checked by running SpectrumAnalyser
 * over the decoded interleaved samples and taking the strongest bin.
 */
#include "audio/Mp3Decoder.h"
#include "audio/SpectrumAnalyser.h"

#include "AudioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

// Reports a failed decode as a test failure but still returns what it got, so the caller's checks
// go on.
std::vector<std::int16_t> decode(const std::string& path) {
    std::vector<std::int16_t> pcm;
    EXPECT_TRUE(decodeMp3File(path.c_str(), pcm)) << path;
    return pcm;
}

// Analyses the interleaved stereo samples, pcm.size()/2 frames, ending at endFrame; returns the
// strongest of the first 256 bins and writes its level to level.
int strongestBin(const std::vector<std::int16_t>& pcm, std::int64_t endFrame, float* level) {
    SpectrumAnalyser analyser;
    float spectrum[512] = {};
    analyser.analyse(pcm.data(), pcm.size() / 2, endFrame, spectrum);
    const int bin = static_cast<int>(std::max_element(spectrum, spectrum + 256) - spectrum);
    *level = spectrum[bin];
    return bin;
}

// Reads the whole file as bytes so it can be cut in half.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

TEST(Mp3Decoder, DecodesStereoAt44100ToTheSampleWithoutEncoderPadding) {
    const std::vector<std::int16_t> pcm = decode(audioFixture("tone_change.mp3"));
    // Exactly two samples per frame and toneChangeFrames frames, so the encoder's padding must be
    // trimmed.
    EXPECT_EQ(pcm.size(), 2u * toneChangeFrames);
    float level = 0;
    EXPECT_EQ(strongestBin(pcm, toneChangeFrame - 100, &level), toneChangeOldBin);
    EXPECT_NEAR(level, 0.5, 0.05);
    EXPECT_EQ(strongestBin(pcm, toneChangeFrame + 612, &level), toneChangeNewBin);
    EXPECT_NEAR(level, 0.5, 0.05);
}

TEST(Mp3Decoder, ConvertsOtherRatesAndMonoTo44100Stereo) {
    for (const char* name : {"mono48k.mp3", "mono22k.mp3"}) {
        const std::vector<std::int16_t> pcm = decode(audioFixture(name));
        const std::size_t frames = pcm.size() / 2;
        // One second of sound. lame wrote no Info header into the 22.05 kHz
        // file, so its encoder delay and padding (about 70 ms) stay in.
        EXPECT_GE(frames, 44090u) << name;
        EXPECT_LE(frames, 44100u + 4000u) << name;
        bool channelsEqual = true;
        for (std::size_t i = 0; i < frames; ++i)
            channelsEqual = channelsEqual && pcm[2 * i] == pcm[2 * i + 1];
        EXPECT_TRUE(channelsEqual) << name;
        // The tone stays at its frequency, so the rate really is 44.1 kHz.
        float level = 0;
        EXPECT_EQ(strongestBin(pcm, 30000, &level), monoBin) << name;
        EXPECT_NEAR(level, 0.5, 0.05) << name;
    }
}

TEST(Mp3Decoder, ReadingInOddChunksGivesTheSameSamples) {
    const std::vector<std::int16_t> whole = decode(audioFixture("tone_change.mp3"));
    Mp3Decoder decoder(audioFixture("tone_change.mp3").c_str());
    ASSERT_TRUE(decoder.ok());
    std::vector<std::int16_t> chunked;
    // Room for 1000 stereo frames; read returns the frames it decoded and zero at the end, which
    // stops the loop.
    std::int16_t chunk[2 * 1000];
    while (std::size_t got = decoder.read(chunk, 1000))
        chunked.insert(chunked.end(), chunk, chunk + 2 * got);
    EXPECT_EQ(chunked, whole);
}

TEST(Mp3Decoder, AcceptsTheProgramsBackslashPaths) {
    std::string path = audioFixture("mono48k.mp3");
    // A rooted POSIX path starts with '/'; that one character is restored after the swap so the
    // path stays absolute while every other separator becomes a backslash.
    const bool rooted = path[0] == '/';
    std::replace(path.begin(), path.end(), '/', '\\');
    if (rooted)
        path[0] = '/'; // still absolute
    std::vector<std::int16_t> pcm;
    EXPECT_TRUE(decodeMp3File(path.c_str(), pcm));
}

TEST(Mp3Decoder, ATruncatedFileGivesWhatItHolds) {
    const std::string bytes = readBytes(audioFixture("tone_change.mp3"));
    const std::string dir = scratchDir("mp3-truncated");
    const std::string path = dir + "/half.mp3";
    writeFile(path, bytes.substr(0, bytes.size() / 2));
    std::vector<std::int16_t> pcm;
    ASSERT_TRUE(decodeMp3File(path.c_str(), pcm));
    // Half the bytes should give roughly half the frames, between 30000 and 60000.
    EXPECT_GT(pcm.size() / 2, 30000u);
    EXPECT_LT(pcm.size() / 2, 60000u);
    std::filesystem::remove_all(dir);
}

TEST(Mp3Decoder, FilesWithoutMpegAudioFail) {
    const std::string dir = scratchDir("mp3-bad");
    // A fixed seed, so the noise is the same on every run.
    std::mt19937 random(7);
    std::string noise(100000, '\0');
    for (char& c : noise)
        c = static_cast<char>(random());
    std::string wav = "RIFF\x24\x71\x02\x00WAVEfmt ";
    wav += std::string("\x10\0\0\0\x01\0\x02\0\x44\xac\0\0\x10\xb1\x02\0\x04\0\x10\0data", 24);
    for (int i = 0; i < 40000; ++i)
        wav += static_cast<char>((i * 37) & 0xff);
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty.mp3", ""},
        {"text.mp3", "This is not an MP3 file, only words.\n"},
        {"noise.mp3", noise},
        {"pcm.wav", wav},
        {"image.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(5000, 'x')},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        writeFile(path, c.bytes);
        // Prefilled with ten values so the test sees the decoder empty the vector on failure.
        std::vector<std::int16_t> pcm(10, 1);
        EXPECT_FALSE(decodeMp3File(path.c_str(), pcm)) << c.name;
        EXPECT_TRUE(pcm.empty()) << c.name;
    }
    std::vector<std::int16_t> pcm;
    EXPECT_FALSE(decodeMp3File((dir + "/missing.mp3").c_str(), pcm));
    // A missing file fails both through the free function and through the decoder object's ok().
    EXPECT_FALSE(Mp3Decoder((dir + "/missing.mp3").c_str()).ok());
    std::filesystem::remove_all(dir);
}
