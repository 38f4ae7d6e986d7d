// The .ebr reader on arbitrary bytes: it must refuse or read, never step
// outside the data or the arrays, and leave no NaN among the normals.
#include "assets/Model.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Every normal is either zero or of unit length.
bool normalsSound(const Mesh& mesh) {
    for (int i = 0; i < mesh.vertexCount; ++i) {
        const float* n = mesh.normals + 3 * i;
        double length = std::sqrt(double(n[0]) * n[0] + double(n[1]) * n[1] + double(n[2]) * n[2]);
        if (!(length == 0.0 || std::fabs(length - 1.0) < 1e-3))
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Model model;
    if (!readEbr(data, size, model)) {
        if (model.meshCount != 0 || model.meshes != nullptr)
            __builtin_trap();
        return 0;
    }
    // What a deforming scene does every frame.
    model.recomputeNormals();
    for (int m = 0; m < model.meshCount; ++m)
        if (!normalsSound(*model.meshes[m]))
            __builtin_trap();
    return 0;
}
