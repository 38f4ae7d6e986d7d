/*
 * Loads the GL entry points for rendering into framebuffer objects, and for fences, by name
 * through the Display into the FramebufferFunctions table. fetchCapabilityQuery must run first:
 * supportsFramebufferObjects and fetchFences call glGetString through the pointer it stores. The
 * helpers read the leading numbers of GL_VERSION and find whole words in GL_EXTENSIONS.
 */
#include "gl/FramebufferFunctions.h"

#include "platform/Display.h"

#include <cstring>

namespace {

template <typename Function>
bool fetch(platform::Display& display, const char* name, Function& slot) {
    // The Display returns an untyped address; it is cast to the slot's own pointer type, and a
    // null means the name could not be had.
    slot = reinterpret_cast<Function>(display.glProcAddress(name));
    return slot != nullptr;
}

// A number at the start of text, and where it ends; 0 when there is none.
int leadingNumber(const char*& text) {
    int number = 0;
    // Digits past the cap are skipped, not added, so a long run cannot overflow: "12345" gives
    // 1234 and leaves text after the 5.
    for (; *text >= '0' && *text <= '9'; ++text)
        if (number < 1000)
            number = number * 10 + (*text - '0');
    return number;
}

// The major number at the start of a GL_VERSION string ("4.5 (Compatibility
// Profile) Mesa ..."); 0 when there is none.
int majorVersion(const char* version) {
    return leadingNumber(version);
}

// Whether a GL_VERSION string says major.minor or later.
bool versionAtLeast(const char* version, int major, int minor) {
    const int found = leadingNumber(version);
    if (found != major)
        return found > major;
    // Same major: the minor must follow a dot. "3.2" gives 3 then 2, at least 3.2; "3" or "3a"
    // give false.
    return *version == '.' && leadingNumber(++version) >= minor;
}

// Whether name is one of the space-separated names of list.
bool hasExtension(const char* list, const char* name) {
    const std::size_t length = std::strlen(name);
    // A match counts only as a whole word: "GL_ARB_sync" inside "GL_ARB_sync_extra" fails the end
    // check and the search goes on past it.
    for (const char* at = list; (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == list || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}

} // namespace

bool FramebufferFunctions::fetchCapabilityQuery(platform::Display& display) {
    return fetch(display, "glGetString", glGetString);
}

bool FramebufferFunctions::supportsFramebufferObjects() const {
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (extensions && std::strstr(extensions, "GL_ARB_framebuffer_object"))
        return true;
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && majorVersion(version) >= 3;
}

const char* FramebufferFunctions::fetchAll(platform::Display& display) {
    // Stops at the first that cannot be had; those before it stay stored.
    if (!fetch(display, "glGenFramebuffers", glGenFramebuffers))
        return "glGenFramebuffers";
    if (!fetch(display, "glDeleteFramebuffers", glDeleteFramebuffers))
        return "glDeleteFramebuffers";
    if (!fetch(display, "glBindFramebuffer", glBindFramebuffer))
        return "glBindFramebuffer";
    if (!fetch(display, "glFramebufferTexture2D", glFramebufferTexture2D))
        return "glFramebufferTexture2D";
    if (!fetch(display, "glGenRenderbuffers", glGenRenderbuffers))
        return "glGenRenderbuffers";
    if (!fetch(display, "glBindRenderbuffer", glBindRenderbuffer))
        return "glBindRenderbuffer";
    if (!fetch(display, "glRenderbufferStorage", glRenderbufferStorage))
        return "glRenderbufferStorage";
    if (!fetch(display, "glFramebufferRenderbuffer", glFramebufferRenderbuffer))
        return "glFramebufferRenderbuffer";
    if (!fetch(display, "glCheckFramebufferStatus", glCheckFramebufferStatus))
        return "glCheckFramebufferStatus";
    if (!fetch(display, "glGetTexLevelParameteriv", glGetTexLevelParameteriv))
        return "glGetTexLevelParameteriv";
    return nullptr;
}

bool FramebufferFunctions::fetchFences(platform::Display& display) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const bool offered = (version && versionAtLeast(version, 3, 2)) ||
                         (extensions && hasExtension(extensions, "GL_ARB_sync"));
    // && stops at the first failed fetch, so the later ones are not tried.
    if (offered && fetch(display, "glFenceSync", glFenceSync) &&
        fetch(display, "glWaitSync", glWaitSync) && fetch(display, "glDeleteSync", glDeleteSync))
        return true;
    // Cleared together so that a partly fetched set is never left: callers see all three or none.
    glFenceSync = nullptr;
    glWaitSync = nullptr;
    glDeleteSync = nullptr;
    return false;
}
