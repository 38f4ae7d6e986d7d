#include "gl/PictureTarget.h"

#include <cstring>

namespace {

GLint integer(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

} // namespace

bool PictureTarget::setUp(platform::Display& display, FramebufferFunctions& gl, int pictureWidth,
                          int pictureHeight, bool topDown) {
    functions = &gl;
    width = pictureWidth;
    height = pictureHeight;
    // The window's drawable is bound: its sizes are the ones to copy.
    const GLint depthBits = integer(GL_DEPTH_BITS);
    const GLint stencilBits = integer(GL_STENCIL_BITS);
    glClipControl = reinterpret_cast<PFNGLCLIPCONTROLPROC>(display.glProcAddress("glClipControl"));
    upperLeft = topDown && glClipControl;
    row.assign(static_cast<std::size_t>(width) * 3, 0);

    // A texture, not a renderbuffer, so that it can also be drawn as one.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    gl.glGenFramebuffers(1, &framebuffer);
    gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    attachDepthAndStencil(depthBits, stencilBits);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, 0);
    if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return false;
    }
    bind();
    // Black, as a new window is, until the first pass draws into it.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

// 24 bits of depth and 8 of stencil are one image on every GL; 16 bits of
// depth keep their own format and a stencil of their own. A window without
// depth (none the demo asks for) still gets 16 bits, as it asked.
void PictureTarget::attachDepthAndStencil(int depthBits, int stencilBits) {
    FramebufferFunctions& gl = *functions;
    const bool packed = depthBits > 16 && stencilBits > 0;
    GLenum depthFormat = GL_DEPTH_COMPONENT16;
    if (packed)
        depthFormat = GL_DEPTH24_STENCIL8;
    else if (depthBits > 24)
        depthFormat = GL_DEPTH_COMPONENT32;
    else if (depthBits > 16)
        depthFormat = GL_DEPTH_COMPONENT24;
    gl.glGenRenderbuffers(1, &depth);
    gl.glBindRenderbuffer(GL_RENDERBUFFER, depth);
    gl.glRenderbufferStorage(GL_RENDERBUFFER, depthFormat, width, height);
    gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    if (packed) {
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    } else if (stencilBits > 0) {
        gl.glGenRenderbuffers(1, &stencil);
        gl.glBindRenderbuffer(GL_RENDERBUFFER, stencil);
        gl.glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
        gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                     stencil);
    }
}

void PictureTarget::bind() {
    functions->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (upperLeft)
        glClipControl(GL_UPPER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

void PictureTarget::leaveClipOrigin() {
    if (upperLeft)
        glClipControl(GL_LOWER_LEFT, GL_NEGATIVE_ONE_TO_ONE);
}

void PictureTarget::readAsStored(unsigned char* pixels) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
}

void PictureTarget::read(unsigned char* pixels) {
    readAsStored(pixels);
    if (!upperLeft)
        return;
    // Stored top row first: turned over into the bottom-first order.
    const std::size_t stride = row.size();
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
        unsigned char* a = pixels + static_cast<std::size_t>(top) * stride;
        unsigned char* b = pixels + static_cast<std::size_t>(bottom) * stride;
        std::memcpy(row.data(), a, stride);
        std::memcpy(a, b, stride);
        std::memcpy(b, row.data(), stride);
    }
}
