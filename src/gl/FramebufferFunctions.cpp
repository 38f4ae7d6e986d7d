#include "gl/FramebufferFunctions.h"

#include "platform/WindowSystem.h"

#include <cstring>

namespace {

template <typename Function>
bool fetch(platform::WindowSystem& system, const char* name, Function& slot) {
    slot = reinterpret_cast<Function>(system.getProcAddress(name));
    return slot != nullptr;
}

// The major number at the start of a GL_VERSION string ("4.5 (Compatibility
// Profile) Mesa ..."); 0 when there is none.
int majorVersion(const char* version) {
    int major = 0;
    for (const char* c = version; *c >= '0' && *c <= '9' && major < 1000; ++c)
        major = major * 10 + (*c - '0');
    return major;
}

} // namespace

bool FramebufferFunctions::fetchCapabilityQuery(platform::WindowSystem& system) {
    return fetch(system, "glGetString", glGetString);
}

bool FramebufferFunctions::supportsFramebufferObjects() const {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"))
        return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && majorVersion(version) >= 3;
}

const char* FramebufferFunctions::fetchAll(platform::WindowSystem& system) {
    if (!fetch(system, "glGenFramebuffers", glGenFramebuffers))
        return "glGenFramebuffers";
    if (!fetch(system, "glDeleteFramebuffers", glDeleteFramebuffers))
        return "glDeleteFramebuffers";
    if (!fetch(system, "glBindFramebuffer", glBindFramebuffer))
        return "glBindFramebuffer";
    if (!fetch(system, "glFramebufferTexture2D", glFramebufferTexture2D))
        return "glFramebufferTexture2D";
    if (!fetch(system, "glGenRenderbuffers", glGenRenderbuffers))
        return "glGenRenderbuffers";
    if (!fetch(system, "glBindRenderbuffer", glBindRenderbuffer))
        return "glBindRenderbuffer";
    if (!fetch(system, "glRenderbufferStorage", glRenderbufferStorage))
        return "glRenderbufferStorage";
    if (!fetch(system, "glFramebufferRenderbuffer", glFramebufferRenderbuffer))
        return "glFramebufferRenderbuffer";
    if (!fetch(system, "glCheckFramebufferStatus", glCheckFramebufferStatus))
        return "glCheckFramebufferStatus";
    if (!fetch(system, "glGetTexLevelParameteriv", glGetTexLevelParameteriv))
        return "glGetTexLevelParameteriv";
    return nullptr;
}
