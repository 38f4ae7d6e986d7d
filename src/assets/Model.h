// Triangle meshes read from .ebr files, with smooth vertex normals, drawn
// with GL client-side vertex arrays.
//
// The .ebr format: little-endian int32 mesh count, then per mesh int32 vertex
// count V, triangle count T and name length L (at most 100), L name bytes,
// V vertices of five float32 (x, y, z, u, v) and T triangles of three int32
// vertex indices. Bytes after the last mesh are ignored.
//
// A model that could not be read (missing or damaged file) is empty:
// meshCount 0 and meshes null. Scenes rewrite positions of mesh 0 in place
// and then call recomputeNormals; the arrays never move or change size.
#pragma once

#include <cstddef>

struct Vec3 {
    float x;
    float y;
    float z;
};

// a × b, right-handed.
Vec3 cross(Vec3 a, Vec3 b);

class Mesh {
  public:
    // Allocates the four arrays for the counts (not negative); contents unset.
    Mesh(int vertexCount, int triangleCount);
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Rewrites normals from positions and indices: each vertex gets the
    // normalised, area-weighted sum of the faces that use it; a vertex whose
    // sum cannot be normalised (unused, degenerate faces) gets (0, 0, 0).
    // Allocates nothing.
    void computeNormals();

    int vertexCount;
    int triangleCount;
    float* positions; // 3 per vertex: x, y, z
    float* normals;   // 3 per vertex, unit length or zero
    float* texCoords; // 2 per vertex: u, v
    int* indices;     // 3 per triangle, each in 0 .. vertexCount - 1
};

class Model {
  public:
    // An empty model.
    Model() = default;
    // Reads the file (a "Data\x" name is fine). A missing file shows
    // "Error: .ebr file not found", a damaged one "Error: .ebr file is
    // damaged", each with the path as caption, and leaves the model empty.
    // A file larger than kMaxEbrBytes, or one the memory left cannot hold,
    // counts as damaged.
    explicit Model(const char* path);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Draws every mesh in the current GL context. Switches the vertex, normal
    // and texture-coordinate arrays on and off again; touches nothing else.
    void draw();
    // computeNormals for every mesh, after a scene has moved vertices.
    void recomputeNormals();

    int meshCount = 0;
    Mesh** meshes = nullptr;
};

// The largest .ebr file read: 64 MiB, some 500 times the largest shipped
// model (hisphere2.ebr, 110 KiB) and about 2.8 million vertices, more than
// any scene here can draw at its frame rate; what it takes to read and build
// stays a few hundred MiB. A larger file is refused unread, as damaged.
constexpr long kMaxEbrBytes = 64L << 20;

// Reads .ebr bytes into an empty model and computes its normals. Every
// count, the name length, every index and the length of the data are
// checked before anything is copied; on damaged data, or when memory runs
// out while building, the model stays empty and the result is false. Shows
// nothing.
bool readEbr(const unsigned char* data, std::size_t size, Model& model);
