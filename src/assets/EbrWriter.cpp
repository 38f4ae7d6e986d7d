/*
 * Turns meshes into .ebr bytes and writes them out. encodeEbr checks every mesh with storable
 * before it emits a byte, then appends each field through putI32 and putF32, which both end in
 * putU32's byte order. writeEbr opens the file only after encoding has succeeded, so a mesh that
 * cannot be stored leaves no file behind.
 */
#include "assets/EbrWriter.h"

#include <cstdio>
#include <cstring>

namespace assets {
namespace {

void putU32(std::string& out, std::uint32_t value) {
    // Lowest byte first: 0x01020304 is stored as the bytes 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
}

void putI32(std::string& out, std::int32_t value) {
    putU32(out, static_cast<std::uint32_t>(value));
}

void putF32(std::string& out, float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putU32(out, bits);
}

bool storable(const EbrMesh& mesh) {
    if (mesh.name.size() > ebrMaxNameLength || mesh.vertices.size() % 5 != 0 ||
        mesh.indices.size() % 3 != 0)
        return false;
    for (std::int32_t index : mesh.indices)
        if (index < 0 || index >= mesh.vertexCount())
            return false;
    return true;
}

} // namespace

std::string encodeEbr(const std::vector<EbrMesh>& meshes) {
    // All meshes are checked before any output. An empty list still encodes to the four bytes of a
    // zero count, so an empty string only ever means refusal.
    for (const EbrMesh& mesh : meshes)
        if (!storable(mesh))
            return {};
    std::string out;
    putI32(out, static_cast<std::int32_t>(meshes.size()));
    for (const EbrMesh& mesh : meshes) {
        putI32(out, mesh.vertexCount());
        putI32(out, mesh.triangleCount());
        putI32(out, static_cast<std::int32_t>(mesh.name.size()));
        out += mesh.name;
        for (float value : mesh.vertices)
            putF32(out, value);
        for (std::int32_t index : mesh.indices)
            putI32(out, index);
    }
    return out;
}

bool writeEbr(const char* path, const std::vector<EbrMesh>& meshes) {
    std::string bytes = encodeEbr(meshes);
    if (bytes.empty())
        return false;
    std::FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    // The close result counts too, because buffered bytes can still fail when the file closes; the
    // file is closed either way.
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

} // namespace assets
