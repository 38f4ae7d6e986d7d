// An independent reader of .ebr bytes for tests of the writer, the importer
// and the shipped meshes. Strict: any byte short or left over is a failure.
#pragma once

#include "assets/EbrWriter.h"

#include <string>
#include <vector>

// Parses the bytes into meshes; false when they do not follow the format.
bool parseEbr(const std::string& bytes, std::vector<assets::EbrMesh>& meshes);

// Reads a whole file into a string (empty when it cannot be read).
std::string readFileBytes(const std::string& path);
