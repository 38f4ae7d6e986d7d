// Sphere-map texture-coordinate generation around a textured 3D draw: the
// texture then follows the surface normals like a reflection, so a moving
// surface shimmers. Every enableSphereMap is paired with a disableSphereMap
// before the draw ends.
#pragma once

// Generates S and T from the normals (GL_SPHERE_MAP) and switches both on.
void enableSphereMap();
// Switches S and T generation off again.
void disableSphereMap();
