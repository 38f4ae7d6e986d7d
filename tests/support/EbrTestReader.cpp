/*
 * Reads little-endian 32-bit fields through Cursor, which keeps an offset into a borrowed byte
 * string and refuses any read that would run past its end. parseEbr reads a mesh count and hands
 * each mesh to parseMesh, which reads the vertex count, triangle count, name length, name, five
 * floats per vertex and three indices per triangle. The parse stops with false at the first short
 * read or out-of-range value, and it also fails when bytes remain after the last mesh.
 */
#include "EbrTestReader.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Holds a reference, so the string passed in must outlive the cursor.
class Cursor {
  public:
    explicit Cursor(const std::string& bytes) : bytes(bytes) {}
    bool u32(std::uint32_t& value) {
        // Comparing the remaining bytes rather than at + 4 cannot overflow, because at never
        // passes size.
        if (bytes.size() - at < 4)
            return false;
        value = 0;
        // Byte i supplies bits 8i to 8i+7, so the bytes 01 02 00 00 give 0x201, which is 513.
        for (int i = 0; i < 4; ++i)
            value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i]))
                     << (8 * i);
        at += 4;
        return true;
    }
    bool i32(std::int32_t& value) {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        value = static_cast<std::int32_t>(bits);
        return true;
    }
    bool f32(float& value) {
        std::uint32_t bits;
        if (!u32(bits))
            return false;
        // Copies the raw bits into the float, so the stored IEEE bit pattern comes back exactly.
        std::memcpy(&value, &bits, 4);
        return true;
    }
    bool text(std::size_t length, std::string& value) {
        if (bytes.size() - at < length)
            return false;
        value = bytes.substr(at, length);
        at += length;
        return true;
    }
    bool atEnd() const { return at == bytes.size(); }

  private:
    const std::string& bytes;
    std::size_t at = 0;
};

bool parseMesh(Cursor& in, assets::EbrMesh& mesh) {
    std::int32_t vertices, triangles, nameLength;
    // Negative counts are rejected before any resize, and a name may have at most 100 bytes.
    if (!in.i32(vertices) || !in.i32(triangles) || !in.i32(nameLength) || vertices < 0 ||
        triangles < 0 || nameLength < 0 || nameLength > 100 ||
        !in.text(static_cast<std::size_t>(nameLength), mesh.name))
        return false;
    mesh.vertices.resize(5 * static_cast<std::size_t>(vertices));
    for (float& value : mesh.vertices)
        if (!in.f32(value))
            return false;
    mesh.indices.resize(3 * static_cast<std::size_t>(triangles));
    // Each index must name one of this mesh's vertices, so 0 through vertices - 1.
    for (std::int32_t& index : mesh.indices)
        if (!in.i32(index) || index < 0 || index >= vertices)
            return false;
    return true;
}

} // namespace

bool parseEbr(const std::string& bytes, std::vector<assets::EbrMesh>& meshes) {
    Cursor in(bytes);
    std::int32_t count;
    if (!in.i32(count) || count < 0)
        return false;
    // Replaces any earlier contents; after a failure, meshes holds the ones read so far plus empty
    // ones.
    meshes.assign(static_cast<std::size_t>(count), {});
    for (assets::EbrMesh& mesh : meshes)
        if (!parseMesh(in, mesh))
            return false;
    return in.atEnd();
}

std::string readFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields an empty string, which parseEbr then rejects because it
    // has no count.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
