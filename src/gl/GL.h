// The program's view of OpenGL: version 1.1 entry points and GLU, linked
// directly. Later entry points are fetched by name at run time; glext.h
// names their types (Mesa's gl.h includes it, the Windows gl.h stops at 1.1).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>
