// The camera of the scenes drawn in 3D: a 45 degree perspective of 4:3 (on
// either target: the targets keep the picture's proportions or are drawn
// into at them), from distance units along z, looking at the origin.
#pragma once

// Sets both matrices; leaves the modelview matrix current.
void lookFromDistance(double distance);
