/*
 * Displaces a sphere's vertices by a travelling sine. waveFactors turns the time into four phase
 * and amplitude factors. rippleVertices scales three per-axis amplitudes by the first three
 * spectrum bands and moves each rest position along its rest normal. rippleModel applies this to
 * mesh 0 of a model and refreshes its normals. The shape is rebuilt from the rest arrays on each
 * call, so no change carries over between calls.
 */
#include "scenes/WaveRipple.h"

#include "assets/Model.h"

#include <cmath>

// At time 0 every sine is 0, so a = b = c = 5 and d = 10. a, b and c stay within 3 to 7, and d
// within 5 to 15.
WaveFactors waveFactors(float time) {
    return {2.0f * std::sin(time) + 5.0f, 2.0f * std::sin(1.3f * time) + 5.0f,
            2.0f * std::sin(1.1f * time) + 5.0f, 5.0f * std::sin(1.4f * time) + 10.0f};
}

void rippleVertices(float* out, const float* restPositions, const float* restNormals, int count,
                    float time, const float* spectrum) {
    WaveFactors f = waveFactors(time);
    // The amplitude of each axis is the same for every vertex.
    float ampX = f.d * (5.0f * spectrum[0] + 1.0f);
    float ampY = f.d * (5.0f * spectrum[1] + 1.0f);
    float ampZ = f.d * (5.0f * spectrum[2] + 1.0f);
    // i is the index of the first float of each vertex, so the loop covers 3 * count floats.
    for (int i = 0; i < 3 * count; i += 3) {
        float nx = restNormals[i], ny = restNormals[i + 1], nz = restNormals[i + 2];
        // w lies in -1 to 1 and is shared by all three axes of this vertex.
        float w = std::sin(time + f.a * nx) * std::sin(time + f.b * ny) * std::sin(time + f.c * nz);
        out[i] = restPositions[i] + w * ampX * nx;
        out[i + 1] = restPositions[i + 1] + w * ampY * ny;
        out[i + 2] = restPositions[i + 2] + w * ampZ * nz;
    }
}

bool rippleModel(Model& sphere, const Model& rest, float time, const float* spectrum) {
    // Checked before meshes[0] is dereferenced.
    if (sphere.meshCount < 1 || rest.meshCount < 1)
        return false;
    Mesh& target = *sphere.meshes[0];
    const Mesh& source = *rest.meshes[0];
    // The rest arrays are read for target.vertexCount vertices, so a count mismatch is refused
    // before anything is written.
    if (target.vertexCount != source.vertexCount)
        return false;
    rippleVertices(target.positions, source.positions, source.normals, target.vertexCount, time,
                   spectrum);
    // Positions were moved along the rest normals, so the stored normals no longer match the shape
    // until they are recomputed.
    sphere.recomputeNormals();
    return true;
}
