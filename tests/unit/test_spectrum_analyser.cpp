/*
 * Checks SpectrumAnalyser against synthetic 16-bit stereo PCM at 44100 Hz. sine() builds or adds
 * to interleaved frames, and analyse() runs a fresh analyser over a whole buffer, up to a given
 * end frame, into 512 floats pre-set to -7 so that any element left unwritten shows. The tests pin
 * down the scaling, the mono mix, which 512 frames the window covers and frames outside the buffer
 * counting as silence. The last test compares every bin with a Hann-windowed DFT computed
 * directly.
 */
#include "audio/SpectrumAnalyser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <random>
#include <vector>

namespace {

const double pi = std::acos(-1.0);

// Interleaved stereo frames of a sine of the given frequency in Hz; each
// channel's amplitude is a fraction of full scale (32767).
std::vector<std::int16_t> sine(int frames, double hz, double left, double right,
                               std::vector<std::int16_t> pcm = {}) {
    // The buffer is resized, not replaced, so a passed-in pcm keeps its samples and this sine is
    // added on top; ALouderBassRaisesTheBassBands layers its kick over the hat this way. The clamp
    // keeps each sum within int16 before rounding.
    pcm.resize(static_cast<std::size_t>(frames) * 2, 0);
    for (int i = 0; i < frames; ++i) {
        const double s = std::sin(2 * pi * hz * i / 44100.0);
        pcm[2 * i] = static_cast<std::int16_t>(
            std::lround(std::clamp(pcm[2 * i] + 32767 * left * s, -32768.0, 32767.0)));
        pcm[2 * i + 1] = static_cast<std::int16_t>(
            std::lround(std::clamp(pcm[2 * i + 1] + 32767 * right * s, -32768.0, 32767.0)));
    }
    return pcm;
}

double binHz(int k) {
    // Centre of bin k for a 512-frame window at 44100 Hz: 86.1328125 Hz per bin, so bin 10 is
    // 861.328125 Hz.
    return k * 44100.0 / 512;
}

struct Spectrum {
    float values[512];
    Spectrum() {
        for (float& v : values)
            v = -7.0f; // marks elements the analyser must not write
    }
};

Spectrum analyse(const std::vector<std::int16_t>& pcm, std::int64_t endFrame) {
    SpectrumAnalyser analyser;
    Spectrum out;
    // The buffer is interleaved stereo, so half its sample count is its frame count.
    analyser.analyse(pcm.data(), pcm.size() / 2, endFrame, out.values);
    return out;
}

} // namespace

TEST(SpectrumAnalyser, AFullScaleSineOnABinReadsOneThereAndLittleElsewhere) {
    for (int k : {2, 3, 10, 57, 128, 200, 254}) {
        // With end 1500 the window is frames 988 to 1499. k runs from 2 to 254 so that k - 1 and k
        // + 1 stay within the 256 written elements.
        const Spectrum s = analyse(sine(2000, binHz(k), 1.0, 1.0), 1500);
        EXPECT_NEAR(s.values[k], 1.0, 0.001) << "bin " << k;
        // A Hann window spreads a centred sine over its two neighbours only.
        EXPECT_NEAR(s.values[k - 1], 0.5, 0.001) << "bin " << k;
        EXPECT_NEAR(s.values[k + 1], 0.5, 0.001) << "bin " << k;
        for (int j = 0; j < 256; ++j)
            if (std::abs(j - k) > 1) {
                EXPECT_LT(s.values[j], 0.001) << "bin " << k << ", element " << j;
            }
    }
}

TEST(SpectrumAnalyser, SilenceGivesZeros) {
    const Spectrum s = analyse(std::vector<std::int16_t>(4000, 0), 1000);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(s.values[j], 0.0f) << j;
}

TEST(SpectrumAnalyser, WritesElementsZeroTo255Only) {
    const Spectrum s = analyse(sine(1000, binHz(20), 0.5, 0.5), 800);
    for (int j = 256; j < 512; ++j)
        EXPECT_EQ(s.values[j], -7.0f) << j;
}

TEST(SpectrumAnalyser, MixesTheChannelsToMonoByTheirMean) {
    struct Case {
        double left, right, expected;
    };
    // With the mean as mono, one silent channel halves the level to 0.5, and opposite phases
    // cancel to 0.
    const Case cases[] = {{1.0, 0.0, 0.5}, {0.0, 1.0, 0.5}, {1.0, -1.0, 0.0}, {0.5, 0.5, 0.5}};
    for (const Case& c : cases) {
        const Spectrum s = analyse(sine(1000, binHz(30), c.left, c.right), 900);
        EXPECT_NEAR(s.values[30], c.expected, 0.001) << c.left << ", " << c.right;
    }
}

TEST(SpectrumAnalyser, ALouderBassRaisesTheBassBands) {
    // A 60 Hz kick over a constant hi-hat-like tone.
    const std::vector<std::int16_t> hat = sine(2000, binHz(100), 0.1, 0.1);
    // 60 Hz falls between bin 0 and bin 1 (86.13 Hz), so its energy spreads over the lowest bins.
    // Tripling it should more than double bins 0 to 2 while bin 100's hat stays within 0.002.
    const Spectrum quiet = analyse(sine(2000, 60.0, 0.2, 0.2, hat), 1800);
    const Spectrum loud = analyse(sine(2000, 60.0, 0.6, 0.6, hat), 1800);
    for (int k = 0; k < 3; ++k)
        EXPECT_GT(loud.values[k], 2.0f * quiet.values[k]) << k;
    EXPECT_NEAR(loud.values[100], quiet.values[100], 0.002);
}

TEST(SpectrumAnalyser, TheWindowIsThe512FramesThatEndAtTheGivenFrame) {
    // Bin 10 up to frame 1000, bin 50 from there on.
    std::vector<std::int16_t> pcm = sine(3000, binHz(50), 0.8, 0.8);
    const std::vector<std::int16_t> before = sine(1000, binHz(10), 0.8, 0.8);
    std::copy(before.begin(), before.end(), pcm.begin());

    // End 1000 covers frames 488 to 999, all bin-10 sine; end 1512 covers 1000 to 1511, all bin-50
    // sine; end 1064 covers 552 to 1063, whose last 64 frames are bin 50.
    const Spectrum old = analyse(pcm, 1000);
    EXPECT_NEAR(old.values[10], 0.8, 0.001);
    EXPECT_LT(old.values[50], 0.001);
    const Spectrum fresh = analyse(pcm, 1512);
    EXPECT_NEAR(fresh.values[50], 0.8, 0.001);
    EXPECT_LT(fresh.values[10], 0.001);
    const Spectrum justIn = analyse(pcm, 1064); // 64 new frames at the edge of the window
    EXPECT_GT(justIn.values[50], 0.001);
}

TEST(SpectrumAnalyser, FramesOutsideThePcmCountAsSilence) {
    const std::vector<std::int16_t> pcm = sine(1000, binHz(40), 0.8, 0.8);
    std::vector<std::int16_t> padded(2 * 512, 0);
    padded.insert(padded.end(), pcm.begin(), pcm.end());
    padded.resize(padded.size() + 2 * 512, 0);
    // padded holds 512 zero frames on each side, so pcm frame f is padded frame f + 512 and padded
    // has 2024 frames in all. End 5000 is clamped to 2024, whose window lies wholly in the
    // trailing zeros, just as the direct window at 5000 lies wholly past the pcm.
    for (std::int64_t end : {-300, 0, 1, 256, 511, 900, 1000, 1200, 1511, 1512, 5000}) {
        const Spectrum direct = analyse(pcm, end);
        const Spectrum reference = analyse(padded, std::clamp<std::int64_t>(end + 512, 0, 2024));
        for (int j = 0; j < 256; ++j)
            ASSERT_FLOAT_EQ(direct.values[j], reference.values[j]) << "end " << end << ", " << j;
    }
    const Spectrum gone = analyse(pcm, 1512);
    for (int j = 0; j < 256; ++j)
        EXPECT_EQ(gone.values[j], 0.0f) << j;
}

TEST(SpectrumAnalyser, MatchesTheDefinitionOnNoise) {
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> sample(-32768, 32767);
    std::vector<std::int16_t> pcm(2 * 700);
    for (std::int16_t& s : pcm)
        s = static_cast<std::int16_t>(sample(random));
    const Spectrum s = analyse(pcm, 650);

    for (int k = 0; k < 256; ++k) {
        std::complex<double> sum = 0;
        for (int n = 0; n < 512; ++n) {
            // The window ending at 650 covers frames 138 to 649.
            const int frame = 650 - 512 + n;
            const double mono = (pcm[2 * frame] + pcm[2 * frame + 1]) / 2.0 / 32768.0;
            const double w = 0.5 - 0.5 * std::cos(2 * pi * n / 512);
            sum += mono * w * std::polar(1.0, -2 * pi * k * n / 512);
        }
        // The Hann window's mean of 0.5 halves a bin's sum and the magnitude holds half of a real
        // sine's amplitude, so a sine of amplitude A sums to A·512/4; scaling by 4/512 gives back
        // A.
        EXPECT_NEAR(s.values[k], std::abs(sum) * 4 / 512, 1e-4) << k;
    }
}
