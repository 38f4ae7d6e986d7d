/*
 * Rotates a point about one axis; cosine and sine are formed in double and each coordinate is
 * rounded to float once, at the end.
 */
#include "scenes/Rotations.h"

#include <cmath>

Vec3 rotateX(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    return {v.x, float(v.y * c - v.z * s), float(v.y * s + v.z * c)};
}

Vec3 rotateY(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    return {float(v.x * c - v.z * s), v.y, float(v.x * s + v.z * c)};
}

Vec3 rotateZ(Vec3 v, float angle) {
    double c = std::cos(double(angle)), s = std::sin(double(angle));
    // At angle pi/2, (1, 0, 0) goes to (0, -1, 0).
    return {float(v.x * c + v.y * s), float(v.y * c - v.x * s), v.z};
}
