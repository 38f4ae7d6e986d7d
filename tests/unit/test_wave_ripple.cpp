/*
 * Checks the sphere ripple. waveFactors turns time into four factors. rippleVertices moves each
 * rest vertex along its normal by a wave that those factors and three spectrum bands shape.
 * rippleModel applies this to mesh 0 of a model from a separate rest copy and recomputes unit
 * normals. The vertex cases compare against a double-precision rewrite of the formula; the model
 * cases load the shipped sphere twice, once to deform and once as rest.
 */
#include "scenes/WaveRipple.h"

#include "assets/Model.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Vertex {
    Vec3 rest;
    Vec3 normal;
};

// Unit normals, some with zero components, and rest positions off the
// sphere's surface so that a mix-up of the two arrays shows.
const std::vector<Vertex> kVertices = {
    {{100, 0, 0}, {1, 0, 0}},
    {{0, -100, 0}, {0, -1, 0}},
    {{3, 4, 50}, {0.6f, 0.8f, 0}},
    {{-7, 20, 31}, {0.48f, -0.6f, 0.64f}},
    {{1, 2, 3}, {-0.36f, 0.48f, -0.8f}},
};

// Flat x, y, z arrays in the form rippleVertices takes them.
struct Arrays {
    std::vector<float> rest, normals, out;
};

Arrays arraysOf(const std::vector<Vertex>& vertices) {
    Arrays a;
    for (const Vertex& v : vertices) {
        a.rest.insert(a.rest.end(), {v.rest.x, v.rest.y, v.rest.z});
        a.normals.insert(a.normals.end(), {v.normal.x, v.normal.y, v.normal.z});
    }
    // Filled with −12345 so that an output the ripple leaves unwritten shows.
    a.out.assign(a.rest.size(), -12345.0f);
    return a;
}

// The ripple written out straight from its definition, in double precision.
Vec3 expectedPosition(const Vertex& v, double t, const float* s) {
    // a, b and c swing 5 ± 2 and d swings 10 ± 5, each at its own frequency.
    double a = 2 * std::sin(t) + 5, b = 2 * std::sin(1.3 * t) + 5, c = 2 * std::sin(1.1 * t) + 5,
           d = 5 * std::sin(1.4 * t) + 10;
    double w =
        std::sin(t + a * v.normal.x) * std::sin(t + b * v.normal.y) * std::sin(t + c * v.normal.z);
    // Each axis is scaled by its own band, 5 times band 0, 1 or 2 plus 1, so silence leaves that
    // factor at 1.
    return {float(v.rest.x + d * w * (5 * s[0] + 1) * v.normal.x),
            float(v.rest.y + d * w * (5 * s[1] + 1) * v.normal.y),
            float(v.rest.z + d * w * (5 * s[2] + 1) * v.normal.z)};
}

void expectRippled(const Arrays& a, float t, const float* spectrum) {
    for (std::size_t i = 0; i < kVertices.size(); ++i) {
        Vec3 e = expectedPosition(kVertices[i], t, spectrum);
        EXPECT_NEAR(a.out[3 * i], e.x, 2e-4) << "vertex " << i << " t " << t;
        EXPECT_NEAR(a.out[3 * i + 1], e.y, 2e-4) << "vertex " << i << " t " << t;
        EXPECT_NEAR(a.out[3 * i + 2], e.z, 2e-4) << "vertex " << i << " t " << t;
    }
}

// A model whose meshes are independent copies of mesh 0 of the given one.
void copyMeshes(const Model& from, Model& to, int copies) {
    to.meshCount = copies;
    to.meshes = new Mesh*[copies];
    const Mesh& source = *from.meshes[0];
    for (int m = 0; m < copies; ++m) {
        // Every copy gets arrays of its own, so deforming one mesh cannot change another: 3 floats
        // a vertex for positions and normals, 2 for texture coordinates, 3 indices a triangle.
        Mesh* mesh = new Mesh(source.vertexCount, source.triangleCount);
        std::copy(source.positions, source.positions + 3 * source.vertexCount, mesh->positions);
        std::copy(source.normals, source.normals + 3 * source.vertexCount, mesh->normals);
        std::copy(source.texCoords, source.texCoords + 2 * source.vertexCount, mesh->texCoords);
        std::copy(source.indices, source.indices + 3 * source.triangleCount, mesh->indices);
        to.meshes[m] = mesh;
    }
}

std::vector<float> positionsOf(const Mesh& mesh) {
    return {mesh.positions, mesh.positions + 3 * mesh.vertexCount};
}

std::vector<float> normalsOf(const Mesh& mesh) {
    return {mesh.normals, mesh.normals + 3 * mesh.vertexCount};
}

// Two loads of the same file: sphere is deformed and rest serves as its rest copy. boxes is
// declared first, so it is constructed before either model loads.
struct ShippedSphere : ::testing::Test {
    RecordingMessageBoxes boxes;
    Model sphere{(sourceDir() + "/Data/hisphere2.ebr").c_str()};
    Model rest{(sourceDir() + "/Data/hisphere2.ebr").c_str()};
    float spectrum[512] = {};

    void SetUp() override {
        // 2562 vertices confirms the expected file loaded; a fatal failure in SetUp skips the test
        // body.
        ASSERT_GT(sphere.meshCount, 0);
        ASSERT_EQ(sphere.meshes[0]->vertexCount, 2562);
    }
};

} // namespace

// sin 0 = 0 leaves each factor at the middle of its swing.
TEST(WaveFactors, AtTimeZeroTheySitMidSwing) {
    WaveFactors f = waveFactors(0.0f);
    EXPECT_EQ(f.a, 5.0f);
    EXPECT_EQ(f.b, 5.0f);
    EXPECT_EQ(f.c, 5.0f);
    EXPECT_EQ(f.d, 10.0f);
}

TEST(WaveFactors, FollowTheirOwnFrequencies) {
    const float pi = 3.14159265f;
    struct Case {
        float t, a, b, c, d;
    } cases[] = {
        {pi / 2, 7, 2 * std::sin(1.3f * pi / 2) + 5, 2 * std::sin(1.1f * pi / 2) + 5,
         5 * std::sin(1.4f * pi / 2) + 10},
        {pi / 1.4f / 2, 2 * std::sin(pi / 2.8f) + 5, 2 * std::sin(1.3f * pi / 2.8f) + 5,
         2 * std::sin(1.1f * pi / 2.8f) + 5, 15},
        {-pi / 2, 3, 2 * std::sin(-1.3f * pi / 2) + 5, 2 * std::sin(-1.1f * pi / 2) + 5,
         5 * std::sin(-1.4f * pi / 2) + 10},
    };
    // At π/2, a peaks at 7. At π/2.8, 1.4t is π/2, so d peaks at 15. At −π/2, a bottoms at 3.
    for (const Case& c : cases) {
        WaveFactors f = waveFactors(c.t);
        EXPECT_NEAR(f.a, c.a, 1e-5) << c.t;
        EXPECT_NEAR(f.b, c.b, 1e-5) << c.t;
        EXPECT_NEAR(f.c, c.c, 1e-5) << c.t;
        EXPECT_NEAR(f.d, c.d, 1e-5) << c.t;
    }
}

TEST(RippleVertices, MovesEachVertexAlongItsRestNormal) {
    const float silence[3] = {0, 0, 0};
    const float bass[3] = {1, 0, 2.5f};
    const float loud[3] = {0.3f, 4, 0.01f};
    for (const float* spectrum : {silence, bass, loud}) {
        for (float t : {0.0f, 0.4f, 7.125f, 15.0f, 22.9f}) {
            Arrays a = arraysOf(kVertices);
            rippleVertices(a.out.data(), a.rest.data(), a.normals.data(), int(kVertices.size()), t,
                           spectrum);
            expectRippled(a, t, spectrum);
        }
    }
}

// At t = 0 the factors are 5, 5, 5 and 10 and every band factor is 1, so the shift is
// 10·sin(5nx)·sin(5ny)·sin(5nz) along n.
TEST(RippleVertices, AtTimeZeroInSilenceTheDisplacementIsTenTimesTheWave) {
    const float silence[3] = {0, 0, 0};
    Arrays a = arraysOf(kVertices);
    rippleVertices(a.out.data(), a.rest.data(), a.normals.data(), int(kVertices.size()), 0.0f,
                   silence);
    for (std::size_t i = 0; i < kVertices.size(); ++i) {
        Vec3 n = kVertices[i].normal;
        double w = std::sin(5.0 * n.x) * std::sin(5.0 * n.y) * std::sin(5.0 * n.z);
        EXPECT_NEAR(a.out[3 * i] - a.rest[3 * i], 10 * w * n.x, 1e-4);
        EXPECT_NEAR(a.out[3 * i + 1] - a.rest[3 * i + 1], 10 * w * n.y, 1e-4);
        EXPECT_NEAR(a.out[3 * i + 2] - a.rest[3 * i + 2], 10 * w * n.z, 1e-4);
    }
}

TEST(RippleVertices, AZeroNormalComponentNeverMovesThatAxis) {
    // Normals with one zero component, at times where the wave is far from 0.
    const std::vector<Vertex> vertices = {
        {{5, 6, 7}, {0, 0.6f, 0.8f}}, {{5, 6, 7}, {0.8f, 0, -0.6f}}, {{5, 6, 7}, {-0.6f, 0.8f, 0}}};
    const float spectrum[3] = {9, 9, 9};
    for (float t : {1.0f, 2.0f, 4.5f}) {
        Arrays a = arraysOf(vertices);
        rippleVertices(a.out.data(), a.rest.data(), a.normals.data(), 3, t, spectrum);
        // out[0], out[4] and out[8] are x of the first, y of the second and z of the third vertex,
        // the axes whose normal component is 0. The other axes may move, since sin t is not 0 at
        // these times.
        EXPECT_EQ(a.out[0], 5.0f);
        EXPECT_EQ(a.out[4], 6.0f);
        EXPECT_EQ(a.out[8], 7.0f);
    }
}

TEST(RippleVertices, NoVerticesWritesNothing) {
    float out[3] = {1, 2, 3};
    const float spectrum[3] = {};
    // A count of 0 must read neither null array and write nothing to out.
    rippleVertices(out, nullptr, nullptr, 0, 1.0f, spectrum);
    EXPECT_EQ(out[0], 1.0f);
}

TEST_F(ShippedSphere, TwoCallsLeaveTheSameShapeAndNormals) {
    spectrum[0] = 0.4f;
    spectrum[1] = 0.1f;
    spectrum[2] = 0.7f;
    // Each call works from the rest copy, not from the previous result, so the same time gives
    // exactly the same positions and normals.
    ASSERT_TRUE(rippleModel(sphere, rest, 12.3f, spectrum));
    std::vector<float> positions = positionsOf(*sphere.meshes[0]);
    std::vector<float> normals = normalsOf(*sphere.meshes[0]);
    // Another time in between must not leave a trace.
    ASSERT_TRUE(rippleModel(sphere, rest, 3.0f, spectrum));
    ASSERT_TRUE(rippleModel(sphere, rest, 12.3f, spectrum));
    EXPECT_EQ(positionsOf(*sphere.meshes[0]), positions);
    EXPECT_EQ(normalsOf(*sphere.meshes[0]), normals);
}

// The recomputed normals differ from the rest ones yet each has length 1 within 1e-4, and the rest
// copy still matches a fresh load.
TEST_F(ShippedSphere, RecomputesTheNormalsAndLeavesTheRestCopyAlone) {
    Model pristine{(sourceDir() + "/Data/hisphere2.ebr").c_str()};
    ASSERT_TRUE(rippleModel(sphere, rest, 12.3f, spectrum));
    const Mesh& moved = *sphere.meshes[0];
    EXPECT_NE(normalsOf(moved), normalsOf(*rest.meshes[0]));
    for (int i = 0; i < moved.vertexCount; ++i) {
        const float* n = moved.normals + 3 * i;
        ASSERT_NEAR(n[0] * n[0] + n[1] * n[1] + n[2] * n[2], 1.0f, 1e-4) << "vertex " << i;
    }
    EXPECT_EQ(positionsOf(*rest.meshes[0]), positionsOf(*pristine.meshes[0]));
    EXPECT_EQ(normalsOf(*rest.meshes[0]), normalsOf(*pristine.meshes[0]));
}

TEST_F(ShippedSphere, OnlyMeshZeroIsDeformed) {
    Model twoMeshes;
    // Both models hold two separate copies of the sphere's mesh 0; after the ripple, mesh 1 must
    // still match the sphere's mesh 0 in positions and normals.
    copyMeshes(sphere, twoMeshes, 2);
    Model twoRest;
    copyMeshes(sphere, twoRest, 2);
    ASSERT_TRUE(rippleModel(twoMeshes, twoRest, 5.0f, spectrum));
    EXPECT_NE(positionsOf(*twoMeshes.meshes[0]), positionsOf(*sphere.meshes[0]));
    EXPECT_EQ(positionsOf(*twoMeshes.meshes[1]), positionsOf(*sphere.meshes[0]));
    EXPECT_EQ(normalsOf(*twoMeshes.meshes[1]), normalsOf(*sphere.meshes[0]));
}

// False in four cases: a rest copy with no meshes, one with fewer vertices, and the same two
// models passed as the model to deform; the sphere's positions stay as they were.
TEST_F(ShippedSphere, AModelWithoutAMatchingRestCopyIsLeftAlone) {
    Model empty;
    Model smaller;
    copyMeshes(sphere, smaller, 1);
    // Only the recorded count changes, which is enough to differ from the sphere's 2562.
    smaller.meshes[0]->vertexCount = 2000; // fewer vertices than the sphere
    std::vector<float> before = positionsOf(*sphere.meshes[0]);

    EXPECT_FALSE(rippleModel(sphere, empty, 5.0f, spectrum));
    EXPECT_FALSE(rippleModel(sphere, smaller, 5.0f, spectrum));
    EXPECT_FALSE(rippleModel(empty, rest, 5.0f, spectrum));
    EXPECT_FALSE(rippleModel(smaller, rest, 5.0f, spectrum));
    EXPECT_EQ(positionsOf(*sphere.meshes[0]), before);
}
