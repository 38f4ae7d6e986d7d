// Boxes in the page: a line "caption: text" under the picture, and on the
// console. The page does not stop for it; the run goes on as after the
// native box is dismissed.
//
// PLATFORM
//   Any browser.
//
// LIMITATIONS
//   Nothing waits for the viewer: the box is a line, never a dialog.
//
// DEPENDENCIES
//   Emscripten (EM_JS), the page's own elements (page.js).
#include "platform/NativeMessageBox.h"

#include <emscripten.h>

namespace {

// clang-format off
EM_JS(void, showPageBox, (const char* text, const char* caption), {
    var line = UTF8ToString(caption) + ": " + UTF8ToString(text);
    if (Module.palovireBox)
        Module.palovireBox(UTF8ToString(caption), UTF8ToString(text));
    console.log("message box: " + line);
});
// clang-format on

} // namespace

namespace platform {

bool showNativeMessageBox(WindowHandle, const char* text, const char* caption, MessageIcon,
                          const char*& reason) {
    reason = nullptr;
    showPageBox(text ? text : "", caption ? caption : "");
    return true;
}

} // namespace platform
