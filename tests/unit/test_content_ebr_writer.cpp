/*
 * Tests the OBJ-to-EBR writer path from its output side: encodeEbr builds a file's bytes in
 * memory, writeEbr puts the same bytes on disk, and the tests' own parseEbr reads them back. One
 * test fixes the layout byte for byte, one round-trips three meshes through a scratch file, and
 * the rest check that no meshes give a bare zero count and that a mesh the reader would refuse
 * makes encodeEbr return "" and writeEbr return false.
 */
#include "assets/EbrWriter.h"

#include "EbrTestReader.h"
#include "TestPaths.h"

#include <gtest/gtest.h>

namespace {

// Three vertices of five floats each (x, y, z, u, v) and the single triangle 0, 1, 2; only the
// name varies, so tests can probe the name-length limit.
assets::EbrMesh triangle(const std::string& name) {
    return {name, {0, 0, 0, 0, 1, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0}, {0, 1, 2}};
}

} // namespace

TEST(EbrWriter, LaysOutOneMeshByteForByte) {
    // Three equal indices still encode: only the range of each index is refused, not a degenerate
    // triangle.
    assets::EbrMesh mesh{"ab", {1.0f, -2.0f, 0.5f, 0.0f, 1.0f}, {0, 0, 0}};
    std::string expected = std::string("\x01\x00\x00\x00", 4)   // one mesh
                           + std::string("\x01\x00\x00\x00", 4) // V
                           + std::string("\x01\x00\x00\x00", 4) // T
                           + std::string("\x02\x00\x00\x00", 4) // name length
                           + "ab"                               // name, no terminator
                           + std::string("\x00\x00\x80\x3f", 4) // x = 1
                           + std::string("\x00\x00\x00\xc0", 4) // y = -2
                           + std::string("\x00\x00\x00\x3f", 4) // z = 0.5
                           + std::string("\x00\x00\x00\x00", 4) // u = 0
                           + std::string("\x00\x00\x80\x3f", 4) // v = 1
                           + std::string(12, '\0');             // indices 0, 0, 0
    EXPECT_EQ(assets::encodeEbr({mesh}), expected);
}

TEST(EbrWriter, WritesAFileThatReadsBackAsWritten) {
    // The 100-byte name is accepted where 101 bytes is refused below; the last mesh has no
    // vertices and no triangles at all.
    std::vector<assets::EbrMesh> meshes = {
        triangle(""), triangle(std::string(100, 'n')), {"empty", {}, {}}};
    std::string path = scratchDir("ebr-writer") + "/three.ebr";
    ASSERT_TRUE(assets::writeEbr(path.c_str(), meshes));
    std::string bytes = readFileBytes(path);
    EXPECT_EQ(bytes, assets::encodeEbr(meshes));
    // Each mesh costs a 12-byte header (V, T, name length), its name, 60 bytes for 3 vertices of 5
    // four-byte floats and 12 bytes for 3 four-byte indices; the empty mesh is 12 + 5 for "empty".
    EXPECT_EQ(bytes.size(), 4u + (12 + 0 + 60 + 12) + (12 + 100 + 60 + 12) + (12 + 5));
    std::vector<assets::EbrMesh> back;
    // parseEbr comes from the tests' own reader, so the bytes are checked by code independent of
    // the writer.
    ASSERT_TRUE(parseEbr(bytes, back));
    ASSERT_EQ(back.size(), meshes.size());
    for (std::size_t i = 0; i < meshes.size(); ++i) {
        EXPECT_EQ(back[i].name, meshes[i].name);
        EXPECT_EQ(back[i].vertices, meshes[i].vertices);
        EXPECT_EQ(back[i].indices, meshes[i].indices);
    }
}

TEST(EbrWriter, WritesNoMeshesAsACountOfZero) {
    // An empty list is the four-byte mesh count alone, all zero.
    EXPECT_EQ(assets::encodeEbr({}), std::string(4, '\0'));
}

TEST(EbrWriter, RefusesMeshesTheReaderWouldReject) {
    struct Case {
        const char* what;
        assets::EbrMesh mesh;
    } cases[] = {
        {"name of 101 bytes", triangle(std::string(101, 'n'))},
        {"index past the last vertex", {"", {0, 0, 0, 0, 0}, {0, 0, 1}}},
        {"negative index", {"", {0, 0, 0, 0, 0}, {0, -1, 0}}},
        {"partial vertex", {"", {0, 0, 0, 0}, {}}},
        {"partial triangle", {"", {0, 0, 0, 0, 0}, {0, 0}}},
    };
    std::string dir = scratchDir("ebr-writer-bad");
    for (const Case& c : cases) {
        // The bad mesh follows a valid one, so the whole encode must fail rather than drop the bad
        // mesh or write a partial file.
        EXPECT_EQ(assets::encodeEbr({triangle("ok"), c.mesh}), "") << c.what;
        EXPECT_FALSE(assets::writeEbr((dir + "/x.ebr").c_str(), {c.mesh})) << c.what;
    }
    // scratchDir gives a fresh empty folder, so "missing" does not exist and opening the file
    // fails.
    EXPECT_FALSE(assets::writeEbr((dir + "/missing/x.ebr").c_str(), {triangle("")}));
}
