// The display in a browser page (the class is described in WebDisplay.h).
//
// PLATFORM
//   Any browser with WebGL 1, through Emscripten's HTML5 API.
//
// LIMITATIONS
//   Keys are heard on the page's window, whatever has the focus in it; Quit
//   never comes (a page ends when it is closed).
//
// DEPENDENCIES
//   Emscripten, gl4es (GL 1.x over WebGL 1).
#include "platform/web/WebDisplay.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

extern "C" {
// gl4es (its gl4esinit.h): sets up its state over the current GLES (WebGL)
// context, and finds its own GL entry points.
void initialize_gl4es();
void* gl4es_GetProcAddress(const char* name);
void set_getprocaddress(void* (*procAddress)(const char* name));
void set_getmainfbsize(void (*mainSize)(int* width, int* height));
// Emscripten's WebGL entry points by name.
void* emscripten_GetProcAddress(const char* name);
}

namespace platform {

namespace {

const char* const canvas = "#canvas";

// The demo's key for a page's key event, by its name (older engines use
// the short names).
Key keyOf(const EmscriptenKeyboardEvent& event) {
    struct Named {
        const char* name;
        Key key;
    };
    static const Named named[] = {{"Escape", Key::Escape},    {" ", Key::Space},
                                  {"Spacebar", Key::Space},   {"Home", Key::Home},
                                  {"ArrowLeft", Key::Left},   {"Left", Key::Left},
                                  {"ArrowRight", Key::Right}, {"Right", Key::Right}};
    for (const Named& key : named)
        if (std::strcmp(event.key, key.name) == 0)
            return key.key;
    return Key::Other;
}

int canvasWidth = 0;
int canvasHeight = 0;

void* webGlProcAddress(const char* name) {
    return emscripten_GetProcAddress(name);
}

void canvasSize(int* width, int* height) {
    *width = canvasWidth;
    *height = canvasHeight;
}

// clang-format off
EM_JS(void, tellPageNoWebGL, (), {
    if (Module.palovireNoWebGL)
        Module.palovireNoWebGL();
});
// clang-format on

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* display) {
    const Key key = keyOf(*event);
    static_cast<WebDisplay*>(display)->keyDown(key, event->repeat != 0);
    return key != Key::Other; // the page would scroll on Space and the arrows
}

} // namespace

WebDisplay::~WebDisplay() {
    close();
}

OpenFailure WebDisplay::open(const DisplayRequest& request) {
    width = request.width;
    height = request.height;
    emscripten_set_canvas_element_size(canvas, width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.alpha = false;
    attributes.depth = true;
    attributes.stencil = true;
    attributes.antialias = false;
    attributes.premultipliedAlpha = false;
    attributes.majorVersion = 1;
    attributes.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE made =
        emscripten_webgl_create_context(canvas, &attributes);
    if (made <= 0) {
        // The box that follows names the Windows step; the page says it in
        // a viewer's words and how to turn WebGL on.
        tellPageNoWebGL();
        return OpenFailure::Context;
    }
    context = static_cast<int>(made);
    if (emscripten_webgl_make_context_current(made) != EMSCRIPTEN_RESULT_SUCCESS)
        return OpenFailure::ContextCurrent;
    // Given a way to find WebGL's entry points, gl4es asks the context what
    // it can do. Without one it assumes, and takes no colour attachment for
    // framebuffer objects (its count of them stays 0): the inset stays black.
    canvasWidth = width;
    canvasHeight = height;
    set_getprocaddress(webGlProcAddress);
    set_getmainfbsize(canvasSize);
    initialize_gl4es();
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKeyDown);
    return OpenFailure::None;
}

bool WebDisplay::makeCurrent(Target) {
    return context != 0;
}

bool WebDisplay::pollEvent(Event& event) {
    if (queueCount == 0)
        return false;
    event = queue[queueHead];
    queueHead = (queueHead + 1) % queueSize;
    --queueCount;
    return true;
}

void* WebDisplay::glProcAddress(const char* name) {
    return context ? gl4es_GetProcAddress(name) : nullptr;
}

void WebDisplay::drawableSize(int& drawableWidth, int& drawableHeight) {
    drawableWidth = context ? width : 0;
    drawableHeight = context ? height : 0;
}

WindowHandle WebDisplay::window() const {
    // Boxes are lines on the page; any non-null handle names it.
    return context ? reinterpret_cast<WindowHandle>(const_cast<WebDisplay*>(this)) : nullptr;
}

void WebDisplay::close() {
    if (!context)
        return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_webgl_destroy_context(context);
    context = 0;
}

void WebDisplay::keyDown(Key key, bool repeat) {
    if (queueCount == queueSize)
        return; // nobody is taking them; the newest are dropped
    Event& event = queue[(queueHead + queueCount) % queueSize];
    event.kind = Event::Kind::Key;
    event.key = key;
    event.repeat = repeat;
    ++queueCount;
}

} // namespace platform
