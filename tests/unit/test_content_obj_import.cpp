/*
 * Tests importObj, which turns Wavefront OBJ text into EbrMesh objects, one per "o" object, with
 * options that weld texture seams and scale positions. The cases cover fan triangulation, negative
 * indices counted back from the vertices read so far, the turned v coordinate, splitting or
 * sharing vertices at seams, and errors that name their line and leave the output empty.
 */
#include "assets/ObjImport.h"

#include <gtest/gtest.h>

namespace {

// A unit square as one quad (positive indices, with texture coordinates) and
// a second object, a triangle given by negative indices, its corners in the
// forms i//n and i. Comments, normals and blank lines are skipped.
const char* fixture = "# two objects\r\n"
                      "o square\n"
                      "v 0 0 0\n"
                      "v 1 0 0\n"
                      "v 1 1 0\n"
                      "v 0 1 0\n"
                      "vt 0 0\n"
                      "vt 1 0\n"
                      "vt 1 1\n"
                      "vt 0 1\n"
                      "vn 0 0 1\n"
                      "\n"
                      "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
                      "o tri\n"
                      "v 5 0 0\n"
                      "v 6 0 0\n"
                      "v 5 1 2\n"
                      "f -3//1 -2 -1//1\n";

// The first three of a vertex's five floats; the index is not range-checked.
std::vector<float> position(const assets::EbrMesh& mesh, int vertex) {
    return {mesh.vertices[5 * vertex], mesh.vertices[5 * vertex + 1],
            mesh.vertices[5 * vertex + 2]};
}

} // namespace

TEST(ObjImport, SplitsQuadsIntoFansAndResolvesNegativeIndices) {
    std::vector<assets::EbrMesh> meshes;
    std::string error;
    // Default options keep texture coordinates, so corners are told apart by position and
    // coordinate.
    ASSERT_TRUE(assets::importObj(fixture, {}, meshes, error)) << error;
    ASSERT_EQ(meshes.size(), 2u);

    const assets::EbrMesh& square = meshes[0];
    EXPECT_EQ(square.name, "square");
    EXPECT_EQ(square.vertexCount(), 4);
    // The quad 1 2 3 4 becomes a fan from its first corner: (0, 1, 2) and (0, 2, 3).
    EXPECT_EQ(square.indices, (std::vector<std::int32_t>{0, 1, 2, 0, 2, 3}));
    // u as given, v turned so that the picture's top row is v = 0.
    EXPECT_EQ(std::vector<float>(square.vertices.begin() + 10, square.vertices.begin() + 15),
              (std::vector<float>{1, 1, 0, 1, 0}));

    const assets::EbrMesh& tri = meshes[1];
    EXPECT_EQ(tri.name, "tri");
    ASSERT_EQ(tri.vertexCount(), 3);
    // Indices restart at 0 in each object: -3, -2, -1 name the three vertices just read, the
    // file's fifth to seventh.
    EXPECT_EQ(tri.indices, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(position(tri, 0), (std::vector<float>{5, 0, 0}));
    EXPECT_EQ(position(tri, 2), (std::vector<float>{5, 1, 2}));
}

TEST(ObjImport, SharesOrSplitsVerticesAtTextureSeams) {
    // Two triangles share the edge 1-3 but not its texture coordinates.
    const char* seam = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                       "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 0.5 0.5\n"
                       "f 1/1 2/2 3/3\nf 2/5 4/4 3/5\n";
    std::vector<assets::EbrMesh> meshes;
    std::string error;
    ASSERT_TRUE(assets::importObj(seam, {}, meshes, error)) << error;
    // The second triangle's corners 2/5 and 3/5 pair positions 2 and 3 with a coordinate the first
    // triangle never used, so nothing is shared: 3 + 3 vertices.
    EXPECT_EQ(meshes.at(0).vertexCount(), 6);

    assets::ObjImportOptions weld;
    weld.ignoreTexCoords = true;
    weld.scale = 2;
    // With coordinates ignored, corners match by position alone, so positions 2 and 3 are shared
    // and only 4 vertices remain.
    ASSERT_TRUE(assets::importObj(seam, weld, meshes, error)) << error;
    EXPECT_EQ(meshes.at(0).vertexCount(), 4);
    EXPECT_EQ(meshes[0].indices, (std::vector<std::int32_t>{0, 1, 2, 1, 3, 2}));
    // Scale 2 doubles the fourth position, 1 1 0, to 2 2 0.
    EXPECT_EQ(position(meshes[0], 3), (std::vector<float>{2, 2, 0}));
}

// Lines count from 1; index 0 is out of range because OBJ indices start at 1, and -2 reaches
// before the only vertex.
TEST(ObjImport, NamesTheLineOfMalformedInput) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"v 0 0 0\nf 1 1\n", "line 2: a face needs at least three corners"},
        {"v 0 0 0\nf 1 1 0\n", "line 2: index 0 out of range"},
        {"v 0 0 0\nf 1 1 2\n", "line 2: index 2 out of range"},
        {"v 0 0 0\nf -2 1 1\n", "line 2: index -2 out of range"},
        {"v 0 0 0\nvt 0 0\nf 1/2 1/1 1/1\n", "line 3: index 2 out of range"},
        {"v 0 zero 0\n", "line 1: expected a number"},
        {"v 0 0 0\nf a b c\n", "line 2: bad face corner 'a'"},
    };
    for (const Case& c : cases) {
        // The output starts with one mesh, so the empty check below shows a failed import clears
        // what it was given.
        std::vector<assets::EbrMesh> meshes(1);
        std::string error;
        EXPECT_FALSE(assets::importObj(c.text, {}, meshes, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(meshes.empty()) << c.text;
    }
}
