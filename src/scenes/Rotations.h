// Rotations of a point about one axis, angle in radians. Sine and cosine
// are taken in double precision; the result is rounded to floats.
// rotateX turns +Y toward +Z (right-handed); rotateY turns +X toward +Z and
// rotateZ turns +X toward -Y, both the opposite way to the right-hand rule.
#pragma once

#include "assets/Model.h"

Vec3 rotateX(Vec3 v, float angle);
Vec3 rotateY(Vec3 v, float angle);
Vec3 rotateZ(Vec3 v, float angle);
