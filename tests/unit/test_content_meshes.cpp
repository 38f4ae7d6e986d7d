// The meshes shipped in Data/, read with the tests' own reader: closed and
// outward where the scenes deform them along their normals, flat and facing
// the camera for the disc, and sized for the scenes' cameras.
#include "EbrTestReader.h"
#include "TestPaths.h"

#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <tuple>

namespace {

struct P {
    double x, y, z;
};

P at(const assets::EbrMesh& mesh, int vertex) {
    const float* v = &mesh.vertices[5 * static_cast<std::size_t>(vertex)];
    return {v[0], v[1], v[2]};
}

P sub(P a, P b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
P cross(P a, P b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(P a, P b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double length(P a) {
    return std::sqrt(dot(a, a));
}

assets::EbrMesh loadMesh0(const char* name) {
    std::vector<assets::EbrMesh> meshes;
    std::string bytes = readFileBytes(sourceDir() + "/Data/" + name);
    EXPECT_TRUE(parseEbr(bytes, meshes)) << name;
    EXPECT_EQ(meshes.size(), 1u) << name;
    return meshes.empty() ? assets::EbrMesh() : meshes[0];
}

// Every edge, in both directions, used exactly once: a closed surface whose
// triangles all wind the same way. No triangle may be degenerate.
void expectClosedAndConsistent(const assets::EbrMesh& mesh) {
    std::map<std::pair<int, int>, int> directed;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const std::int32_t* tri = &mesh.indices[3 * static_cast<std::size_t>(t)];
        ASSERT_TRUE(tri[0] != tri[1] && tri[1] != tri[2] && tri[0] != tri[2]) << "triangle " << t;
        for (int k = 0; k < 3; ++k)
            ++directed[{tri[k], tri[(k + 1) % 3]}];
    }
    for (const auto& [edge, count] : directed) {
        ASSERT_EQ(count, 1) << edge.first << "-" << edge.second;
        ASSERT_EQ(directed.count({edge.second, edge.first}), 1u)
            << "open edge " << edge.first << "-" << edge.second;
    }
}

// Volume enclosed, positive when the triangles wind counter-clockwise seen
// from outside (their normals point out).
double signedVolume(const assets::EbrMesh& mesh) {
    double volume = 0;
    for (int t = 0; t < mesh.triangleCount(); ++t) {
        const std::int32_t* tri = &mesh.indices[3 * static_cast<std::size_t>(t)];
        volume += dot(at(mesh, tri[0]), cross(at(mesh, tri[1]), at(mesh, tri[2]))) / 6;
    }
    return volume;
}

// No two vertices at one place: the surface is joined by index, so pushing
// vertices along their smooth normals cannot open a seam.
void expectNoDuplicatePositions(const assets::EbrMesh& mesh) {
    std::set<std::tuple<float, float, float>> seen;
    for (int i = 0; i < mesh.vertexCount(); ++i) {
        const float* v = &mesh.vertices[5 * static_cast<std::size_t>(i)];
        EXPECT_TRUE(seen.insert({v[0], v[1], v[2]}).second) << "vertex " << i;
    }
}

// Euler characteristic V - E + F of a closed mesh.
int euler(const assets::EbrMesh& mesh) {
    return mesh.vertexCount() - mesh.triangleCount() * 3 / 2 + mesh.triangleCount();
}

// The camera of both 3D scenes: 45 degrees vertically, 4:3, from +Z.
const double tanHalfHeight = std::tan(22.5 * M_PI / 180);
const double tanHalfWidth = tanHalfHeight * 4 / 3;

} // namespace

TEST(ContentMeshes, SphereIsAClosedOutwardBallOfRadius100) {
    assets::EbrMesh sphere = loadMesh0("hisphere2.ebr");
    ASSERT_GT(sphere.vertexCount(), 1000);
    expectClosedAndConsistent(sphere);
    expectNoDuplicatePositions(sphere);
    EXPECT_EQ(euler(sphere), 2);
    P centre{0, 0, 0};
    for (int i = 0; i < sphere.vertexCount(); ++i) {
        P p = at(sphere, i);
        EXPECT_NEAR(length(p), 100, 0.01) << "vertex " << i;
        centre = {centre.x + p.x, centre.y + p.y, centre.z + p.z};
    }
    EXPECT_NEAR(length(centre) / sphere.vertexCount(), 0, 1e-3);
    double ball = 4.0 / 3.0 * M_PI * 100 * 100 * 100;
    EXPECT_NEAR(signedVolume(sphere) / ball, 1, 0.02);
    // Smooth enough for the ripple: no edge longer than a tenth of the radius.
    for (int t = 0; t < sphere.triangleCount(); ++t)
        for (int k = 0; k < 3; ++k)
            ASSERT_LT(length(sub(at(sphere, sphere.indices[3 * t + k]),
                                 at(sphere, sphere.indices[3 * t + (k + 1) % 3]))),
                      10.0);
}

TEST(ContentMeshes, TorusIsClosedOutwardAndFitsTheTwirlCamera) {
    assets::EbrMesh torus = loadMesh0("torus2.ebr");
    ASSERT_GT(torus.vertexCount(), 1000);
    expectClosedAndConsistent(torus);
    expectNoDuplicatePositions(torus);
    EXPECT_EQ(euler(torus), 0);
    EXPECT_GT(signedVolume(torus), 0);
    double nearest = 1e9, farthest = 0, widest = 0;
    for (int i = 0; i < torus.vertexCount(); ++i) {
        P p = at(torus, i);
        nearest = std::min(nearest, length(p));
        farthest = std::max(farthest, length(p));
        widest = std::max(widest, std::fabs(p.x));
    }
    // The twist divides by the root of each vertex's distance from the centre.
    EXPECT_GT(nearest, 10);
    // Scaled by (3, 2, 2) and seen from 400: whatever the twist's rotations,
    // a point of the torus stays inside the view...
    for (int degrees = -90; degrees <= 90; ++degrees) {
        double c = std::cos(degrees * M_PI / 180), s = std::sin(degrees * M_PI / 180);
        double distance = 400 - 2 * farthest * s;
        EXPECT_LT(3 * farthest * c, tanHalfWidth * distance) << degrees;
        EXPECT_LT(2 * farthest * c, tanHalfHeight * distance) << degrees;
    }
    // ...and unturned it spans most of the view's width.
    EXPECT_GT(3 * widest, 0.8 * tanHalfWidth * 400);
}

TEST(ContentMeshes, DiscIsFlatFacesTheCameraAndReachesPastTheSphere) {
    assets::EbrMesh disc = loadMesh0("circle.ebr");
    ASSERT_GT(disc.triangleCount(), 100);
    double widest = 0;
    for (int i = 0; i < disc.vertexCount(); ++i) {
        P p = at(disc, i);
        EXPECT_EQ(p.z, 0) << "vertex " << i;
        widest = std::max(widest, length(p));
    }
    double area = 0;
    for (int t = 0; t < disc.triangleCount(); ++t) {
        const std::int32_t* tri = &disc.indices[3 * static_cast<std::size_t>(t)];
        P n =
            cross(sub(at(disc, tri[1]), at(disc, tri[0])), sub(at(disc, tri[2]), at(disc, tri[0])));
        ASSERT_GT(n.z, 0) << "triangle " << t << " faces away from +Z";
        area += n.z / 2;
    }
    EXPECT_NEAR(area / (M_PI * widest * widest), 1, 0.25);
    // Stretched 2.5 times along X it reaches out beside the sphere (radius
    // 100) and stays in the view at z = 0, however it turns.
    EXPECT_GT(2.5 * widest, 150);
    EXPECT_LT(2.5 * widest, tanHalfWidth * 400);
}
