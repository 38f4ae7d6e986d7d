// The shipped soundtrack, heard through the program's own decoder and
// analyser: the logo must flip on every kick of the intro.
#include "audio/Mp3Decoder.h"
#include "audio/SpectrumAnalyser.h"

#include "TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

std::vector<std::int16_t> decodeSoundtrack() {
    std::vector<std::int16_t> pcm;
    decodeMp3File((sourceDir() + "/Data/happyhc.mp3").c_str(), pcm);
    return pcm;
}

} // namespace

TEST(ContentSoundtrack, IsLongerThanTheDemoAndStereoAt44100) {
    std::vector<std::int16_t> pcm = decodeSoundtrack();
    double seconds = static_cast<double>(pcm.size() / 2) / 44100.0;
    EXPECT_GT(seconds, 70.0);
    EXPECT_LT(seconds, 75.0);
}

TEST(ContentSoundtrack, TheLogoFlipsOnEveryKickOfTheFirstSevenSeconds) {
    std::vector<std::int16_t> pcm = decodeSoundtrack();
    ASSERT_FALSE(pcm.empty());
    std::size_t frames = pcm.size() / 2;
    SpectrumAnalyser analyser;
    float spectrum[512] = {};

    // The logo's own rule at 60 passes a second: a beat when element 0 is
    // above 0.7, the beat picture held while time <= beatTime + 0.1.
    std::vector<double> flips;
    bool showingBeat = false;
    double beatTime = -1.0;
    for (int pass = 0; pass <= 7 * 60; ++pass) {
        double time = pass / 60.0;
        analyser.analyse(pcm.data(), frames, std::llround(time * 44100.0), spectrum);
        if (spectrum[0] > 0.7f) {
            if (!showingBeat)
                flips.push_back(time);
            showingBeat = true;
            beatTime = time;
        }
        if (beatTime + 0.1 < time)
            showingBeat = false;
    }

    ASSERT_EQ(flips.size(), 20u);
    for (std::size_t n = 0; n < flips.size(); ++n) {
        double kick = 0.0635 + static_cast<double>(n) * 0.347826;
        EXPECT_NEAR(flips[n], kick, 0.15) << "beat " << n;
    }
}
