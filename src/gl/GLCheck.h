// --gl-check: the GL errors of a run, each told on standard error with the
// moment it happened in, and counted so that the run can end with exit 1.
//
// Where the GL has KHR_debug (GL 4.3, or the extension) its message log is
// read: the driver's own words about what was wrong. Otherwise glGetError
// gives the error's code alone. Each context keeps its own errors and its
// own log, so every context the demo draws with is watched on its own, and
// looked at while it is current.
//
// Nothing here allocates after watch(): the log is read into a buffer of
// the object's own, so a look can follow every pass.
#pragma once

#include "gl/GL.h"
#include "platform/Display.h"

#include <cstdio>

class GLCheck {
  public:
    explicit GLCheck(std::FILE* out) : out(out) {}

    // In target's context, current: starts its watch (KHR_debug's log of
    // errors, when it has it). Errors made before stay to be found by the
    // first look.
    void watch(platform::Display& display, platform::Target target);
    // Reports what the current context (target's, watched) recorded since
    // the previous look, as made in the pass at `seconds`, slot `slot`.
    void afterPass(platform::Target target, double seconds, unsigned slot);
    // The same, outside the passes: stage says when ("setting up").
    void after(platform::Target target, const char* stage);

    unsigned long errors() const { return count; }
    // Whether target's context gives KHR_debug's messages (after watch).
    bool debugMessages(platform::Target target) const { return contexts[index(target)].debugLog; }

  private:
    struct Context {
        bool debugLog = false;
        PFNGLGETDEBUGMESSAGELOGPROC glGetDebugMessageLog = nullptr;
    };
    static int index(platform::Target target) { return target == platform::Target::Window ? 0 : 1; }
    // Reports every error of the current context, each line beginning with
    // `when`.
    void look(platform::Target target, const char* when);
    unsigned readLog(Context& context, const char* when);

    std::FILE* out;
    Context contexts[2];
    unsigned long count = 0;
    char messages[4096] = {};
};

// The name of a glGetError code ("GL_INVALID_OPERATION"), or null.
const char* glErrorName(GLenum code);
