// The GL entry points behind the off-screen picture: framebuffer objects
// (GL 3.0, or ARB_framebuffer_object on older contexts) and the two queries
// that decide whether the route can be taken.
//
// All of them are fetched by name from the current context, never linked, so
// that the whole set-up runs through one table that a test can stand in for.
// A null entry was not obtainable.
#pragma once

#include "gl/GL.h"

namespace platform {
class Display;
}

using GetStringFunction = const GLubyte*(APIENTRYP)(GLenum name);
using GetTexLevelParameterivFunction = void(APIENTRYP)(GLenum target, GLint level, GLenum name,
                                                       GLint* value);

struct FramebufferFunctions {
    // The capability query, fetched on its own before the rest.
    GetStringFunction glGetString = nullptr;

    // The route's entry points, fetched in this order by fetchAll.
    PFNGLGENFRAMEBUFFERSPROC glGenFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC glDeleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC glBindFramebuffer = nullptr;
    PFNGLFRAMEBUFFERTEXTURE2DPROC glFramebufferTexture2D = nullptr;
    PFNGLGENRENDERBUFFERSPROC glGenRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC glBindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC glRenderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC glFramebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC glCheckFramebufferStatus = nullptr;
    GetTexLevelParameterivFunction glGetTexLevelParameteriv = nullptr;

    // Fences (GL 3.2, or ARB_sync): how the window's context waits for what
    // the p-buffer's context drew. All three, or none.
    PFNGLFENCESYNCPROC glFenceSync = nullptr;
    PFNGLWAITSYNCPROC glWaitSync = nullptr;
    PFNGLDELETESYNCPROC glDeleteSync = nullptr;

    // Fetches glGetString; false when it cannot be had.
    bool fetchCapabilityQuery(platform::Display& display);
    // Whether the context renders into textures: GL 3.0 or later, or
    // "GL_ARB_framebuffer_object" anywhere in its extension string. A context
    // that answers neither query supports nothing.
    bool supportsFramebufferObjects() const;
    // Fetches the route's entry points in order, storing each as it comes.
    // Returns the name of the first that cannot be had, or null when all were.
    const char* fetchAll(platform::Display& display);
    // Fetches the fence entry points when the context has them (GL 3.2 or
    // later, or "GL_ARB_sync" in its extensions). False, with all three
    // null, when it has not; nothing else depends on them.
    bool fetchFences(platform::Display& display);
};
