// meshgen: writes the demo's three meshes in the .ebr format.
//
//   meshgen sphere PATH [radius=100] [frequency=16]
//   meshgen torus  PATH [major=46] [minor=22] [rings=72] [sides=32]
//   meshgen disc   PATH [radius=66] [scallop=6] [lobes=10] [segments=160] [bands=6]
//   meshgen --help      (lists the parameters; any other name is an error, exit 2)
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

// A parameter a kind of mesh takes, with its default.
struct Param {
    const char* name;
    double fallback;
};

struct Kind {
    const char* name;
    Param params[5];
    int count;
};

const Kind kinds[] = {
    {"sphere", {{"radius", 100}, {"frequency", 16}}, 2},
    {"torus", {{"major", 46}, {"minor", 22}, {"rings", 72}, {"sides", 32}}, 4},
    {"disc", {{"radius", 66}, {"scallop", 6}, {"lobes", 10}, {"segments", 160}, {"bands", 6}}, 5},
};

const Kind* findKind(const char* name) {
    for (const Kind& kind : kinds)
        if (std::strcmp(kind.name, name) == 0)
            return &kind;
    return nullptr;
}

// "radius=100 frequency=16"
std::string knownParams(const Kind& kind) {
    std::string list;
    for (int i = 0; i < kind.count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, "%s%s=%g", i ? " " : "", kind.params[i].name,
                      kind.params[i].fallback);
        list += text;
    }
    return list;
}

void printUsage(std::FILE* out) {
    std::fprintf(out, "usage: meshgen sphere|torus|disc PATH [name=value ...]\n"
                      "parameters and their defaults:\n");
    for (const Kind& kind : kinds)
        std::fprintf(out, "  %-7s %s\n", kind.name, knownParams(kind).c_str());
}

// The parameters given as name=value after the path, over the kind's defaults.
class Params {
  public:
    explicit Params(const Kind& meshKind) : kind(meshKind) {
        for (int i = 0; i < kind.count; ++i)
            values[kind.params[i].name] = kind.params[i].fallback;
    }
    // False, with the reason on standard error, for a word that is not one
    // of the kind's parameters with a number.
    bool read(const char* word) {
        const char* eq = std::strchr(word, '=');
        if (!eq) {
            std::fprintf(stderr, "meshgen: '%s' is not name=value\n", word);
            return false;
        }
        std::string name(word, static_cast<std::size_t>(eq - word));
        auto found = values.find(name);
        if (found == values.end()) {
            std::fprintf(stderr, "meshgen: %s has no parameter '%s'; it has %s\n", kind.name,
                         name.c_str(), knownParams(kind).c_str());
            return false;
        }
        char* end = nullptr;
        double value = std::strtod(eq + 1, &end);
        if (end == eq + 1 || *end != '\0' || !std::isfinite(value)) {
            std::fprintf(stderr, "meshgen: %s needs a number, not '%s'\n", name.c_str(), eq + 1);
            return false;
        }
        found->second = value;
        return true;
    }
    double get(const char* name) const { return values.at(name); }

  private:
    const Kind& kind;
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
    printUsage(stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printUsage(stdout);
        return 0;
    }
    const Kind* kind = argc >= 3 ? findKind(argv[1]) : nullptr;
    if (!kind)
        return usage();
    Params p(*kind);
    for (int i = 3; i < argc; ++i)
        if (!p.read(argv[i]))
            return 2;
    assets::EbrMesh mesh;
    if (kind == &kinds[0])
        mesh = sphere(p.get("radius"), static_cast<int>(p.get("frequency")));
    else if (kind == &kinds[1])
        mesh = torus(p.get("major"), p.get("minor"), static_cast<int>(p.get("rings")),
                     static_cast<int>(p.get("sides")));
    else
        mesh = disc(p.get("radius"), p.get("scallop"), static_cast<int>(p.get("lobes")),
                    static_cast<int>(p.get("segments")), static_cast<int>(p.get("bands")));
    if (mesh.vertices.empty() || !assets::writeEbr(argv[2], {mesh})) {
        std::fprintf(stderr, "meshgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %d vertices, %d triangles\n", argv[2], mesh.vertexCount(),
                mesh.triangleCount());
    return 0;
}
