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

// The Windows codes of the keys the program acts on; 0x100 + the key code
// for the rest.
int keyCode(const EmscriptenKeyboardEvent& event) {
    struct Named {
        const char* name;
        int code;
    };
    static const Named named[] = {
        {"Escape", KeyEscape},  {" ", KeySpace},   {"Spacebar", KeySpace},   {"Home", KeyHome},
        {"ArrowLeft", KeyLeft}, {"Left", KeyLeft}, {"ArrowRight", KeyRight}, {"Right", KeyRight}};
    for (const Named& key : named)
        if (std::strcmp(event.key, key.name) == 0)
            return key.code;
    return 0x100 + static_cast<int>(event.keyCode & 0xFF);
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

bool ours(int key) {
    return key == KeyEscape || key == KeySpace || key == KeyHome || key == KeyLeft ||
           key == KeyRight;
}

EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void* display) {
    const int key = keyCode(*event);
    static_cast<WebDisplay*>(display)->keyDown(key, event->repeat != 0);
    return ours(key); // the page would scroll on Space and the arrows
}

EM_BOOL onKeyUp(int, const EmscriptenKeyboardEvent* event, void* display) {
    static_cast<WebDisplay*>(display)->keyUp(keyCode(*event));
    return false;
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
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, onKeyUp);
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

bool WebDisplay::keyPressed(int key) {
    if (key < 0 || key >= keyCodes)
        return false;
    const bool pressed = keyDownNow[key] || keySeen[key];
    keySeen[key] = false;
    return pressed;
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
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, true, nullptr);
    emscripten_webgl_destroy_context(context);
    context = 0;
}

void WebDisplay::keyDown(int key, bool repeat) {
    if (key >= 0 && key < keyCodes) {
        keyDownNow[key] = true;
        keySeen[key] = true;
    }
    if (queueCount == queueSize)
        return; // nobody is taking them; the newest are dropped
    Event& event = queue[(queueHead + queueCount) % queueSize];
    event.kind = Event::Kind::Key;
    event.key = key;
    event.repeat = repeat;
    ++queueCount;
}

void WebDisplay::keyUp(int key) {
    if (key >= 0 && key < keyCodes)
        keyDownNow[key] = false;
}

} // namespace platform
