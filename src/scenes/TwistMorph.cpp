/*
 * Twists a mesh by chasing target angles per vertex. Each vertex's weight is the fourth root of
 * its rest distance from the origin, so far vertices lag. update moves the angles and writes the
 * rotated positions; step moves the angles alone. The rest positions are borrowed, not owned.
 */
#include "scenes/TwistMorph.h"

#include "assets/Model.h"
#include "scenes/Rotations.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// The angles start at zero through value-initialisation; the weights are filled below.
TwistMorph::TwistMorph(const float* restPositions, unsigned vertexCount)
    : weights(new float[vertexCount]), angles(new float[3 * std::size_t(vertexCount)]()),
      rest(restPositions), count(vertexCount) {
    for (unsigned i = 0; i < count; ++i) {
        double x = rest[3 * i], y = rest[3 * i + 1], z = rest[3 * i + 2];
        // A vertex 16 units from the origin gets weight 2.
        weights[i] = float(std::sqrt(std::sqrt(x * x + y * y + z * z)));
    }
}

TwistMorph::~TwistMorph() {
    delete[] weights;
    delete[] angles;
}

float TwistMorph::stepFraction(float rate, float weight) {
    float step = rate * 10.0f;
    if (!(step > 0.0f)) // no time has passed (or the rate is not a number)
        return 0.0f;
    // A step at or past the weight snaps to the target, as does a weight of 0.
    if (!(step < weight))
        return 1.0f;
    // With rate 0.05 the step is 0.5; at weight 2 each call covers a quarter of the remaining way.
    return step / weight;
}

namespace {

// One vertex's angles, the fraction of the way to their targets; shared by
// update and step so that both move them alike.
inline void chase(float* a, float targetX, float targetY, float targetZ, float fraction) {
    a[0] += (targetX - a[0]) * fraction;
    a[1] += (targetY - a[1]) * fraction;
    a[2] += (targetZ - a[2]) * fraction;
}

} // namespace

void TwistMorph::update(float* out, float targetX, float targetY, float targetZ, float rate) {
    for (unsigned i = 0; i < count; ++i) {
        float* a = angles + 3 * i;
        chase(a, targetX, targetY, targetZ, stepFraction(rate, weights[i]));
        Vec3 v{rest[3 * i], rest[3 * i + 1], rest[3 * i + 2]};
        // The rotation always starts from the rest position, so repeated calls never build up
        // rounding.
        v = rotateZ(rotateY(rotateX(v, a[0]), a[1]), a[2]);
        out[3 * i] = v.x;
        out[3 * i + 1] = v.y;
        out[3 * i + 2] = v.z;
    }
}

void TwistMorph::step(float targetX, float targetY, float targetZ, float rate) {
    for (unsigned i = 0; i < count; ++i)
        chase(angles + 3 * i, targetX, targetY, targetZ, stepFraction(rate, weights[i]));
}

void TwistMorph::restart() {
    // Only the angles reset; the output mesh keeps its shape until the next update.
    std::fill(angles, angles + 3 * std::size_t(count), 0.0f);
}
