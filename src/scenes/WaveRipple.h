// The wave scene's ripple: every vertex of a sphere pushed along its rest
// normal by a travelling three-axis sine, each axis scaled by one bass band.
// Plain arrays in, positions out, so it runs and is tested without a GL.
#pragma once

class Model;

// The phase factors of one call, all floats:
// a = 2 sin t + 5, b = 2 sin 1.3t + 5, c = 2 sin 1.1t + 5, d = 5 sin 1.4t + 10.
struct WaveFactors {
    float a;
    float b;
    float c;
    float d;
};

WaveFactors waveFactors(float time);

// Writes count vertices to out (3 floats each): rest position R moved along
// rest normal N by d * w * (5 s + 1) * N per axis, with
// w = sin(t + a N.x) sin(t + b N.y) sin(t + c N.z) and s the bass band of
// that axis (spectrum elements 0, 1, 2). out may not alias the rest arrays.
void rippleVertices(float* out, const float* restPositions, const float* restNormals, int count,
                    float time, const float* spectrum);

// Ripples mesh 0 of sphere from mesh 0 of rest, then recomputes the normals
// of every mesh of sphere. Touches nothing and returns false when either
// model has no mesh 0 or the two meshes 0 differ in vertex count.
bool rippleModel(Model& sphere, const Model& rest, float time, const float* spectrum);
