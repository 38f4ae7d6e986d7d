// Turning a Wavefront OBJ text into .ebr meshes, so that people can bring
// their own models to the demo (tools/obj2ebr).
//
// Read: "v" positions, "vt" texture coordinates, "f" polygons (indices as
// i, i/t, i//n or i/t/n, negative ones counted back from the latest
// element), "o" and "g" names. Each "o" or "g" that follows faces starts a
// new mesh. Polygons are split into fans of triangles in their own order, so
// the winding is kept. Normals, materials and everything else are ignored:
// the demo computes smooth normals from the triangles.
#pragma once

#include "assets/EbrWriter.h"

#include <string>
#include <vector>

namespace assets {

struct ObjImportOptions {
    // Key vertices on the position alone, so that a texture seam does not
    // split the surface (what meshes deformed along their normals need).
    bool ignoreTexCoords = false;
    float scale = 1.0f; // applied to every position
};

// Fills meshes from the OBJ text. OBJ's v runs up the picture while the
// demo's pictures start at the top row, so v is stored as 1 - v. A vertex
// is one (position, texture coordinate) pair within its mesh. False with a
// message naming the line on malformed input (an index of 0 or out of range,
// a polygon of fewer than three corners, a number that does not parse); the
// meshes are then left empty.
bool importObj(const std::string& text, const ObjImportOptions& options,
               std::vector<EbrMesh>& meshes, std::string& error);

} // namespace assets
