#include "gl/GLCheck.h"

#include <cstring>

namespace {

const char* const program = "palovire: ";
// Messages read from the log at a time.
constexpr GLsizei batch = 8;

// Whether name is one of the words of the current context's extension string.
bool hasExtension(const char* name) {
    const char* all = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    const std::size_t length = std::strlen(name);
    for (const char* at = all; at && (at = std::strstr(at, name)) != nullptr; at += length) {
        const bool starts = at == all || at[-1] == ' ';
        const bool ends = at[length] == '\0' || at[length] == ' ';
        if (starts && ends)
            return true;
    }
    return false;
}

bool versionAtLeast(int major, int minor) {
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int hasMajor = 0, hasMinor = 0;
    if (!version || std::sscanf(version, "%d.%d", &hasMajor, &hasMinor) != 2)
        return false;
    return hasMajor > major || (hasMajor == major && hasMinor >= minor);
}

} // namespace

const char* glErrorName(GLenum code) {
    switch (code) {
    case GL_INVALID_ENUM:
        return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
        return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
        return "GL_INVALID_OPERATION";
    case GL_STACK_OVERFLOW:
        return "GL_STACK_OVERFLOW";
    case GL_STACK_UNDERFLOW:
        return "GL_STACK_UNDERFLOW";
    case GL_OUT_OF_MEMORY:
        return "GL_OUT_OF_MEMORY";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
        return "GL_INVALID_FRAMEBUFFER_OPERATION";
    default:
        return nullptr;
    }
}

// The log keeps only what is enabled when it is recorded: errors alone, so
// that a driver's notes on performance never fill it.
void GLCheck::watch(platform::Display& display, platform::Target target) {
    Context& context = contexts[index(target)];
    context = Context();
    if (!versionAtLeast(4, 3) && !hasExtension("GL_KHR_debug"))
        return;
    auto control = reinterpret_cast<PFNGLDEBUGMESSAGECONTROLPROC>(
        display.glProcAddress("glDebugMessageControl"));
    context.glGetDebugMessageLog = reinterpret_cast<PFNGLGETDEBUGMESSAGELOGPROC>(
        display.glProcAddress("glGetDebugMessageLog"));
    if (!control || !context.glGetDebugMessageLog)
        return;
    glEnable(GL_DEBUG_OUTPUT);
    control(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_FALSE);
    control(GL_DONT_CARE, GL_DEBUG_TYPE_ERROR, GL_DONT_CARE, 0, nullptr, GL_TRUE);
    context.debugLog = true;
}

void GLCheck::afterPass(platform::Target target, double seconds, unsigned slot) {
    char when[96];
    std::snprintf(when, sizeof when, "GL error in the pass at %.4f s, slot %u, %s", seconds, slot,
                  target == platform::Target::Window ? "window" : "inset");
    look(target, when);
}

void GLCheck::after(platform::Target target, const char* stage) {
    char when[96];
    std::snprintf(when, sizeof when, "GL error while %s, %s", stage,
                  target == platform::Target::Window ? "window" : "inset");
    look(target, when);
}

// The log's messages say more than the codes, which every error also sets;
// the codes are told only when the log said nothing, so that one error is
// one line.
void GLCheck::look(platform::Target target, const char* when) {
    Context& context = contexts[index(target)];
    const unsigned logged = context.debugLog ? readLog(context, when) : 0;
    for (int i = 0; i < 64; ++i) { // a lost context may answer forever
        const GLenum code = glGetError();
        if (code == GL_NO_ERROR)
            break;
        if (logged > 0)
            continue;
        ++count;
        const char* name = glErrorName(code);
        if (name)
            std::fprintf(out, "%s%s: %s\n", program, when, name);
        else
            std::fprintf(out, "%s%s: code 0x%04x\n", program, when, code);
    }
}

unsigned GLCheck::readLog(Context& context, const char* when) {
    unsigned found = 0;
    for (;;) {
        GLenum types[batch] = {};
        GLsizei lengths[batch] = {};
        const GLuint taken = context.glGetDebugMessageLog(batch, sizeof messages, nullptr, types,
                                                          nullptr, nullptr, lengths, messages);
        if (taken == 0)
            return found;
        const char* text = messages;
        for (GLuint i = 0; i < taken; ++i) {
            // Each length counts the message's terminating zero.
            if (types[i] == GL_DEBUG_TYPE_ERROR) {
                ++found;
                ++count;
                std::fprintf(out, "%s%s: %s\n", program, when, text);
            }
            text += lengths[i];
        }
    }
}
