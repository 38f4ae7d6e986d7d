// The program's view of OpenGL: version 1.1 entry points and GLU, linked
// directly. Later entry points are fetched by name at run time.
#pragma once

#include <GL/gl.h>
#include <GL/glu.h>
