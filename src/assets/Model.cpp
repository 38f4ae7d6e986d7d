#include "assets/Model.h"

#include "gl/GL.h"
#include "platform/DataPath.h"
#include "platform/MessageBox.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

Vec3 cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

Mesh::Mesh(int vertexCount, int triangleCount)
    : vertexCount(vertexCount), triangleCount(triangleCount), positions(nullptr), normals(nullptr),
      texCoords(nullptr), indices(nullptr) {
    const auto vertices = static_cast<std::size_t>(vertexCount);
    try {
        positions = new float[3 * vertices];
        normals = new float[3 * vertices];
        texCoords = new float[2 * vertices];
        indices = new int[3 * static_cast<std::size_t>(triangleCount)];
    } catch (const std::bad_alloc&) {
        delete[] positions; // the arrays made so far; the rest are null
        delete[] normals;
        delete[] texCoords;
        throw;
    }
}

Mesh::~Mesh() {
    delete[] positions;
    delete[] normals;
    delete[] texCoords;
    delete[] indices;
}

namespace {

Vec3 vertexAt(const float* array, int i) {
    return {array[3 * i], array[3 * i + 1], array[3 * i + 2]};
}

void addAt(float* array, int i, Vec3 v) {
    array[3 * i] += v.x;
    array[3 * i + 1] += v.y;
    array[3 * i + 2] += v.z;
}

} // namespace

void Mesh::computeNormals() {
    std::fill(normals, normals + 3 * static_cast<std::size_t>(vertexCount), 0.0f);
    for (int k = 0; k < triangleCount; ++k) {
        int i0 = indices[3 * k], i1 = indices[3 * k + 1], i2 = indices[3 * k + 2];
        Vec3 p0 = vertexAt(positions, i0), p1 = vertexAt(positions, i1),
             p2 = vertexAt(positions, i2);
        // Not normalised: the length is twice the area, so larger faces weigh more.
        Vec3 n =
            cross({p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, {p2.x - p0.x, p2.y - p0.y, p2.z - p0.z});
        addAt(normals, i0, n);
        addAt(normals, i1, n);
        addAt(normals, i2, n);
    }
    for (int i = 0; i < vertexCount; ++i) {
        float* n = normals + 3 * i;
        double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        if (!(length > 0.0 && std::isfinite(length))) {
            // No face, or positions too wild to sum: no direction to give, and no NaN.
            n[0] = n[1] = n[2] = 0.0f;
            continue;
        }
        double scale = 1.0 / length;
        n[0] = float(n[0] * scale);
        n[1] = float(n[1] * scale);
        n[2] = float(n[2] * scale);
    }
}

namespace {

constexpr std::int64_t kMaxNameLength = 100;
constexpr std::int64_t kMeshHeaderBytes = 12;
constexpr std::int64_t kVertexBytes = 20;
constexpr std::int64_t kTriangleBytes = 12;

std::uint32_t bitsAt(const unsigned char* at) {
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 |
           std::uint32_t(at[3]) << 24;
}

std::int32_t intAt(const unsigned char* at) {
    std::uint32_t bits = bitsAt(at);
    std::int32_t value;
    std::memcpy(&value, &bits, 4);
    return value;
}

float floatAt(const unsigned char* at) {
    std::uint32_t bits = bitsAt(at);
    float value;
    std::memcpy(&value, &bits, 4);
    return value;
}

// A cursor over the file's bytes that never reads past the end.
struct ByteReader {
    const unsigned char* at;
    const unsigned char* end;

    std::int64_t left() const { return end - at; }

    bool readInt(std::int32_t& value) {
        if (left() < 4)
            return false;
        value = intAt(at);
        at += 4;
        return true;
    }
};

// Where one checked mesh record keeps its vertices and triangles.
struct MeshRecord {
    int vertexCount;
    int triangleCount;
    const unsigned char* vertices;
    const unsigned char* triangles;
};

bool indicesInRange(const unsigned char* triangles, int triangleCount, int vertexCount) {
    for (std::int64_t i = 0; i < 3 * std::int64_t(triangleCount); ++i) {
        std::int32_t index = intAt(triangles + 4 * i);
        if (index < 0 || index >= vertexCount)
            return false;
    }
    return true;
}

// Checks one mesh record at the reader and steps over it.
bool scanMesh(ByteReader& reader, MeshRecord& record) {
    std::int32_t v, t, nameLength;
    if (!reader.readInt(v) || !reader.readInt(t) || !reader.readInt(nameLength))
        return false;
    // 3 * count must stay an int: the GL takes the index count as one.
    if (v < 0 || t < 0 || v > INT_MAX / 3 || t > INT_MAX / 3 || nameLength < 0 ||
        nameLength > kMaxNameLength)
        return false;
    std::int64_t bytes = nameLength + kVertexBytes * v + kTriangleBytes * t;
    if (reader.left() < bytes)
        return false;
    record = {v, t, reader.at + nameLength, reader.at + nameLength + kVertexBytes * v};
    if (!indicesInRange(record.triangles, t, v))
        return false;
    reader.at += bytes;
    return true;
}

bool scanFile(const unsigned char* data, std::size_t size, std::vector<MeshRecord>& records) {
    ByteReader reader{data, data + size};
    std::int32_t meshCount;
    if (!reader.readInt(meshCount))
        return false;
    // Every record takes at least its header, so a count the data cannot
    // hold is refused before anything is sized by it.
    if (meshCount < 0 || meshCount > reader.left() / kMeshHeaderBytes)
        return false;
    records.resize(std::size_t(meshCount));
    for (MeshRecord& record : records)
        if (!scanMesh(reader, record))
            return false;
    return true;
}

Mesh* buildMesh(const MeshRecord& record) {
    Mesh* mesh = new Mesh(record.vertexCount, record.triangleCount);
    for (int j = 0; j < record.vertexCount; ++j) {
        const unsigned char* vertex = record.vertices + kVertexBytes * j;
        for (int c = 0; c < 3; ++c)
            mesh->positions[3 * j + c] = floatAt(vertex + 4 * c);
        for (int c = 0; c < 2; ++c)
            mesh->texCoords[2 * j + c] = floatAt(vertex + 12 + 4 * c);
    }
    for (std::int64_t i = 0; i < 3 * std::int64_t(record.triangleCount); ++i)
        mesh->indices[i] = intAt(record.triangles + 4 * i);
    mesh->computeNormals();
    return mesh;
}

// The file's size when it can be told without reading it (a regular file),
// else -1. The file is back at its start.
long sizeOf(std::FILE* file) {
    long size = std::fseek(file, 0, SEEK_END) == 0 ? std::ftell(file) : -1;
    std::rewind(file);
    return size;
}

// The whole file into bytes; false when it cannot be read or holds more than
// kMaxEbrBytes, which is told from its size before anything is read.
bool readWholeFile(std::FILE* file, std::vector<unsigned char>& bytes) {
    const long size = sizeOf(file);
    if (size > kMaxEbrBytes)
        return false;
    if (size > 0)
        bytes.reserve(std::size_t(size));
    unsigned char chunk[1 << 16];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        if (bytes.size() + got > std::size_t(kMaxEbrBytes))
            return false;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return !std::ferror(file);
}

void release(Model& model) {
    for (int i = 0; i < model.meshCount; ++i)
        delete model.meshes[i];
    delete[] model.meshes;
    model.meshCount = 0;
    model.meshes = nullptr;
}

} // namespace

bool readEbr(const unsigned char* data, std::size_t size, Model& model) {
    try {
        std::vector<MeshRecord> records;
        if (!scanFile(data, size, records))
            return false;
        if (records.empty())
            return true;
        // Null entries until built, so that a failed allocation leaves
        // nothing that release cannot free.
        model.meshes = new Mesh*[records.size()]();
        model.meshCount = int(records.size());
        for (std::size_t i = 0; i < records.size(); ++i)
            model.meshes[i] = buildMesh(records[i]);
        return true;
    } catch (const std::bad_alloc&) {
        release(model);
        return false;
    }
}

Model::~Model() {
    release(*this);
}

Model::Model(const char* path) {
    std::FILE* file = platform::openDataFile(path, "rb");
    if (!file) {
        platform::showMessageBox(nullptr, "Error: .ebr file not found", path,
                                 platform::MessageIcon::None);
        return;
    }
    std::vector<unsigned char> bytes;
    bool readable = false;
    try {
        readable = readWholeFile(file, bytes);
    } catch (const std::bad_alloc&) {
        // Too little memory for the file: told as a file that cannot be read.
    }
    std::fclose(file);
    if (!readable || !readEbr(bytes.data(), bytes.size(), *this))
        platform::showMessageBox(nullptr, "Error: .ebr file is damaged", path,
                                 platform::MessageIcon::None);
}

void Model::draw() {
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    for (int i = 0; i < meshCount; ++i) {
        const Mesh* mesh = meshes[i];
        glVertexPointer(3, GL_FLOAT, 0, mesh->positions);
        glNormalPointer(GL_FLOAT, 0, mesh->normals);
        glTexCoordPointer(2, GL_FLOAT, 0, mesh->texCoords);
        glDrawElements(GL_TRIANGLES, 3 * mesh->triangleCount, GL_UNSIGNED_INT, mesh->indices);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void Model::recomputeNormals() {
    for (int i = 0; i < meshCount; ++i)
        meshes[i]->computeNormals();
}
