/*
 * Checks how Model reads .ebr files. EbrBytes assembles test bytes, the ModelFile fixture writes
 * them to a scratch file and reads them back through the Model constructor, and
 * RecordingMessageBoxes captures any boxes shown. The tests cover the mesh fields read back and
 * per-vertex normals summed from face normals over shared indices. They also cover the limits that
 * are accepted, the damage that leaves the whole model empty with one "damaged" box,
 * recomputeNormals after positions move, and readEbr reading from memory without boxes.
 */
#include "assets/Model.h"

#include "RecordingMessageBoxes.h"
#include "TestPaths.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// .ebr bytes, built field by field so that damaged files are as easy to make
// as sound ones.
struct EbrBytes {
    // The file assembled so far; each builder call appends to it and returns the same object so
    // calls chain.
    std::string bytes;

    // Appends a 32-bit value low byte first through an unsigned copy, so the bytes are
    // little-endian on any host: 1 becomes 01 00 00 00 and -1 becomes four 0xff bytes.
    EbrBytes& i32(std::int32_t value) {
        std::uint32_t bits;
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(char(bits >> (8 * i)));
        return *this;
    }
    // Stores a float as its raw bit pattern through i32, so the reader gets exactly those bits,
    // NaN and huge values included.
    EbrBytes& f32(float value) {
        std::int32_t bits;
        std::memcpy(&bits, &value, 4);
        return i32(bits);
    }
    // Appends bytes unchecked, for names, trailing junk and files cut short.
    EbrBytes& raw(const std::string& more) {
        bytes += more;
        return *this;
    }
    // A whole mesh record: vertices as x, y, z, u, v; indices three a triangle.
    EbrBytes& mesh(const std::vector<float>& vertices, const std::vector<int>& indices,
                   const std::string& name = "mesh") {
        // The counts come from the vector sizes: kTriangle's 15 floats give 3 vertices and {0, 1,
        // 2} gives 1 triangle; elements past a multiple of 5 or 3 are still written but not
        // counted.
        i32(std::int32_t(vertices.size() / 5)).i32(std::int32_t(indices.size() / 3));
        // The name is stored as its length and then its bytes, with no terminator.
        i32(std::int32_t(name.size())).raw(name);
        for (float v : vertices)
            f32(v);
        for (int i : indices)
            i32(i);
        return *this;
    }
};

// Vertex 0 at the origin with uv (0.25, 0.75), vertex 1 at (1,0,0), vertex 2 at (0,1,0); with
// indices 0, 1, 2 the face normal is cross((1,0,0), (0,1,0)) = (0,0,1).
const std::vector<float> kTriangle = {0, 0, 0, 0.25f, 0.75f, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};

// Two triangles that meet along the edge from (1,0,0) to (0,1,0): one flat
// in z = 0 (face normal (0,0,1), cross length 1), one rising to (1,1,1)
// (face normal (-1,-1,1), cross length sqrt 3).
const std::vector<float> kSharedQuad = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
// Vertices 1 and 2 are in both triangles, so their normals take in both faces.
const std::vector<int> kSharedIndices = {0, 1, 2, 1, 3, 2};
// The same two triangles with each corner its own vertex: positions 1 and 3, and 2 and 5, coincide
// but share no index, so nothing is mixed.
const std::vector<float> kSplitQuad = {0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1,
                                       1, 0, 0, 1, 0, 1, 1, 1, 1, 1, 0, 1, 0, 0, 1};
const std::vector<int> kSplitIndices = {0, 1, 2, 3, 4, 5};

// Reads vertex i's normal from the flat x, y, z array.
Vec3 normalOf(const Mesh& mesh, int i) {
    return {mesh.normals[3 * i], mesh.normals[3 * i + 1], mesh.normals[3 * i + 2]};
}

// Compares each component to within 1e-6, close enough for normalised values such as 1/sqrt 6.
void expectNormal(const Mesh& mesh, int i, Vec3 expected) {
    Vec3 n = normalOf(mesh, i);
    EXPECT_NEAR(n.x, expected.x, 1e-6) << "vertex " << i;
    EXPECT_NEAR(n.y, expected.y, 1e-6) << "vertex " << i;
    EXPECT_NEAR(n.z, expected.z, 1e-6) << "vertex " << i;
}

class ModelFile : public ::testing::Test {
  protected:
    // Writes the bytes to a file and reads it as the program would.
    std::unique_ptr<Model> load(const EbrBytes& file) {
        // Each call rewrites the same model.ebr; tests that load twice rely on each Model holding
        // its meshes once it has been constructed.
        std::string path = dir + "/model.ebr";
        writeFile(path, file.bytes);
        return std::make_unique<Model>(path.c_str());
    }

    std::string dir = scratchDir("model");
    // Records every box shown while the fixture lives, so a test can check that reading showed
    // none, or exactly which.
    RecordingMessageBoxes boxes;
};

} // namespace

TEST(Cross, IsRightHanded) {
    // x cross y must be +z, the orientation the expected face normals below are worked out with.
    Vec3 z = cross({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(z.x, 0);
    EXPECT_EQ(z.y, 0);
    EXPECT_EQ(z.z, 1);
    // Worked: (1,2,3) x (4,5,6) = (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3).
    Vec3 n = cross({1, 2, 3}, {4, 5, 6});
    EXPECT_EQ(n.x, -3);
    EXPECT_EQ(n.y, 6);
    EXPECT_EQ(n.z, -3);
}

TEST_F(ModelFile, NoMeshesGivesAnEmptyModel) {
    // A count of zero is a valid file: an empty model with a null mesh array and no box, unlike
    // the empty file refused below.
    auto model = load(EbrBytes().i32(0));
    EXPECT_EQ(model->meshCount, 0);
    EXPECT_EQ(model->meshes, nullptr);
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ModelFile, ReadsASingleTriangle) {
    auto model = load(EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}));
    ASSERT_EQ(model->meshCount, 1);
    const Mesh& mesh = *model->meshes[0];
    EXPECT_EQ(mesh.vertexCount, 3);
    EXPECT_EQ(mesh.triangleCount, 1);
    for (int j = 0; j < 3; ++j) {
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(mesh.positions[3 * j + c], kTriangle[5 * j + c]);
        // u and v as stored: no flip of v.
        EXPECT_EQ(mesh.texCoords[2 * j], kTriangle[5 * j + 3]);
        EXPECT_EQ(mesh.texCoords[2 * j + 1], kTriangle[5 * j + 4]);
        EXPECT_EQ(mesh.indices[j], j);
        // Indices are kept as stored, and every corner gets the single face's normal (0,0,1).
        expectNormal(mesh, j, {0, 0, 1});
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ModelFile, ReadsMeshesInFileOrder) {
    // The second mesh starts right after the first record's last index, so a misjudged record size
    // would misread it.
    auto model =
        load(EbrBytes().i32(2).mesh(kTriangle, {0, 1, 2}).mesh(kSharedQuad, kSharedIndices));
    ASSERT_EQ(model->meshCount, 2);
    EXPECT_EQ(model->meshes[0]->vertexCount, 3);
    EXPECT_EQ(model->meshes[1]->vertexCount, 4);
    EXPECT_EQ(model->meshes[1]->triangleCount, 2);
}

TEST_F(ModelFile, SmoothsAcrossEdgesSharedByIndexOnly) {
    auto shared = load(EbrBytes().i32(1).mesh(kSharedQuad, kSharedIndices));
    auto split = load(EbrBytes().i32(1).mesh(kSplitQuad, kSplitIndices));
    ASSERT_EQ(shared->meshCount, 1);
    ASSERT_EQ(split->meshCount, 1);

    // Shared vertices get the area-weighted sum (0,0,1) + (-1,-1,1).
    float s6 = 1 / std::sqrt(6.0f), s3 = 1 / std::sqrt(3.0f);
    // Worked: (0,0,1) + (−1,−1,1) = (−1,−1,2), of length sqrt 6; vertex 0 sees only the flat face
    // and vertex 3 only the rising one, (−1,−1,1)/sqrt 3.
    const Mesh& smooth = *shared->meshes[0];
    expectNormal(smooth, 0, {0, 0, 1});
    expectNormal(smooth, 1, {-s6, -s6, 2 * s6});
    expectNormal(smooth, 2, {-s6, -s6, 2 * s6});
    expectNormal(smooth, 3, {-s3, -s3, s3});

    // Split corners keep only their own face's normal, even where their positions match the other
    // face's.
    const Mesh& hard = *split->meshes[0];
    for (int i = 0; i < 3; ++i)
        expectNormal(hard, i, {0, 0, 1});
    for (int i = 3; i < 6; ++i)
        expectNormal(hard, i, {-s3, -s3, s3});
}

TEST_F(ModelFile, AcceptsWhatTheFormatAllows) {
    struct Case {
        const char* name;
        EbrBytes file;
    };
    // A 100-byte name, an empty name and bytes past the last mesh must all be accepted without a
    // box.
    std::vector<Case> cases = {
        {"a name of exactly 100 bytes",
         EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}, std::string(100, 'n'))},
        {"an empty name", EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}, "")},
        {"bytes after the last mesh", EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}).raw("junk")},
    };
    for (const Case& c : cases) {
        auto model = load(c.file);
        ASSERT_EQ(model->meshCount, 1) << c.name;
        // Checking the last vertex's normal confirms the record was read to its end.
        expectNormal(*model->meshes[0], 2, {0, 0, 1});
    }
    EXPECT_TRUE(boxes.boxes.empty());
}

TEST_F(ModelFile, GivesZeroNormalsWhereThereIsNoDirection) {
    // Mesh 0: vertex 3 is used by no triangle. Mesh 1: a triangle with no
    // area. Mesh 2: a face so large its normal overflows. Mesh 3: NaN.
    std::vector<float> unused = kTriangle;
    // A fourth vertex at (5,5,5) that no index names.
    unused.insert(unused.end(), {5, 5, 5, 0, 0});
    float nan = std::nanf("");
    // Mesh 2's cross product has z = 1e30 · 1e30 = 1e60, past the largest finite float.
    auto model = load(EbrBytes()
                          .i32(4)
                          .mesh(unused, {0, 1, 2})
                          .mesh(kTriangle, {1, 1, 1})
                          .mesh({0, 0, 0, 0, 0, 1e30f, 0, 0, 0, 0, 0, 1e30f, 0, 0, 0}, {0, 1, 2})
                          .mesh({0, 0, 0, 0, 0, nan, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 1, 2}));
    ASSERT_EQ(model->meshCount, 4);
    expectNormal(*model->meshes[0], 3, {0, 0, 0});
    // EXPECT_EQ against 0 also fails on NaN, so these normals must be exact zeros, not merely
    // small.
    for (int m = 1; m < 4; ++m)
        for (int i = 0; i < 3; ++i) {
            Vec3 n = normalOf(*model->meshes[m], i);
            EXPECT_EQ(n.x, 0) << "mesh " << m << " vertex " << i;
            EXPECT_EQ(n.y, 0) << "mesh " << m << " vertex " << i;
            EXPECT_EQ(n.z, 0) << "mesh " << m << " vertex " << i;
        }
}

TEST_F(ModelFile, RefusesDamagedFilesWithABoxAndAnEmptyModel) {
    // A sound one-triangle file, cut by one byte for the short-file case.
    std::string triangle = EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}).bytes;
    struct Case {
        const char* name;
        EbrBytes file;
    };
    // Hand-built headers give a mesh count of 1, then the vertex count, triangle count and name
    // length, with no payload after them. Every case must give zero meshes, a null array and one
    // damaged box; the last case shows a sound first mesh is not kept when a later one is damaged.
    std::vector<Case> cases = {
        {"an empty file", EbrBytes()},
        {"a negative mesh count", EbrBytes().i32(-1)},
        {"a negative vertex count", EbrBytes().i32(1).i32(-3).i32(0).i32(0)},
        {"a negative triangle count", EbrBytes().i32(1).i32(0).i32(-1).i32(0)},
        {"a negative name length", EbrBytes().i32(1).i32(0).i32(0).i32(-4)},
        {"a name of 101 bytes",
         EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}, std::string(101, 'n'))},
        {"an index past the last vertex", EbrBytes().i32(1).mesh(kTriangle, {0, 1, 3})},
        {"a negative index", EbrBytes().i32(1).mesh(kTriangle, {0, -1, 2})},
        {"a file one byte short", EbrBytes().raw(triangle.substr(0, triangle.size() - 1))},
        {"fewer meshes than counted", EbrBytes().i32(2).mesh(kTriangle, {0, 1, 2})},
        {"a huge mesh count", EbrBytes().i32(0x7fffffff).mesh(kTriangle, {0, 1, 2})},
        {"a huge vertex count", EbrBytes().i32(1).i32(0x7fffffff).i32(0).i32(0)},
        {"a huge triangle count", EbrBytes().i32(1).i32(3).i32(0x7fffffff).i32(0)},
        {"a sound mesh before a damaged one",
         EbrBytes().i32(2).mesh(kTriangle, {0, 1, 2}).mesh(kTriangle, {0, 1, 7})},
    };
    for (const Case& c : cases) {
        // Cleared each pass so the check sees only this case's boxes.
        boxes.boxes.clear();
        std::string path = dir + "/damaged.ebr";
        writeFile(path, c.file.bytes);
        Model model(path.c_str());
        EXPECT_EQ(model.meshCount, 0) << c.name;
        EXPECT_EQ(model.meshes, nullptr) << c.name;
        // Exactly one box, carrying the file's path as its caption and no icon.
        std::vector<RecordedBox> expected = {
            {nullptr, "Error: .ebr file is damaged", path, platform::MessageIcon::None}};
        EXPECT_EQ(boxes.boxes, expected) << c.name;
    }
}

TEST_F(ModelFile, MissingFileShowsTheBoxWithThePathAsWritten) {
    // A backslash path, which must appear unchanged in the box's caption.
    Model model("Data\\no-such-model.ebr");
    EXPECT_EQ(model.meshCount, 0);
    EXPECT_EQ(model.meshes, nullptr);
    std::vector<RecordedBox> expected = {{nullptr, "Error: .ebr file not found",
                                          "Data\\no-such-model.ebr", platform::MessageIcon::None}};
    EXPECT_EQ(boxes.boxes, expected);
}

TEST_F(ModelFile, RecomputedNormalsMatchAFileWithTheMovedPositions) {
    auto model = load(EbrBytes().i32(1).mesh(kSharedQuad, kSharedIndices));
    ASSERT_EQ(model->meshCount, 1);
    Mesh& mesh = *model->meshes[0];
    // A copy of the file's vertices in which only positions will be replaced, so uv values stay as
    // loaded.
    std::vector<float> moved = kSharedQuad;
    for (int j = 0; j < mesh.vertexCount; ++j)
        for (int c = 0; c < 3; ++c) {
            // Scales by 1.5 and adds a sine offset per component so every vertex moves
            // differently; vertex 3's x becomes 1·1.5 + 0.3·sin 3 ≈ 1.542.
            float value = kSharedQuad[5 * j + c] * 1.5f + std::sin(float(j + c)) * 0.3f;
            mesh.positions[3 * j + c] = value;
            moved[5 * j + c] = value;
        }
    // The exact equality below requires recomputeNormals to give the very same floats as loading a
    // file with these positions.
    model->recomputeNormals();

    auto reread = load(EbrBytes().i32(1).mesh(moved, kSharedIndices));
    ASSERT_EQ(reread->meshCount, 1);
    for (int i = 0; i < 3 * mesh.vertexCount; ++i)
        EXPECT_EQ(mesh.normals[i], reread->meshes[0]->normals[i]) << i;
}

TEST(ReadEbr, ReadsFromMemoryWithoutBoxes) {
    std::string bytes = EbrBytes().i32(1).mesh(kTriangle, {0, 1, 2}).bytes;
    RecordingMessageBoxes boxes;
    Model model;
    // readEbr takes a byte range and a Model to fill instead of a path.
    ASSERT_TRUE(readEbr(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), model));
    EXPECT_EQ(model.meshCount, 1);
    Model refused;
    // Seven bytes end inside the first mesh's header, so reading fails and the target stays empty.
    EXPECT_FALSE(readEbr(reinterpret_cast<const unsigned char*>(bytes.data()), 7, refused));
    EXPECT_EQ(refused.meshCount, 0);
    // No box either way: boxes come from reading through Model's path constructor, not from
    // readEbr.
    EXPECT_TRUE(boxes.boxes.empty());
}
