#include "FakeWindowSystem.h"

#include <algorithm>

namespace {

int windowObject;
int contextObject;
int sharedContextObject;

} // namespace

platform::WindowHandle FakeWindowSystem::window() const {
    return reinterpret_cast<platform::WindowHandle>(&windowObject);
}

platform::ContextHandle FakeWindowSystem::context() const {
    return reinterpret_cast<platform::ContextHandle>(&contextObject);
}

int FakeWindowSystem::count(const std::string& name) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), name));
}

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
    mode = {1024, 768, 32};
    return true;
}

bool FakeWindowSystem::changeDisplayMode(const platform::DisplayMode& mode) {
    requestedMode = mode;
    return !call("changeDisplayMode");
}

void FakeWindowSystem::hideCursor() {
    call("hideCursor");
}

platform::WindowHandle FakeWindowSystem::createWindow(const char*, const char* windowTitle, int,
                                                      int, bool isFullscreen,
                                                      const platform::PixelFormat&) {
    title = windowTitle;
    fullscreen = isFullscreen;
    return call("createWindow") ? nullptr : window();
}

void FakeWindowSystem::showWindow(platform::WindowHandle) {
    call("showWindow");
}

void FakeWindowSystem::destroyWindow(platform::WindowHandle) {
    call("destroyWindow");
}

int FakeWindowSystem::choosePixelFormat(platform::WindowHandle, const platform::PixelFormat&) {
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
    return call("createSharedContext")
               ? nullptr
               : reinterpret_cast<platform::ContextHandle>(&sharedContextObject);
}

bool FakeWindowSystem::makeCurrent(platform::WindowHandle, platform::ContextHandle context) {
    return !call(context ? "makeCurrent" : "makeCurrent(none)");
}

void FakeWindowSystem::deleteContext(platform::ContextHandle) {
    call("deleteContext");
}

void* FakeWindowSystem::getProcAddress(const char* name) {
    return call(std::string("getProcAddress ") + name) ? nullptr : &windowObject;
}

bool FakeWindowSystem::peekMessage(platform::WindowMessage& message) {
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
    return proc ? proc(*this, window, message) : 0;
}

long FakeWindowSystem::defaultHandling(platform::WindowHandle window,
                                       const platform::WindowMessage& message) {
    calls.push_back("defaultHandling");
    if (message.kind == platform::MessageKind::Close && proc)
        proc(*this, window, {platform::MessageKind::Destroy, 0});
    return 0;
}

void FakeWindowSystem::postQuit() {
    calls.push_back("postQuit");
    queue.push_back({platform::MessageKind::Quit, 0});
}

void FakeWindowSystem::swapBuffers(platform::WindowHandle) {
    calls.push_back("swapBuffers");
    ++swaps;
}

bool FakeWindowSystem::escapePressed() {
    calls.push_back("escapePressed");
    if (escapeAnswers.empty())
        return false;
    bool answer = escapeAnswers.front();
    escapeAnswers.pop_front();
    return answer;
}
