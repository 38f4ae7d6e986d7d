/*
 * Turns OBJ text into EbrMesh lists: importObj cuts it into lines, drops a trailing '\r' and hands
 * each line to ObjReader::line with its 1-based number, stopping at the first failure. Positions
 * and texture coordinates are pooled for the whole file, while faces add vertices and triangles to
 * the current mesh through vertexOf. finish must follow the last line to keep the final mesh.
 */
#include "assets/ObjImport.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <utility>

namespace assets {
namespace {

struct Corner {
    long position = 0;  // 0-based
    long texCoord = -1; // 0-based, -1 for none
};

// Parser state for one OBJ text.
class ObjReader {
  public:
    explicit ObjReader(const ObjImportOptions& options) : options(options) {}

    bool line(const std::string& text, int number);
    void finish(std::vector<EbrMesh>& meshes);
    const std::string& message() const { return error; }

  private:
    bool readFloats(const char* cursor, float* out, int count, int number);
    bool readCorner(const std::string& token, Corner& corner, int number);
    bool resolve(long raw, long count, long& index, int number);
    bool face(const char* cursor, int number);
    void startMesh(const std::string& name);
    std::int32_t vertexFor(const Corner& corner);
    bool fail(int number, const std::string& why);

    const ObjImportOptions& options;
    std::vector<float> positions; // x, y, z
    std::vector<float> texCoords; // u, v
    std::vector<EbrMesh> done;
    EbrMesh current;
    // Maps a position and texture coordinate (-1 for none or ignored) to its vertex in current;
    // cleared with each new mesh, as indices count within one.
    std::map<std::pair<long, long>, std::int32_t> vertexOf;
    std::string error;
};

bool ObjReader::fail(int number, const std::string& why) {
    error = "line " + std::to_string(number) + ": " + why;
    return false;
}

// strtof skips the spaces before each number, and text after the last one is ignored. errno is
// reset each time because strtof only sets it, on a value out of float range.
bool ObjReader::readFloats(const char* cursor, float* out, int count, int number) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        errno = 0;
        out[i] = std::strtof(cursor, &end);
        if (end == cursor || errno == ERANGE)
            return fail(number, "expected a number");
        cursor = end;
    }
    return true;
}

// With count 5: raw 1 gives 0, raw 5 and raw -1 both give 4; raw 0, 6 or -6 fails.
bool ObjReader::resolve(long raw, long count, long& index, int number) {
    index = raw > 0 ? raw - 1 : count + raw;
    if (raw == 0 || index < 0 || index >= count)
        return fail(number, "index " + std::to_string(raw) + " out of range");
    return true;
}

bool ObjReader::readCorner(const std::string& token, Corner& corner, int number) {
    const char* text = token.c_str();
    char* end = nullptr;
    long raw = std::strtol(text, &end, 10);
    if (end == text)
        return fail(number, "bad face corner '" + token + "'");
    if (!resolve(raw, static_cast<long>(positions.size() / 3), corner.position, number))
        return false;
    corner.texCoord = -1;
    // Only "i/t" and "i/t/n" carry a texture index; "i//n" and "i/" leave none, and the normal
    // index is never read.
    if (*end == '/' && end[1] != '/' && end[1] != '\0') {
        const char* start = end + 1;
        raw = std::strtol(start, &end, 10);
        if (end == start)
            return fail(number, "bad face corner '" + token + "'");
        if (!resolve(raw, static_cast<long>(texCoords.size() / 2), corner.texCoord, number))
            return false;
    }
    return true;
}

// Appends a vertex the first time its key is seen: the position times options.scale, then u and 1
// - v, or 0, 0 without a coordinate. With ignoreTexCoords, corners sharing a position share one
// vertex.
std::int32_t ObjReader::vertexFor(const Corner& corner) {
    long texCoord = options.ignoreTexCoords ? -1 : corner.texCoord;
    auto key = std::make_pair(corner.position, texCoord);
    auto found = vertexOf.find(key);
    if (found != vertexOf.end())
        return found->second;
    std::int32_t index = current.vertexCount();
    for (int axis = 0; axis < 3; ++axis)
        current.vertices.push_back(positions[3 * corner.position + axis] * options.scale);
    // Without its own coordinate a vertex takes the first one it was used with.
    long uv = texCoord >= 0 ? texCoord : corner.texCoord;
    current.vertices.push_back(uv >= 0 ? texCoords[2 * uv] : 0.0f);
    current.vertices.push_back(uv >= 0 ? 1.0f - texCoords[2 * uv + 1] : 0.0f);
    vertexOf.emplace(key, index);
    return index;
}

// All corners are checked before any vertex is added, so a failing face changes nothing. Fan from
// the first corner: a b c d e gives a b c, a c d and a d e.
bool ObjReader::face(const char* cursor, int number) {
    std::vector<Corner> corners;
    std::string token;
    for (const char* c = cursor;; ++c) {
        if (*c == ' ' || *c == '\t' || *c == '\0') {
            if (!token.empty()) {
                corners.emplace_back();
                if (!readCorner(token, corners.back(), number))
                    return false;
                token.clear();
            }
            if (*c == '\0')
                break;
        } else {
            token.push_back(*c);
        }
    }
    if (corners.size() < 3)
        return fail(number, "a face needs at least three corners");
    std::int32_t first = vertexFor(corners[0]);
    std::int32_t previous = vertexFor(corners[1]);
    for (std::size_t i = 2; i < corners.size(); ++i) {
        std::int32_t next = vertexFor(corners[i]);
        current.indices.insert(current.indices.end(), {first, previous, next});
        previous = next;
    }
    return true;
}

// A mesh without triangles is not kept, so "o" or "g" lines with no faces between them only rename
// it, the last name winning.
void ObjReader::startMesh(const std::string& name) {
    if (!current.indices.empty()) {
        done.push_back(std::move(current));
        current = EbrMesh();
        vertexOf.clear();
    }
    current.name = name.substr(0, ebrMaxNameLength);
}

// Blank lines, comments and other keywords (vn, usemtl and the like) pass without effect.
bool ObjReader::line(const std::string& text, int number) {
    std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string::npos || text[start] == '#')
        return true;
    std::size_t end = text.find_first_of(" \t", start);
    std::string keyword = text.substr(start, end - start);
    std::string rest = end == std::string::npos ? "" : text.substr(end + 1);
    if (keyword == "v") {
        float xyz[3];
        if (!readFloats(rest.c_str(), xyz, 3, number))
            return false;
        positions.insert(positions.end(), xyz, xyz + 3);
    } else if (keyword == "vt") {
        float uv[2] = {0, 0};
        if (!readFloats(rest.c_str(), uv, 1, number))
            return false;
        char* after = nullptr;
        // readFloats does not report where u ended, so u is parsed again to find where v starts.
        std::strtof(rest.c_str(), &after);
        uv[1] = std::strtof(after, nullptr); // v may be left out; it is then 0
        texCoords.insert(texCoords.end(), uv, uv + 2);
    } else if (keyword == "f") {
        return face(rest.c_str(), number);
    } else if (keyword == "o" || keyword == "g") {
        std::size_t first = rest.find_first_not_of(" \t");
        std::size_t last = rest.find_last_not_of(" \t");
        startMesh(first == std::string::npos ? "" : rest.substr(first, last - first + 1));
    }
    return true;
}

// The last mesh is kept only when it has triangles; kept meshes come out in file order.
void ObjReader::finish(std::vector<EbrMesh>& meshes) {
    if (!current.indices.empty())
        done.push_back(std::move(current));
    meshes = std::move(done);
}

} // namespace

// meshes is cleared first, so it stays empty on failure. A last line without '\n' is still read; a
// final '\n' adds one empty line, which passes, and empty text gives no meshes and true.
bool importObj(const std::string& text, const ObjImportOptions& options,
               std::vector<EbrMesh>& meshes, std::string& error) {
    meshes.clear();
    ObjReader reader(options);
    std::size_t start = 0;
    for (int number = 1; start <= text.size(); ++number) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!reader.line(line, number)) {
            error = reader.message();
            return false;
        }
        start = end + 1;
    }
    reader.finish(meshes);
    return true;
}

} // namespace assets
