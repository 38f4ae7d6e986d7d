// The null port's display (the class is described in NullDisplay.h).
//
// PLATFORM
//   Any: standard C++ only.
//
// LIMITATIONS
//   The fake GL entry points answer for the most recently constructed
//   display only.
//
// DEPENDENCIES
//   The GL headers (for the fakes' signatures).
#include "platform/null/NullDisplay.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Its address is the made-up non-null handle that windowHandle returns; the int itself is never
// read or written.
int windowObject;

// The display that the fake entry points answer from and record into. Each constructor takes it
// over, and only that same display's destructor clears it, so destroying an older display leaves a
// newer one answering.
NullDisplay* answering = nullptr;

// Appends "name@current" to glCalls, for example "glGenFramebuffers@shared" after the off-screen
// target was made current. With no display answering, nothing is recorded.
void record(const char* name) {
    if (answering)
        answering->glCalls.push_back(std::string(name) + "@" + answering->current);
}

// Only GL_VERSION and GL_EXTENSIONS get text from the answering display's fields; any other name,
// or no display answering, returns null.
const GLubyte* APIENTRY fakeGetString(GLenum name) {
    record("glGetString");
    const char* text = nullptr;
    if (answering && name == GL_VERSION)
        text = answering->glVersion;
    if (answering && name == GL_EXTENSIONS)
        text = answering->glExtensions;
    return reinterpret_cast<const GLubyte*>(text);
}

// Framebuffer names count up from 40 (40, 41, ... for count names) and renderbuffer names from 50,
// so the two kinds never coincide in a test's expectations.
void APIENTRY fakeGenFramebuffers(GLsizei count, GLuint* names) {
    record("glGenFramebuffers");
    for (GLsizei i = 0; i < count; ++i)
        names[i] = 40 + i;
}

void APIENTRY fakeDeleteFramebuffers(GLsizei, const GLuint*) {
    record("glDeleteFramebuffers");
}

void APIENTRY fakeBindFramebuffer(GLenum, GLuint) {
    record("glBindFramebuffer");
}

void APIENTRY fakeFramebufferTexture2D(GLenum, GLenum, GLenum, GLuint, GLint) {
    record("glFramebufferTexture2D");
}

void APIENTRY fakeGenRenderbuffers(GLsizei count, GLuint* names) {
    record("glGenRenderbuffers");
    for (GLsizei i = 0; i < count; ++i)
        names[i] = 50 + i;
}

void APIENTRY fakeBindRenderbuffer(GLenum, GLuint) {
    record("glBindRenderbuffer");
}

// After the call's own record, any storage other than 16-bit depth at exactly the texture's size
// adds a separate "unexpected renderbuffer storage" entry to glCalls.
void APIENTRY fakeRenderbufferStorage(GLenum, GLenum format, GLsizei width, GLsizei height) {
    record("glRenderbufferStorage");
    // The p-buffer's depth, as large as its texture.
    if (answering && !(format == GL_DEPTH_COMPONENT16 && width == answering->textureWidth &&
                       height == answering->textureHeight))
        answering->glCalls.push_back("unexpected renderbuffer storage");
}

void APIENTRY fakeFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) {
    record("glFramebufferRenderbuffer");
}

// Answers framebufferStatus, or 0 when no display is answering.
GLenum APIENTRY fakeCheckFramebufferStatus(GLenum) {
    record("glCheckFramebufferStatus");
    return answering ? answering->framebufferStatus : 0;
}

// With textureSizeDelivered false, *value is left as the caller set it, so a caller sees whatever
// it initialised.
void APIENTRY fakeGetTexLevelParameteriv(GLenum, GLint, GLenum name, GLint* value) {
    record("glGetTexLevelParameteriv");
    if (!answering || !answering->textureSizeDelivered)
        return;
    if (name == GL_TEXTURE_WIDTH)
        *value = answering->textureWidth;
    if (name == GL_TEXTURE_HEIGHT)
        *value = answering->textureHeight;
}

// Only the destination rectangle is kept, and each call overwrites the previous one.
void APIENTRY fakeBlitFramebuffer(GLint, GLint, GLint, GLint, GLint x0, GLint y0, GLint x1,
                                  GLint y1, GLbitfield, GLenum) {
    record("glBlitFramebuffer");
    if (answering) {
        const GLint destination[4] = {x0, y0, x1, y1};
        std::copy(destination, destination + 4, answering->blitDestination);
    }
}

// Its address is the one sync object glFenceSync hands out; waiting on or deleting any other
// handle is recorded with "(unknown)" appended.
int fenceObject;

GLsync APIENTRY fakeFenceSync(GLenum, GLbitfield) {
    record("glFenceSync");
    return reinterpret_cast<GLsync>(&fenceObject);
}

void APIENTRY fakeWaitSync(GLsync sync, GLbitfield, GLuint64) {
    record(sync == reinterpret_cast<GLsync>(&fenceObject) ? "glWaitSync" : "glWaitSync(unknown)");
}

void APIENTRY fakeDeleteSync(GLsync sync) {
    record(sync == reinterpret_cast<GLsync>(&fenceObject) ? "glDeleteSync"
                                                          : "glDeleteSync(unknown)");
}

struct FakeEntry {
    const char* name;
    void* address;
};

// Linear search for an exact name match; a name not in the table gives null, which glProcAddress
// then passes on.
void* address(const char* name) {
    static const FakeEntry entries[] = {
        {"glGetString", reinterpret_cast<void*>(fakeGetString)},
        {"glGenFramebuffers", reinterpret_cast<void*>(fakeGenFramebuffers)},
        {"glDeleteFramebuffers", reinterpret_cast<void*>(fakeDeleteFramebuffers)},
        {"glBindFramebuffer", reinterpret_cast<void*>(fakeBindFramebuffer)},
        {"glFramebufferTexture2D", reinterpret_cast<void*>(fakeFramebufferTexture2D)},
        {"glGenRenderbuffers", reinterpret_cast<void*>(fakeGenRenderbuffers)},
        {"glBindRenderbuffer", reinterpret_cast<void*>(fakeBindRenderbuffer)},
        {"glRenderbufferStorage", reinterpret_cast<void*>(fakeRenderbufferStorage)},
        {"glFramebufferRenderbuffer", reinterpret_cast<void*>(fakeFramebufferRenderbuffer)},
        {"glCheckFramebufferStatus", reinterpret_cast<void*>(fakeCheckFramebufferStatus)},
        {"glGetTexLevelParameteriv", reinterpret_cast<void*>(fakeGetTexLevelParameteriv)},
        {"glFenceSync", reinterpret_cast<void*>(fakeFenceSync)},
        {"glWaitSync", reinterpret_cast<void*>(fakeWaitSync)},
        {"glDeleteSync", reinterpret_cast<void*>(fakeDeleteSync)},
        {"glBlitFramebuffer", reinterpret_cast<void*>(fakeBlitFramebuffer)},
    };
    for (const FakeEntry& entry : entries)
        if (std::strcmp(entry.name, name) == 0)
            return entry.address;
    return nullptr;
}

} // namespace

NullDisplay::NullDisplay() {
    answering = this;
}

NullDisplay::~NullDisplay() {
    if (answering == this)
        answering = nullptr;
}

platform::WindowHandle NullDisplay::windowHandle() const {
    return reinterpret_cast<platform::WindowHandle>(&windowObject);
}

// Counts entries of calls equal to name exactly, not by prefix.
int NullDisplay::count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// The name is recorded before the count is taken, so with failing "makeCurrent" and
// failingOccurrence 2 only the second makeCurrent fails; the first and third succeed.
bool NullDisplay::call(const std::string& name) {
    calls.push_back(name);
    return name == failing && count(name) == failingOccurrence;
}

// Only the step named by failingStep fails. Open never asks for None, so the default None lets
// every step pass.
bool NullDisplay::step(platform::OpenFailure which) {
    return failingStep != which;
}

// The steps in the order the contract gives them, each acquiring its part.
platform::OpenFailure NullDisplay::open(const platform::DisplayRequest& asked) {
    using platform::OpenFailure;
    // The request and title are kept before any step runs, so a failed open still shows what was
    // asked.
    calls.push_back("open");
    request = asked;
    title = asked.title;
    if (!step(OpenFailure::Start))
        return OpenFailure::Start;
    // Each part joins held only after its step passes, so on failure held lists exactly what was
    // acquired before it, and close releases just that.
    held.push_back("windowing");
    if (asked.style == platform::DisplayStyle::SwitchMode) {
        if (!step(OpenFailure::DisplaySettings))
            return OpenFailure::DisplaySettings;
        if (!step(OpenFailure::ModeSwitch))
            return OpenFailure::ModeSwitch;
        held.push_back("display mode");
    }
    if (!step(OpenFailure::Window))
        return OpenFailure::Window;
    held.push_back("window");
    windowMade = true;
    // A PixelFormat or Context failure returns before "window context" is held, with the window
    // already held and windowMade set.
    for (OpenFailure later : {OpenFailure::PixelFormat, OpenFailure::Context})
        if (!step(later))
            return later;
    held.push_back("window context");
    if (!step(OpenFailure::ContextCurrent))
        return OpenFailure::ContextCurrent;
    // The window context becomes current only when every step has passed; a failed open leaves
    // current as it was.
    current = "window";
    return OpenFailure::None;
}

// The scripted failure is checked first. With ownOffscreenContext false nothing is acquired, yet
// the call still succeeds.
bool NullDisplay::openOffscreenTarget() {
    if (call("openOffscreenTarget"))
        return false;
    if (ownOffscreenContext)
        held.push_back("offscreen context");
    return true;
}

// The off-screen context is used only when the target is Offscreen and has a context of its own. A
// context that is not held (before open, after close, or off-screen before openOffscreenTarget)
// fails too, leaving current unchanged.
bool NullDisplay::makeCurrent(platform::Target target) {
    const bool offscreen = target == platform::Target::Offscreen && ownOffscreenContext;
    if (call(offscreen ? "makeCurrent(shared)" : "makeCurrent"))
        return false;
    const char* context = offscreen ? "offscreen context" : "window context";
    if (std::find(held.begin(), held.end(), context) == held.end())
        return false;
    current = offscreen ? "shared" : "window";
    return true;
}

// Events come out in the order they were queued.
bool NullDisplay::pollEvent(platform::Event& event) {
    calls.push_back("pollEvent");
    if (events.empty())
        return false;
    event = events.front();
    events.pop_front();
    return true;
}

void NullDisplay::present() {
    calls.push_back("present");
    ++presents;
    // Because presents only grows, each later entry joins events once, at the present whose new
    // count equals afterPresents; entries stay in later, and an afterPresents of 0 or less never
    // fires.
    for (const LaterEvent& happening : later)
        if (happening.afterPresents == presents)
            events.push_back(happening.event);
}

void* NullDisplay::glProcAddress(const char* name) {
    return call(std::string("glProcAddress ") + name) ? nullptr : address(name);
}

// Both are 0 until open has made the window, and again after close.
void NullDisplay::drawableSize(int& width, int& height) {
    width = windowMade ? drawableWidth : 0;
    height = windowMade ? drawableHeight : 0;
}

platform::WindowHandle NullDisplay::window() const {
    return windowMade ? windowHandle() : nullptr;
}

// Releases in reverse order of acquisition: held {windowing, window, window context} becomes
// released {window context, window, windowing}. released keeps growing across repeated closes, and
// fake GL calls afterwards are recorded "@none".
void NullDisplay::close() {
    calls.push_back("close");
    current = "none";
    while (!held.empty()) {
        released.push_back(held.back());
        held.pop_back();
    }
    windowMade = false;
}

} // namespace platform
