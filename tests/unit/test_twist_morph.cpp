/*
 * Checks the vertex twist of the twirl scene and that scene's look. It covers the three axis
 * rotations, then TwistMorph, then the look's targets, grey and camera distance, which come from
 * time and the first two spectrum bands. TwistMorph gives each vertex a weight from its rest
 * distance. Each update eases the vertex's three angles a share of the way to the targets, then
 * writes the rest shape turned about X, then Y, then Z. A TwistMorph reads its rest array in
 * place, so that array must stay alive while it updates.
 */
#include "scenes/Rotations.h"
#include "scenes/TwirlScene.h"
#include "scenes/TwistMorph.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace {

// A quarter turn, π/2 radians, as a float; the cases below add it up to half and full turns.
const float kQuarter = 1.5707963267948966f;

// Compares each coordinate on its own and labels failures with the case's name; a tolerance of 0
// asks for exact equality.
void expectNear(Vec3 got, Vec3 want, float tolerance, const char* what) {
    EXPECT_NEAR(got.x, want.x, tolerance) << what;
    EXPECT_NEAR(got.y, want.y, tolerance) << what;
    EXPECT_NEAR(got.z, want.z, tolerance) << what;
}

// Vertex i of a flat array of x, y, z triples.
Vec3 vertexAt(const std::vector<float>& array, std::size_t i) {
    return {array[3 * i], array[3 * i + 1], array[3 * i + 2]};
}

} // namespace

// The table fixes each axis's sense of turning: X carries +Y to +Z and Y carries +X to +Z, while Z
// carries +X to −Y. The coordinate on the axis itself never changes, and negative, half and full
// turns follow from that sense.
TEST(Rotations, QuarterTurns) {
    struct Case {
        const char* what;
        Vec3 (*rotate)(Vec3, float);
        Vec3 from;
        float angle;
        Vec3 to;
    } cases[] = {
        {"X turns +Y to +Z", rotateX, {0, 1, 0}, kQuarter, {0, 0, 1}},
        {"X turns +Z to -Y", rotateX, {0, 0, 1}, kQuarter, {0, -1, 0}},
        {"X keeps x", rotateX, {2, 0, 0}, kQuarter, {2, 0, 0}},
        {"Y turns +X to +Z", rotateY, {1, 0, 0}, kQuarter, {0, 0, 1}},
        {"Y turns +Z to -X", rotateY, {0, 0, 1}, kQuarter, {-1, 0, 0}},
        {"Y keeps y", rotateY, {0, 3, 0}, kQuarter, {0, 3, 0}},
        {"Z turns +X to -Y", rotateZ, {1, 0, 0}, kQuarter, {0, -1, 0}},
        {"Z turns +Y to +X", rotateZ, {0, 1, 0}, kQuarter, {1, 0, 0}},
        {"Z keeps z", rotateZ, {0, 0, 4}, kQuarter, {0, 0, 4}},
        {"X backwards", rotateX, {0, 1, 0}, -kQuarter, {0, 0, -1}},
        {"Y half turn", rotateY, {1, 2, 3}, 2 * kQuarter, {-1, 2, -3}},
        {"Z full turn", rotateZ, {1, 2, 3}, 4 * kQuarter, {1, 2, 3}},
    };
    for (const Case& c : cases)
        expectNear(c.rotate(c.from, c.angle), c.to, 1e-6f, c.what);
}

// Length 13 must hold at every angle, large and negative ones such as 100 and −7 radians included.
TEST(Rotations, KeepLength) {
    Vec3 v{3, -4, 12}; // length 13
    for (float a : {0.1f, 1.0f, 2.5f, -7.0f, 100.0f}) {
        for (Vec3 r : {rotateX(v, a), rotateY(v, a), rotateZ(v, a)})
            EXPECT_NEAR(std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z), 13.0f, 1e-5f) << a;
    }
}

// Distances 1, 4, 16, 5 and 0 give weights 1, 2, 4, √5 and 0; every angle starts at zero.
TEST(TwistMorph, WeightIsTheSquareRootOfTheDistance) {
    const std::vector<float> rest = {1, 0, 0, 0, 4, 0, 0, 0, -16, 3, 4, 0, 0, 0, 0};
    TwistMorph morph(rest.data(), 5);
    EXPECT_EQ(morph.count, 5u);
    EXPECT_EQ(morph.rest, rest.data()) << "the rest shape is used in place, not copied";
    const float want[] = {1, 2, 4, std::sqrt(5.0f), 0};
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_NEAR(morph.weights[i], want[i], 1e-6f) << "vertex " << i;
    for (unsigned i = 0; i < 15; ++i)
        EXPECT_EQ(morph.angles[i], 0.0f);
}

// The cases fit ten times the rate over the weight, held within 0 to 1: 0.016 over weight 4 gives
// 0.04, while 0.2 over 1 would be 2 and stays 1. A zero weight gives 1 at rate 0.01 but 0 at rate
// 0. Negative and NaN rates give 0, and an overflowing quotient such as 1e30 over 1e-30 still
// gives 1.
TEST(TwistMorph, StepFraction) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float rate, weight, fraction;
    } cases[] = {{0.01f, 1, 0.1f},  {0.01f, 2, 0.05f}, {0.016f, 4, 0.04f}, {0, 1, 0},
                 {0.1f, 1, 1},      {0.2f, 1, 1},      {5, 3, 1},          {0, 0, 0},
                 {0.01f, 0, 1},     {-0.01f, 1, 0},    {nan, 1, 0},        {inf, 2, 1},
                 {1e30f, 1e-30f, 1}};
    for (const Case& c : cases)
        EXPECT_NEAR(TwistMorph::stepFraction(c.rate, c.weight), c.fraction, 1e-7f)
            << "rate " << c.rate << " weight " << c.weight;
}

TEST(TwistMorph, AVertexTwiceAsFarOutTurnsHalfAsFast) {
    // Distances 1 and 4: weights 1 and 2.
    const std::vector<float> rest = {1, 0, 0, 4, 0, 0};
    TwistMorph morph(rest.data(), 2);
    std::vector<float> out(6);
    // Fraction 0.1 for the near vertex and 0.05 for the far one, so the angles cover that share of
    // targets 2, −1 and 0.5.
    morph.update(out.data(), 2.0f, -1.0f, 0.5f, 0.01f);
    const float nearAngles[] = {0.2f, -0.1f, 0.05f};
    const float farAngles[] = {0.1f, -0.05f, 0.025f};
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_NEAR(morph.angles[axis], nearAngles[axis], 1e-6f) << "axis " << axis;
        EXPECT_NEAR(morph.angles[3 + axis], farAngles[axis], 1e-6f) << "axis " << axis;
    }
    // A second step covers a tenth (a twentieth) of what is left.
    morph.update(out.data(), 2.0f, -1.0f, 0.5f, 0.01f);
    // Near vertex: 2 − 0.2 = 1.8 left, so 0.2 + 0.18; far vertex: 1.9 left, so 0.1 + 0.095.
    EXPECT_NEAR(morph.angles[0], 0.2f + 0.1f * 1.8f, 1e-6f);
    EXPECT_NEAR(morph.angles[3], 0.1f + 0.05f * 1.9f, 1e-6f);
}

TEST(TwistMorph, RotatesAboutXThenYThenZ) {
    struct Case {
        const char* what;
        Vec3 rest;
        Vec3 targets;
        Vec3 out;
    } cases[] = {
        {"Y alone", {1, 0, 0}, {0, kQuarter, 0}, {0, 0, 1}},
        {"Z alone", {1, 0, 0}, {0, 0, kQuarter}, {0, -1, 0}},
        {"X alone", {0, 1, 0}, {kQuarter, 0, 0}, {0, 0, 1}},
        // X first takes +Y to +Z, which Y then takes to -X.
        {"X then Y", {0, 1, 0}, {kQuarter, kQuarter, 0}, {-1, 0, 0}},
        // Y first takes +X to +Z, which Z leaves alone.
        {"Y then Z", {1, 0, 0}, {0, kQuarter, kQuarter}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        const float rest[3] = {c.rest.x, c.rest.y, c.rest.z};
        TwistMorph morph(rest, 1);
        std::vector<float> out(3);
        // One step that reaches the targets (distance 1, fraction limited to 1).
        morph.update(out.data(), c.targets.x, c.targets.y, c.targets.z, 1.0f);
        // Matching rotateZ(rotateY(rotateX(p))) pins the order: turning Y before X would take +Y
        // to +Z, not −X, in the first mixed case.
        expectNear(vertexAt(out, 0), c.out, 1e-6f, c.what);
    }
}

TEST(TwistMorph, AStillStepShowsTheRestShapeTurnedByTheCurrentAngles) {
    const std::vector<float> rest = {1, 2, 3, -4, 0.5f, 2, 10, -10, 7};
    TwistMorph morph(rest.data(), 3);
    // Filled with −1 so that any element the update leaves unwritten would show.
    std::vector<float> out(9, -1.0f);
    // Rate 0 gives fraction 0, so the angles stay at zero whatever the targets.
    morph.update(out.data(), 5, 6, 7, 0.0f);
    EXPECT_EQ(out, rest) << "the first call shows the untwisted shape";

    morph.update(out.data(), 5, 6, 7, 0.03f);
    morph.update(out.data(), -5, 2, 7, 0.02f);
    // The angles after two moving steps, kept to check that a still step leaves them alone.
    std::vector<float> angles(morph.angles, morph.angles + 9);
    std::vector<float> moved = out;
    morph.update(out.data(), 100, 100, 100, 0.0f);
    EXPECT_EQ(std::vector<float>(morph.angles, morph.angles + 9), angles);
    EXPECT_EQ(out, moved);
    for (std::size_t i = 0; i < 3; ++i) {
        // Tolerance 0 below holds only if the update turns each rest vertex in this order by
        // exactly these angles.
        Vec3 want = rotateZ(rotateY(rotateX(vertexAt(rest, i), angles[3 * i]), angles[3 * i + 1]),
                            angles[3 * i + 2]);
        expectNear(vertexAt(out, i), want, 0, "rest turned by the angles");
    }
}

// With weight 0 the origin vertex gets fraction 1 even at rate 0.016, and turning the origin
// leaves it there exactly. Rates 1e30 and infinity drive every fraction to 1, so the other
// vertices end on the targets.
TEST(TwistMorph, AVertexAtTheOriginAndAHugeStepStayFinite) {
    const std::vector<float> rest = {0, 0, 0, 1, 2, 3, 300, 0, 0};
    TwistMorph morph(rest.data(), 3);
    std::vector<float> out(9);
    for (float rate : {0.016f, 1e30f, std::numeric_limits<float>::infinity()}) {
        morph.update(out.data(), 8.3f, 6.9f, 12.6f, rate);
        for (int i = 0; i < 9; ++i) {
            ASSERT_TRUE(std::isfinite(morph.angles[i])) << "rate " << rate << " angle " << i;
            ASSERT_TRUE(std::isfinite(out[i])) << "rate " << rate << " output " << i;
        }
        EXPECT_EQ(vertexAt(out, 0).x, 0.0f);
        EXPECT_EQ(vertexAt(out, 0).y, 0.0f);
        EXPECT_EQ(vertexAt(out, 0).z, 0.0f);
    }
    // A huge step lands on the targets instead of overshooting them.
    EXPECT_NEAR(morph.angles[3], 8.3f, 1e-5f);
    EXPECT_NEAR(morph.angles[7], 6.9f, 1e-5f);
    EXPECT_NEAR(morph.angles[8], 12.6f, 1e-5f);
}

TEST(TwistMorph, AStallDoesNotMakeTheTwistSwingWider) {
    // A step of half a second would be five times the way to the target
    // for a vertex at distance 1; unchecked it would swing ever wider.
    const std::vector<float> rest = {1, 0, 0};
    TwistMorph morph(rest.data(), 1);
    std::vector<float> out(3);
    for (int step = 0; step < 50; ++step) {
        morph.update(out.data(), 1.0f, -2.0f, 3.0f, 0.5f);
        // Each angle must stay within its target's size at every step; with the fraction held to
        // 1, a step can at most land on the target.
        ASSERT_LE(std::fabs(morph.angles[0]), 1.0f + 1e-6f) << "step " << step;
        ASSERT_LE(std::fabs(morph.angles[1]), 2.0f + 1e-6f) << "step " << step;
        ASSERT_LE(std::fabs(morph.angles[2]), 3.0f + 1e-6f) << "step " << step;
    }
}

TEST(TwistMorph, NoVerticesIsNothingToDo) {
    // Null arrays with a count of 0: neither the constructor nor update may touch them.
    TwistMorph morph(nullptr, 0);
    morph.update(nullptr, 1, 2, 3, 0.016f);
    EXPECT_EQ(morph.count, 0u);
}

// Zero at t = 0 and ±(8.3, 6.9, 12.6) at ±π/2, as those amplitudes times sin t would give.
TEST(TwirlLook, TargetsSwingWithTheSineOfTime) {
    struct Case {
        float t;
        TwistTargets want;
    } cases[] = {
        {0, {0, 0, 0}}, {kQuarter, {8.3f, 6.9f, 12.6f}}, {-kQuarter, {-8.3f, -6.9f, -12.6f}}};
    for (const Case& c : cases) {
        TwistTargets got = twistTargets(c.t);
        EXPECT_NEAR(got.x, c.want.x, 1e-5f) << c.t;
        EXPECT_NEAR(got.y, c.want.y, 1e-5f) << c.t;
        EXPECT_NEAR(got.z, c.want.z, 1e-5f) << c.t;
    }
}

// From the cases, the grey is 1 up to and including t = 10. After that it is 0.5 plus half the sum
// of bands 0 and 1, with no upper limit: bands 2 and 1 give 2.
TEST(TwirlLook, WhiteUntilTenSecondsThenGreyFromTheBass) {
    struct Case {
        float t, s0, s1, grey;
    } cases[] = {
        {0, 0, 0, 1},          {9.9f, 0.5f, 0.5f, 1},  {10, 0.8f, 0.1f, 1},
        {10.001f, 0, 0, 0.5f}, {23.125f, 0, 0, 0.5f},  {25, 0.25f, 0, 0.625f},
        {25, 0.5f, 0.5f, 1},   {31, 0.1f, 0.3f, 0.7f}, {31, 2, 1, 2},
    };
    for (const Case& c : cases) {
        float spectrum[512] = {};
        spectrum[0] = c.s0;
        spectrum[1] = c.s1;
        spectrum[2] = 50; // the third band plays no part
        EXPECT_NEAR(twirlGrey(c.t, spectrum), c.grey, 1e-6f) << "t " << c.t;
    }
}

// From the cases, the distance is 400 less 50 times the sum of bands 0 and 1, so bands 2 and 1
// give 250.
TEST(TwirlLook, LouderBassBringsTheCameraCloser) {
    struct Case {
        float s0, s1, distance;
    } cases[] = {{0, 0, 400},       {1, 0, 350}, {0, 1, 350},
                 {0.5f, 0.5f, 350}, {2, 1, 250}, {0.1f, 0, 395}};
    for (const Case& c : cases) {
        float spectrum[512] = {};
        spectrum[0] = c.s0;
        spectrum[1] = c.s1;
        spectrum[2] = 50;
        EXPECT_NEAR(twirlCameraDistance(spectrum), c.distance, 1e-4f) << c.s0 << " " << c.s1;
    }
}

// Gentle, both pulses keep gentleTwirlPulse of their depth: the grey swings
// about 0.75 (the middle of the default's 0.5 to 1) a fifth as far, and the
// camera moves a fifth as far; white until ten seconds as before.
TEST(TwirlLook, GentlePulsesKeepAShareOfTheirDepth) {
    // The expected values below are worked for a share of exactly 0.2.
    ASSERT_EQ(gentleTwirlPulse, 0.2f);
    struct Case {
        float t, s0, s1, grey, distance;
    } cases[] = {
        {5, 0.5f, 0.5f, 1, 390},     {25, 0, 0, 0.7f, 400}, {25, 0.25f, 0, 0.725f, 397.5f},
        {25, 0.5f, 0.5f, 0.8f, 390}, {31, 2, 1, 0.8f, 370}, // the grey within its swing
    };
    // At t = 31 with bands 2 and 1, the grey stops at 0.8, the top of its swing from 0.7 to 0.8.
    // The distance, 400 less 10 times the band sum, is not held, and reaches 370.
    for (const Case& c : cases) {
        float spectrum[512] = {};
        spectrum[0] = c.s0;
        spectrum[1] = c.s1;
        spectrum[2] = 50;
        EXPECT_NEAR(twirlGrey(c.t, spectrum, gentleTwirlPulse), c.grey, 1e-6f) << "t " << c.t;
        EXPECT_NEAR(twirlCameraDistance(spectrum, gentleTwirlPulse), c.distance, 1e-4f)
            << c.s0 << " " << c.s1;
    }
}
