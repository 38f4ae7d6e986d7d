// Writing meshes in the demo's .ebr format, for the content tools and tests.
//
// The file is little-endian: int32 mesh count, then per mesh int32 vertex
// count V, int32 triangle count T, int32 name length L (at most 100), the L
// name bytes, V vertices of five float32 (x, y, z, u, v) and T triangles of
// three int32 vertex indices. Normals are not stored; the reader computes
// them from the triangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// One triangle mesh as the file holds it.
struct EbrMesh {
    std::string name;
    std::vector<float> vertices;       // x, y, z, u, v per vertex
    std::vector<std::int32_t> indices; // three per triangle, counted from 0

    int vertexCount() const { return static_cast<int>(vertices.size() / 5); }
    int triangleCount() const { return static_cast<int>(indices.size() / 3); }
};

// Longest mesh name the reader accepts.
constexpr std::size_t ebrMaxNameLength = 100;

// The file's bytes, or an empty string when a mesh cannot be stored: a name
// over 100 bytes, arrays whose lengths are not whole vertices or triangles,
// or an index outside its mesh.
std::string encodeEbr(const std::vector<EbrMesh>& meshes);

// Writes encodeEbr's bytes to path. False when the meshes cannot be stored
// or the file cannot be written.
bool writeEbr(const char* path, const std::vector<EbrMesh>& meshes);

} // namespace assets
