/*
 * Fakes the platform window system. Most members record their name in calls through call(), which
 * reports a failure when that name equals failing on its failingOccurrence-th appearance. Window
 * and context handles are the addresses of file-local ints. The file-level pointer answering is
 * set by each constructor and routes the fake GL entry points, looked up by name in
 * getProcAddress, to the latest instance. There they append "name@current" to glCalls and answer
 * from its fields, and because makeCurrent sets current, each recorded GL call shows which context
 * was current. Messages come from queue, and dispatchMessage hands them to the proc saved by
 * registerClass.
 */
#include "FakeWindowSystem.h"

#include "gl/GL.h"

#include <algorithm>
#include <cstring>

namespace {

// Only the addresses of these three are used: they give distinct non-null handles that can be told
// apart.
int windowObject;
int contextObject;
int sharedContextObject;

// While null, the fake entry points record nothing and answer null or 0.
FakeWindowSystem* answering = nullptr;

// For example, glGetString called after makeCurrent with sharedContext() is recorded as
// "glGetString@shared".
void record(const char* name) {
    if (answering)
        answering->glCalls.push_back(std::string(name) + "@" + answering->current);
}

// Only GL_VERSION and GL_EXTENSIONS get text; any other name, or no instance answering, gives
// null.
const GLubyte* APIENTRY fakeGetString(GLenum name) {
    record("glGetString");
    const char* text = nullptr;
    if (answering && name == GL_VERSION)
        text = answering->glVersion;
    if (answering && name == GL_EXTENSIONS)
        text = answering->glExtensions;
    return reinterpret_cast<const GLubyte*>(text);
}

// Names count up from 40, so asking for two framebuffers gives 40 and 41.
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

// Names count up from 50, apart from the framebuffer names.
void APIENTRY fakeGenRenderbuffers(GLsizei count, GLuint* names) {
    record("glGenRenderbuffers");
    for (GLsizei i = 0; i < count; ++i)
        names[i] = 50 + i;
}

void APIENTRY fakeBindRenderbuffer(GLenum, GLuint) {
    record("glBindRenderbuffer");
}

void APIENTRY fakeRenderbufferStorage(GLenum, GLenum format, GLsizei width, GLsizei height) {
    record("glRenderbufferStorage");
    // Any storage other than 256 by 256 at GL_DEPTH_COMPONENT16 adds a marker line to glCalls,
    // which a test can look for.
    if (answering && !(format == GL_DEPTH_COMPONENT16 && width == 256 && height == 256))
        answering->glCalls.push_back("unexpected renderbuffer storage");
}

void APIENTRY fakeFramebufferRenderbuffer(GLenum, GLenum, GLenum, GLuint) {
    record("glFramebufferRenderbuffer");
}

GLenum APIENTRY fakeCheckFramebufferStatus(GLenum) {
    record("glCheckFramebufferStatus");
    return answering ? answering->framebufferStatus : 0;
}

// When textureSizeDelivered is false, *value keeps whatever the caller put there, so a test can
// see how the caller copes with an unanswered query.
void APIENTRY fakeGetTexLevelParameteriv(GLenum, GLint, GLenum name, GLint* value) {
    record("glGetTexLevelParameteriv");
    if (!answering || !answering->textureSizeDelivered)
        return;
    if (name == GL_TEXTURE_WIDTH)
        *value = answering->textureWidth;
    if (name == GL_TEXTURE_HEIGHT)
        *value = answering->textureHeight;
}

// Keeps only the destination rectangle, and each blit overwrites the one before.
void APIENTRY fakeBlitFramebuffer(GLint, GLint, GLint, GLint, GLint x0, GLint y0, GLint x1,
                                  GLint y1, GLbitfield, GLenum) {
    record("glBlitFramebuffer");
    if (answering) {
        const GLint destination[4] = {x0, y0, x1, y1};
        std::copy(destination, destination + 4, answering->blitDestination);
    }
}

// Its address is the only sync object; waiting on or deleting any other handle is recorded with
// "(unknown)".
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

// Exact-name linear lookup; a name not listed gives null, the same as an entry point that is
// absent.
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

// The newest instance takes over, and an older one stops answering GL calls.
FakeWindowSystem::FakeWindowSystem() {
    answering = this;
}

FakeWindowSystem::~FakeWindowSystem() {
    // Guarded so that destroying an older instance leaves a newer one answering.
    if (answering == this)
        answering = nullptr;
}

platform::ContextHandle FakeWindowSystem::sharedContext() const {
    return reinterpret_cast<platform::ContextHandle>(&sharedContextObject);
}

platform::WindowHandle FakeWindowSystem::window() const {
    return reinterpret_cast<platform::WindowHandle>(&windowObject);
}

platform::ContextHandle FakeWindowSystem::context() const {
    return reinterpret_cast<platform::ContextHandle>(&contextObject);
}

int FakeWindowSystem::count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

// Records before counting, so the count includes this call: with failing "makeCurrent" and
// failingOccurrence 2, the first call succeeds and the second fails.
bool FakeWindowSystem::call(const std::string& name) {
    calls.push_back(name);
    return name == failing && count(name) == failingOccurrence;
}

bool FakeWindowSystem::registerClass(const char*, platform::WindowProc windowProc) {
    if (call("registerClass"))
        return false;
    proc = windowProc;
    return true;
}

void FakeWindowSystem::unregisterClass(const char*) {
    call("unregisterClass");
}

bool FakeWindowSystem::currentDisplayMode(platform::DisplayMode& mode) {
    if (call("currentDisplayMode"))
        return false;
    // Always reports 1024 by 768 at 32 bits.
    mode = {1024, 768, 32};
    return true;
}

bool FakeWindowSystem::changeDisplayMode(const platform::DisplayMode& mode) {
    // The requested mode is stored even when this call is made to fail.
    requestedMode = mode;
    return !call("changeDisplayMode");
}

void FakeWindowSystem::hideCursor() {
    call("hideCursor");
}

platform::WindowHandle FakeWindowSystem::createWindow(const char*, const char* windowTitle, int,
                                                      int, bool isFullscreen,
                                                      const platform::PixelFormat&) {
    // Title and fullscreen are stored before the call can fail.
    title = windowTitle;
    fullscreen = isFullscreen;
    return call("createWindow") ? nullptr : window();
}

platform::WindowHandle FakeWindowSystem::createDesktopWindow(const char*, const char* windowTitle,
                                                             const platform::PixelFormat&) {
    title = windowTitle;
    // A desktop window is always recorded as fullscreen.
    fullscreen = true;
    return call("createDesktopWindow") ? nullptr : window();
}

// Not recorded and never fails; answers the test's drawableWidth and drawableHeight.
void FakeWindowSystem::drawableSize(platform::WindowHandle, int& width, int& height) {
    width = drawableWidth;
    height = drawableHeight;
}

void FakeWindowSystem::showWindow(platform::WindowHandle) {
    call("showWindow");
}

void FakeWindowSystem::destroyWindow(platform::WindowHandle) {
    call("destroyWindow");
}

int FakeWindowSystem::choosePixelFormat(platform::WindowHandle, const platform::PixelFormat&) {
    // 7 is just a non-zero format number; 0 means failure.
    return call("choosePixelFormat") ? 0 : 7;
}

bool FakeWindowSystem::setPixelFormat(platform::WindowHandle, int, const platform::PixelFormat&) {
    return !call("setPixelFormat");
}

platform::ContextHandle FakeWindowSystem::createContext(platform::WindowHandle) {
    return call("createContext") ? nullptr : context();
}

platform::ContextHandle FakeWindowSystem::createSharedContext(platform::WindowHandle,
                                                              platform::ContextHandle) {
    return call("createSharedContext") ? nullptr : sharedContext();
}

bool FakeWindowSystem::makeCurrent(platform::WindowHandle, platform::ContextHandle context) {
    bool shared = context == sharedContext();
    // The recorded name differs by context, so a test can fail the shared context's makeCurrent
    // alone. current changes only when the call succeeds.
    if (call(!context ? "makeCurrent(none)" : shared ? "makeCurrent(shared)" : "makeCurrent"))
        return false;
    current = !context ? "none" : shared ? "shared" : "window";
    return true;
}

void FakeWindowSystem::leaveThread(platform::WindowHandle) {
    call("leaveThread");
}

void FakeWindowSystem::deleteContext(platform::ContextHandle context) {
    call(context == sharedContext() ? "deleteContext(shared)" : "deleteContext");
}

void* FakeWindowSystem::getProcAddress(const char* name) {
    // The name that fails is "getProcAddress " plus the entry point, for example "getProcAddress
    // glFenceSync".
    return call(std::string("getProcAddress ") + name) ? nullptr : address(name);
}

bool FakeWindowSystem::peekMessage(platform::WindowMessage& message) {
    // Message and swap calls bypass call(), so they are recorded but can never be made to fail.
    calls.push_back("peekMessage");
    if (queue.empty())
        return false;
    message = queue.front();
    queue.pop_front();
    return true;
}

long FakeWindowSystem::dispatchMessage(platform::WindowHandle window,
                                       const platform::WindowMessage& message) {
    calls.push_back("dispatchMessage");
    // Answers 0 when no window procedure has been registered.
    return proc ? proc(*this, window, message) : 0;
}

long FakeWindowSystem::defaultHandling(platform::WindowHandle window,
                                       const platform::WindowMessage& message) {
    calls.push_back("defaultHandling");
    // A Close message reaches the proc again as Destroy; every other kind is ignored.
    if (message.kind == platform::MessageKind::Close && proc)
        proc(*this, window, {platform::MessageKind::Destroy, 0});
    return 0;
}

void FakeWindowSystem::postQuit() {
    calls.push_back("postQuit");
    // Queued after any messages already waiting, so a later peekMessage returns Quit in its turn.
    queue.push_back({platform::MessageKind::Quit, 0});
}

void FakeWindowSystem::swapBuffers(platform::WindowHandle) {
    calls.push_back("swapBuffers");
    ++swaps;
}

bool FakeWindowSystem::escapePressed() {
    calls.push_back("escapePressed");
    // Answers are used up in order, and it is false once none remain.
    if (escapeAnswers.empty())
        return false;
    bool answer = escapeAnswers.front();
    escapeAnswers.pop_front();
    return answer;
}
