#include "scenes/SyncLogScene.h"

#include "EbrTestReader.h"
#include "TestPaths.h"
#include "TextLines.h"

#include <gtest/gtest.h>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Band {
    unsigned index;
    float value;
};

std::string lineFor(std::vector<float> spectrum) {
    std::ostringstream out;
    writeSyncLine(out, spectrum.data());
    return out.str();
}

std::vector<float> spectrumWith(float fill, std::vector<Band> bands) {
    std::vector<float> spectrum(512, fill);
    for (const Band& band : bands)
        spectrum[band.index] = band.value;
    return spectrum;
}

} // namespace

TEST(SyncLog, Lines) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<float> spectrum;
        const char* line;
    } cases[] = {
        {"all zeros", spectrumWith(0, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"all negative", spectrumWith(-1, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"one band", spectrumWith(0, {{2, 0.5f}}), "syncData[2]: (258.398hz) 0.5\n"},
        {"tie keeps the lower index", spectrumWith(0.1f, {{9, 0.75f}, {5, 0.75f}, {300, 0.75f}}),
         "syncData[5]: (516.797hz) 0.75\n"},
        {"index 511", spectrumWith(0, {{511, 2}}), "syncData[511]: (44100hz) 2\n"},
        {"index 255", spectrumWith(0, {{255, 0.125f}}), "syncData[255]: (22050hz) 0.125\n"},
        {"NaN never wins", spectrumWith(nan, {{3, 0.5f}}), "syncData[3]: (344.531hz) 0.5\n"},
        {"all NaN", spectrumWith(nan, {}), "syncData[0]: (86.1328hz) 0\n"},
        {"the strongest of many", spectrumWith(0.2f, {{0, 0.3f}, {40, 0.9f}, {41, 0.8f}}),
         "syncData[40]: (3531.45hz) 0.9\n"},
        {"tiny value in exponent form", spectrumWith(0, {{7, 1.234e-5f}}),
         "syncData[7]: (689.062hz) 1.234e-05\n"},
        {"huge value in exponent form", spectrumWith(0, {{1, 1234567}}),
         "syncData[1]: (172.266hz) 1.23457e+06\n"},
        {"six significant digits", spectrumWith(0, {{100, 0.333333343f}}),
         "syncData[100]: (8699.41hz) 0.333333\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lineFor(c.spectrum), c.line) << c.what;
}

TEST(SyncLog, BandFrequencies) {
    EXPECT_EQ(bandFrequency(0), 86.1328125f);
    EXPECT_EQ(bandFrequency(1), 172.265625f);
    EXPECT_EQ(bandFrequency(255), 22050.0f);
    EXPECT_EQ(bandFrequency(511), 44100.0f);
    for (unsigned bin = 0; bin < 512; ++bin)
        ASSERT_EQ(bandFrequency(bin), float((bin + 1) * 86.1328125)) << bin;
}

TEST(SyncLogScene, EachRenderAppendsOneLine) {
    const std::string end = kTextLineEnd; // a text stream
    std::string path = scratchDir("synclog") + "/foo.log";
    SyncLogScene scene(path.c_str());
    std::vector<float> quiet = spectrumWith(0, {});
    std::vector<float> loud = spectrumWith(0, {{2, 0.5f}});
    scene.render(1.0f, 0.02f, quiet.data(), 1);
    // Flushed as soon as it is written.
    EXPECT_EQ(readFileBytes(path), "syncData[0]: (86.1328hz) 0" + end);
    scene.render(1.0f, 0.02f, loud.data(), 1);
    EXPECT_EQ(readFileBytes(path),
              "syncData[0]: (86.1328hz) 0" + end + "syncData[2]: (258.398hz) 0.5" + end);
}

TEST(SyncLogScene, BuildingItEmptiesAnExistingLog) {
    std::string path = scratchDir("synclog-old") + "/foo.log";
    writeFile(path, "syncData[3]: (344.531hz) 0.5\nleft over\n");
    SyncLogScene scene(path.c_str());
    EXPECT_EQ(readFileBytes(path), "");
}

TEST(SyncLogScene, ALogThatCannotBeOpenedDropsLinesQuietly) {
    std::string path = scratchDir("synclog-missing") + "/no such folder/foo.log";
    SyncLogScene scene(path.c_str());
    std::vector<float> spectrum = spectrumWith(0, {{2, 0.5f}});
    scene.render(0, 0, spectrum.data(), 1);
    EXPECT_FALSE(scene.log.is_open());
    EXPECT_EQ(readFileBytes(path), "");
}
