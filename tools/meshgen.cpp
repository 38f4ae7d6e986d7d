// meshgen: writes the demo's three meshes in the .ebr format.
//
//   meshgen sphere PATH [radius=100] [frequency=16]
//   meshgen torus  PATH [major=46] [minor=22] [rings=72] [sides=32]
//   meshgen disc   PATH [radius=66] [scallop=6] [lobes=10] [segments=160] [bands=6]
//
// Every surface shares its vertices by index (no seam duplicates), so a scene
// that pushes vertices along their smooth normals never tears it open, and
// every triangle runs counter-clockwise seen from outside (from +Z for the disc).
#include "assets/EbrWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr double pi = 3.14159265358979323846;

// Parameters given as name=value after the path, with defaults.
class Params {
  public:
    Params(int argc, char** argv, int first) {
        for (int i = first; i < argc; ++i) {
            const char* eq = std::strchr(argv[i], '=');
            if (eq)
                values[std::string(argv[i], static_cast<std::size_t>(eq - argv[i]))] =
                    std::atof(eq + 1);
            else
                std::fprintf(stderr, "meshgen: ignoring '%s' (expected name=value)\n", argv[i]);
        }
    }
    double get(const char* name, double fallback) const {
        auto found = values.find(name);
        return found == values.end() ? fallback : found->second;
    }

  private:
    std::map<std::string, double> values;
};

void addVertex(assets::EbrMesh& mesh, double x, double y, double z, double u, double v) {
    for (double value : {x, y, z, u, v})
        mesh.vertices.push_back(static_cast<float>(value));
}

void addTriangle(assets::EbrMesh& mesh, int a, int b, int c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

// A geodesic sphere: each face of an icosahedron cut into frequency² triangles
// and pushed out to the sphere. 10·f² + 2 vertices, 20·f² triangles.
assets::EbrMesh sphere(double radius, int frequency) {
    const double g = (1.0 + std::sqrt(5.0)) / 2.0;
    const double corners[12][3] = {{-1, g, 0}, {1, g, 0}, {-1, -g, 0}, {1, -g, 0},
                                   {0, -1, g}, {0, 1, g}, {0, -1, -g}, {0, 1, -g},
                                   {g, 0, -1}, {g, 0, 1}, {-g, 0, -1}, {-g, 0, 1}};
    // Counter-clockwise seen from outside.
    const int faces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                              {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                              {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                              {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    assets::EbrMesh mesh;
    mesh.name = "sphere";
    // A point is named by its corners' weights, sorted, so that faces meeting
    // at an edge find the same vertex and compute it the same way.
    std::map<std::vector<int>, int> known;
    auto vertexAt = [&](const int face[3], int wa, int wb, int wc) {
        std::vector<std::pair<int, int>> weights;
        const int w[3] = {wa, wb, wc};
        for (int k = 0; k < 3; ++k)
            if (w[k] > 0)
                weights.push_back({face[k], w[k]});
        std::sort(weights.begin(), weights.end());
        std::vector<int> key;
        for (auto& [corner, weight] : weights)
            key.insert(key.end(), {corner, weight});
        auto found = known.find(key);
        if (found != known.end())
            return found->second;
        double p[3] = {0, 0, 0};
        for (auto& [corner, weight] : weights)
            for (int axis = 0; axis < 3; ++axis)
                p[axis] += corners[corner][axis] * weight;
        double length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
        double n[3] = {p[0] / length, p[1] / length, p[2] / length};
        int index = mesh.vertexCount();
        // A seamless mapping: the picture seen straight on, as a sphere map would.
        addVertex(mesh, n[0] * radius, n[1] * radius, n[2] * radius, 0.5 + 0.5 * n[0],
                  0.5 - 0.5 * n[1]);
        known.emplace(key, index);
        return index;
    };
    for (const auto& face : faces) {
        for (int i = 0; i < frequency; ++i) {
            for (int j = 0; i + j < frequency; ++j) {
                // Grid point (i, j) lies at A + i/f (B - A) + j/f (C - A).
                int p00 = vertexAt(face, frequency - i - j, i, j);
                int p10 = vertexAt(face, frequency - i - j - 1, i + 1, j);
                int p01 = vertexAt(face, frequency - i - j - 1, i, j + 1);
                addTriangle(mesh, p00, p10, p01);
                if (i + j + 2 <= frequency) {
                    int p11 = vertexAt(face, frequency - i - j - 2, i + 1, j + 1);
                    addTriangle(mesh, p10, p11, p01);
                }
            }
        }
    }
    return mesh;
}

// A torus around the Z axis: rings steps around the hole, sides steps around
// the tube. No vertex comes near the origin.
assets::EbrMesh torus(double major, double minor, int rings, int sides) {
    assets::EbrMesh mesh;
    mesh.name = "torus";
    for (int i = 0; i < rings; ++i) {
        double theta = 2 * pi * i / rings;
        for (int j = 0; j < sides; ++j) {
            double phi = 2 * pi * j / sides;
            double r = major + minor * std::cos(phi);
            addVertex(mesh, r * std::cos(theta), r * std::sin(theta), minor * std::sin(phi),
                      static_cast<double>(i) / rings, static_cast<double>(j) / sides);
        }
    }
    auto at = [&](int i, int j) { return (i % rings) * sides + (j % sides); };
    for (int i = 0; i < rings; ++i) {
        for (int j = 0; j < sides; ++j) {
            addTriangle(mesh, at(i, j), at(i + 1, j), at(i, j + 1));
            addTriangle(mesh, at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        }
    }
    return mesh;
}

// A flat disc in the XY plane facing +Z, its rim scalloped into lobes so that
// its spin about Z shows. A centre vertex and bands of rings out to the rim.
assets::EbrMesh disc(double radius, double scallop, int lobes, int segments, int bands) {
    assets::EbrMesh mesh;
    mesh.name = "disc";
    const double outer = radius + scallop;
    addVertex(mesh, 0, 0, 0, 0.5, 0.5);
    for (int band = 1; band <= bands; ++band) {
        double f = static_cast<double>(band) / bands;
        for (int k = 0; k < segments; ++k) {
            double theta = 2 * pi * k / segments;
            double r = f * (radius + scallop * std::cos(lobes * theta));
            double x = r * std::cos(theta), y = r * std::sin(theta);
            addVertex(mesh, x, y, 0, 0.5 + 0.5 * x / outer, 0.5 - 0.5 * y / outer);
        }
    }
    auto ring = [&](int band, int k) { return 1 + (band - 1) * segments + k % segments; };
    for (int k = 0; k < segments; ++k)
        addTriangle(mesh, 0, ring(1, k), ring(1, k + 1));
    for (int band = 1; band < bands; ++band) {
        for (int k = 0; k < segments; ++k) {
            addTriangle(mesh, ring(band, k), ring(band + 1, k), ring(band + 1, k + 1));
            addTriangle(mesh, ring(band, k), ring(band + 1, k + 1), ring(band, k + 1));
        }
    }
    return mesh;
}

int usage() {
    std::fprintf(stderr, "usage: meshgen sphere|torus|disc PATH [name=value ...]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3)
        return usage();
    std::string kind = argv[1];
    Params p(argc, argv, 3);
    assets::EbrMesh mesh;
    if (kind == "sphere")
        mesh = sphere(p.get("radius", 100), static_cast<int>(p.get("frequency", 16)));
    else if (kind == "torus")
        mesh = torus(p.get("major", 46), p.get("minor", 22), static_cast<int>(p.get("rings", 72)),
                     static_cast<int>(p.get("sides", 32)));
    else if (kind == "disc")
        mesh = disc(p.get("radius", 66), p.get("scallop", 6), static_cast<int>(p.get("lobes", 10)),
                    static_cast<int>(p.get("segments", 160)), static_cast<int>(p.get("bands", 6)));
    else
        return usage();
    if (mesh.vertices.empty() || !assets::writeEbr(argv[2], {mesh})) {
        std::fprintf(stderr, "meshgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d vertices, %d triangles\n", argv[2], mesh.vertexCount(),
                mesh.triangleCount());
    return 0;
}
