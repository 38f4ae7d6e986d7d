// The flash analyser over clips made here, frame by frame: square waves
// over the whole frame and over part of it at 1 to 4 Hz, red flashes, a
// slow fade, flashes too bright to count and flashes in a corner, with the
// verdicts the guidelines give them.
#include "flash/FlashAnalyser.h"
#include "flash/FlashReport.h"
#include "flash/Luminance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

struct Rgb {
    std::uint8_t r, g, b;
};
constexpr Rgb black{0, 0, 0}, white{255, 255, 255};

struct Rect {
    int x, y, w, h;
};

constexpr int W = 160, H = 120, fps = 60;

// A frame of one colour with a rectangle of another.
std::vector<std::uint8_t> frame(Rgb ground, Rect r, Rgb inside) {
    std::vector<std::uint8_t> rgb(std::size_t(W) * H * 3);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool in = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
            Rgb c = in ? inside : ground;
            std::uint8_t* p = &rgb[(std::size_t(y) * W + x) * 3];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
        }
    return rgb;
}

struct Outcome {
    FlashResult luminance = FlashResult::Pass, red = FlashResult::Pass;
    int luminanceMost = 0, redMost = 0; // transitions in the worst second
    FieldPlace worstPlace;
    FlashReport::Interval firstFailure;
};

// Runs seconds of a clip whose frame i is picture(i) through an analyser.
Outcome analyse(FieldLayout layout, double seconds,
                const std::function<std::vector<std::uint8_t>(int)>& picture) {
    FlashAnalyser analyser(W, H, fps, layout);
    FlashReport report(analyser);
    Outcome out;
    for (int i = 0; i < int(seconds * fps); ++i) {
        FrameVerdict v = analyser.addFrame(picture(i).data());
        report.add(v);
        out.luminance = std::max(out.luminance, v.luminance.moment.result);
        out.red = std::max(out.red, v.red.moment.result);
        if (v.luminance.moment.transitions > out.luminanceMost) {
            out.luminanceMost = v.luminance.moment.transitions;
            out.worstPlace = analyser.place(v.luminance.field);
        }
        out.redMost = std::max(out.redMost, v.red.moment.transitions);
    }
    for (const auto& i : report.intervals())
        if (i.result == FlashResult::Fail) {
            out.firstFailure = i;
            break;
        }
    return out;
}

// A square wave of hz cycles a second: `on` in its first half.
bool squareOn(int frameIndex, double hz) {
    return std::fmod(frameIndex * hz / fps, 1.0) < 0.5;
}

Rect const whole{0, 0, W, H};

// The 10-degree layout of a 160 x 120 frame: fields of 53 x 40, every 3
// pixels here (1 by default) to keep the tests short.
FieldLayout tenDegrees() {
    FieldLayout layout = tenDegreeLayout(W, H);
    layout.step = 3;
    return layout;
}

struct WaveCase {
    const char* name;
    bool wholeFrameMode;
    Rect area;
    double hz;
    FlashResult expected;
    int transitions; // in the worst second
};

// 1 Hz is 2 transitions a second; 2 Hz (4) and 3 Hz (6) are extended
// flashing over 6 s, a warning; 4 Hz (8) is more than 3 flashes: a failure.
// A square of 1.2 x the field's size flashes in the fields; it is too small
// a part of the whole frame to count there.
const WaveCase waveCases[] = {
    {"full frame 1 Hz, fields", false, whole, 1, FlashResult::Pass, 2},
    {"full frame 2 Hz, fields", false, whole, 2, FlashResult::Extended, 4},
    {"full frame 3 Hz, fields", false, whole, 3, FlashResult::Extended, 6},
    {"full frame 4 Hz, fields", false, whole, 4, FlashResult::Fail, 8},
    {"full frame 4 Hz, whole frame", true, whole, 4, FlashResult::Fail, 8},
    {"square 1 Hz, fields", false, {50, 40, 64, 48}, 1, FlashResult::Pass, 2},
    {"square 2 Hz, fields", false, {50, 40, 64, 48}, 2, FlashResult::Extended, 4},
    {"square 3 Hz, fields", false, {50, 40, 64, 48}, 3, FlashResult::Extended, 6},
    {"square 4 Hz, fields", false, {50, 40, 64, 48}, 4, FlashResult::Fail, 8},
    {"square 4 Hz, whole frame", true, {50, 40, 64, 48}, 4, FlashResult::Pass, 0},
};

TEST(FlashAnalyser, SquareWavesGetTheGuidelinesVerdicts) {
    for (const WaveCase& c : waveCases) {
        FieldLayout layout = c.wholeFrameMode ? FieldLayout{} : tenDegrees();
        Outcome out = analyse(layout, 6.0, [&](int i) {
            return frame(black, c.area, squareOn(i, c.hz) ? white : black);
        });
        EXPECT_EQ(out.luminance, c.expected) << c.name;
        EXPECT_EQ(out.luminanceMost, c.transitions) << c.name;
        EXPECT_EQ(out.red, FlashResult::Pass) << c.name;
    }
}

TEST(FlashAnalyser, FailureIsTimedWhereTheFlashingIs) {
    // 4 Hz from 2 s to 4 s in a 6 s clip: the failure starts once a second
    // holds more than 6 transitions and ends with the flashing.
    Outcome out = analyse(tenDegrees(), 6.0, [&](int i) {
        bool on = i >= 2 * fps && i < 4 * fps && squareOn(i, 4);
        return frame(black, whole, on ? white : black);
    });
    ASSERT_EQ(out.luminance, FlashResult::Fail);
    EXPECT_GE(out.firstFailure.first, 2 * fps + 45);
    EXPECT_LE(out.firstFailure.first, 3 * fps);
    EXPECT_GE(out.firstFailure.last, 4 * fps - 15);
    EXPECT_LE(out.firstFailure.last, 4 * fps + 15);
}

TEST(FlashAnalyser, CornerFlashesCountOnlyWhenTheyFillAQuarterOfAField) {
    // Fields are 53 x 40 (2120 pixels): a 20 x 20 corner (400) is under a
    // quarter of every field; a 36 x 30 corner (1080) is half of the corner field.
    Outcome small = analyse(tenDegrees(), 3.0, [&](int i) {
        return frame(black, {0, 0, 20, 20}, squareOn(i, 4) ? white : black);
    });
    EXPECT_EQ(small.luminance, FlashResult::Pass);
    EXPECT_EQ(small.luminanceMost, 0);

    Outcome corner = analyse(tenDegrees(), 3.0, [&](int i) {
        return frame(black, {W - 36, H - 30, 36, 30}, squareOn(i, 4) ? white : black);
    });
    EXPECT_EQ(corner.luminance, FlashResult::Fail);
    // The worst field holds at least a quarter of its area of the corner.
    const FieldPlace& f = corner.worstPlace;
    int overlap = std::max(0, f.x + f.width - (W - 36)) * std::max(0, f.y + f.height - (H - 30));
    EXPECT_GE(overlap * 4, f.width * f.height);
}

TEST(FlashAnalyser, AnEncodersNoiseIsNoPartOfAFlashsArea) {
    // A 4 Hz square of 15 % of a field in grey that wavers by one 8-bit
    // step, as an encoder leaves it: the square alone moves the fields' mean
    // by 0.1 or more, but it is under a quarter of any field. Counting every
    // changed pixel (IRIS's rule) lets the noise make up the quarter.
    auto clip = [&](int i) {
        std::vector<std::uint8_t> rgb =
            frame(Rgb{128, 128, 128}, {20, 20, 24, 14}, squareOn(i, 4) ? white : black);
        for (std::size_t p = 0; p < rgb.size(); ++p)
            if (rgb[p] == 128)
                rgb[p] = std::uint8_t(128 + ((p / 3 + i) % 2));
        return rgb;
    };
    FlashRules everyChange, aboveNoise;
    aboveNoise.luminance.changeFloor = 0.02f;
    auto run = [&](FlashRules rules) {
        FlashAnalyser analyser(W, H, fps, tenDegrees(), rules);
        FlashResult worst = FlashResult::Pass;
        for (int i = 0; i < 2 * fps; ++i)
            worst = std::max(worst, analyser.addFrame(clip(i).data()).luminance.moment.result);
        return worst;
    };
    EXPECT_EQ(run(everyChange), FlashResult::Fail);
    EXPECT_EQ(run(aboveNoise), FlashResult::Pass);
}

TEST(FlashAnalyser, RedFlashesAreCountedApartFromGeneralFlashes) {
    // Saturated red against a duller red: a change of the red value of about
    // 195, of relative luminance of only 0.09.
    const Rgb red{255, 0, 0}, dullRed{180, 50, 50};
    ASSERT_LT(relativeLuminance(255, 0, 0) - relativeLuminance(180, 50, 50), 0.1f);
    Outcome out = analyse(tenDegrees(), 3.0, [&](int i) {
        return frame(black, whole, squareOn(i, 4) ? red : dullRed);
    });
    EXPECT_EQ(out.red, FlashResult::Fail);
    EXPECT_EQ(out.redMost, 8);
    EXPECT_EQ(out.luminance, FlashResult::Pass);

    // Red against black is both.
    Outcome both = analyse(FieldLayout{}, 3.0, [&](int i) {
        return frame(black, whole, squareOn(i, 4) ? red : black);
    });
    EXPECT_EQ(both.red, FlashResult::Fail);
    EXPECT_EQ(both.luminance, FlashResult::Fail);
}

TEST(FlashAnalyser, SlowFadesAreNoFlashes) {
    // Black to white and back over 2 s each, twice: a transition per fade,
    // never two in one second, so no flash at all.
    Outcome out = analyse(tenDegrees(), 8.0, [&](int i) {
        double phase = std::fmod(i / (4.0 * fps), 1.0);
        double level = phase < 0.5 ? phase * 2 : 2 - phase * 2;
        std::uint8_t v = std::uint8_t(std::lround(level * 255));
        return frame(black, whole, Rgb{v, v, v});
    });
    EXPECT_EQ(out.luminance, FlashResult::Pass);
    EXPECT_LE(out.luminanceMost, 1);
}

// The smallest grey above `from` whose relative luminance is at least delta more.
std::uint8_t greyAbove(std::uint8_t from, float delta) {
    int v = from;
    while (v < 255 && relativeLuminance(v, v, v) - relativeLuminance(from, from, from) < delta)
        ++v;
    return std::uint8_t(v);
}

TEST(FlashAnalyser, TransitionsNeedAChangeOfATenthAndADarkerSideBelowEightTenths) {
    std::uint8_t low = 100, enough = greyAbove(low, 0.1f), under = std::uint8_t(enough - 1);
    std::uint8_t bright = greyAbove(0, 0.85f);
    struct {
        const char* name;
        Rgb a, b;
        FlashResult expected;
    } cases[] = {
        {"a change of at least 0.1", {low, low, low}, {enough, enough, enough}, FlashResult::Fail},
        {"just under 0.1", {low, low, low}, {under, under, under}, FlashResult::Pass},
        {"both sides brighter than 0.8", {bright, bright, bright}, white, FlashResult::Pass},
    };
    for (const auto& c : cases) {
        Outcome out = analyse(FieldLayout{}, 3.0,
                              [&](int i) { return frame(c.a, whole, squareOn(i, 4) ? c.b : c.a); });
        EXPECT_EQ(out.luminance, c.expected) << c.name;
    }
}

TEST(FlashAnalyser, ChangesInSmallStepsAddUpToATransition) {
    // Black to white in 5 frames and back, 4 times a second: the first
    // step is under 0.1, the first two are not.
    Outcome out = analyse(FieldLayout{}, 3.0, [&](int i) {
        int k = i % 15; // 15 frames: 5 dark, 5 up, 5 down
        int level = k < 5 ? 0 : k < 10 ? k - 4 : 14 - k;
        std::uint8_t v = std::uint8_t(level * 51);
        return frame(black, whole, Rgb{v, v, v});
    });
    EXPECT_EQ(out.luminance, FlashResult::Fail);
    EXPECT_EQ(out.luminanceMost, 8);
}

TEST(FlashLayout, TenDegreeFieldsScaleWithTheFrameAndCoverItToTheEdges) {
    struct {
        int width, height;
        double distance;
        int fieldWidth, fieldHeight, step;
    } cases[] = {
        {1024, 768, 1, 341, 256, 5},
        {800, 600, 1, 266, 200, 4},
        {1920, 1080, 1, 639, 360, 10},
        {800, 600, 2, 533, 400, 8},
    };
    for (const auto& c : cases) {
        FieldLayout l = tenDegreeLayout(c.width, c.height, c.distance);
        EXPECT_EQ(l.fieldWidth, c.fieldWidth) << c.width;
        EXPECT_EQ(l.fieldHeight, c.fieldHeight) << c.width;
        EXPECT_EQ(l.step, c.step) << c.width;
    }
    FlashAnalyser a(800, 600, 60, tenDegreeLayout(800, 600));
    const FieldPlace& last = a.place(a.fieldCount() - 1);
    EXPECT_EQ(last.x + last.width, 800);
    EXPECT_EQ(last.y + last.height, 600);
    // 534 / 4 = 133.5: 134 steps and one flush with the edge; 400 / 4: 101.
    EXPECT_EQ(a.fieldCount(), 135 * 101);
}

TEST(Luminance, FollowsTheSrgbCurveAndTheWeightsOfWcag) {
    EXPECT_FLOAT_EQ(linearFromSrgb(0), 0.0f);
    EXPECT_FLOAT_EQ(linearFromSrgb(255), 1.0f);
    EXPECT_NEAR(linearFromSrgb(10), 10 / 255.0 / 12.92, 1e-7); // the linear toe
    EXPECT_NEAR(linearFromSrgb(128), 0.2158605, 1e-6);
    EXPECT_NEAR(relativeLuminance(255, 255, 255), 1.0, 1e-6);
    EXPECT_NEAR(relativeLuminance(0, 255, 0), 0.7152, 1e-6);
    EXPECT_FLOAT_EQ(saturatedRed(255, 0, 0), 320.0f);
    EXPECT_FLOAT_EQ(saturatedRed(0, 0, 0), 0.0f);
    EXPECT_FLOAT_EQ(saturatedRed(255, 255, 255), 0.0f);
    EXPECT_FLOAT_EQ(saturatedRed(255, 200, 0), 0.0f); // orange is not saturated red
}

} // namespace
