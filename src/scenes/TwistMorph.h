// The twirl's lagging rotation state: every vertex of a rest shape has its
// own angles about X, Y and Z, which chase common targets by a first-order
// lag that is slower the farther the vertex lies from the origin.
//
// The output is always the rest shape rotated by the current angles, never
// built on the previous output, so no error creeps into the shape.
#pragma once

class TwistMorph {
  public:
    // rest: count vertices of x, y, z, not owned; it must outlive the morph.
    // Angles start at zero, so the first output is the rest shape itself.
    TwistMorph(const float* rest, unsigned count);
    ~TwistMorph();
    TwistMorph(const TwistMorph&) = delete;
    TwistMorph& operator=(const TwistMorph&) = delete;

    // Moves every angle the fraction stepFraction(rate, weight) of the way to
    // its target, then writes rest vertex i rotated about X, then Y, then Z
    // by its angles to out[3i .. 3i + 2]. Allocates nothing.
    void update(float* out, float targetX, float targetY, float targetZ, float rate);
    // The angles' move of update, bit for bit, without writing the positions.
    void step(float targetX, float targetY, float targetZ, float rate);
    // Every angle back to 0, as built.
    void restart();

    // The share of the way to the target one step covers: rate * 10 / weight,
    // kept within 0 and 1. Beyond 1 an angle would overshoot and, beyond 2,
    // swing ever wider after a long stall; a vertex at the origin (weight 0)
    // follows at once instead of dividing by zero.
    static float stepFraction(float rate, float weight);

    float* weights;    // per vertex: fourth root of its squared distance from the origin
    float* angles;     // per vertex: radians about X, Y, Z
    const float* rest; // count vertices, not owned
    unsigned count;
};
