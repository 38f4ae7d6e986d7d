// The program's view of OpenGL: version 1.1 entry points and GLU, linked
// directly. Later entry points are fetched by name at run time; glext.h
// names their types (Mesa's gl.h includes it, the Windows gl.h stops at 1.1).
#pragma once

#include <GL/gl.h>
#include <GL/glext.h>
#include <GL/glu.h>

// Names of KHR_debug (GL 4.3) and clip control (GL 4.5) that an older
// glext.h, such as the one the browser build compiles against, lacks. The
// values are the GL's own; C++ lets a typedef be repeated with its type.
#ifndef GL_DEBUG_OUTPUT
#define GL_DEBUG_OUTPUT 0x92E0
#endif
#ifndef GL_DEBUG_TYPE_ERROR
#define GL_DEBUG_TYPE_ERROR 0x824C
#endif
#ifndef GL_NEGATIVE_ONE_TO_ONE
#define GL_NEGATIVE_ONE_TO_ONE 0x935E
#endif
typedef void(APIENTRYP PFNGLDEBUGMESSAGECONTROLPROC)(GLenum source, GLenum type, GLenum severity,
                                                     GLsizei count, const GLuint* ids,
                                                     GLboolean enabled);
typedef GLuint(APIENTRYP PFNGLGETDEBUGMESSAGELOGPROC)(GLuint count, GLsizei bufSize,
                                                      GLenum* sources, GLenum* types, GLuint* ids,
                                                      GLenum* severities, GLsizei* lengths,
                                                      GLchar* messageLog);
typedef void(APIENTRYP PFNGLCLIPCONTROLPROC)(GLenum origin, GLenum depth);
