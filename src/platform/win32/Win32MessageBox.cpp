// Message boxes on Windows: MessageBoxA, modal to its owner.
//
// PLATFORM
//   Windows; tested under Wine 8.
//
// LIMITATIONS
//   - A box whose owner window is already gone is shown without an owner.
//   - Where MessageBoxA cannot show a box (no desktop), or once the program
//     was asked to end, the box becomes a line on standard error, as the
//     sink for capture writes it.
//
// DEPENDENCIES
//   user32.
#include "platform/MessageBox.h"
#include "platform/Termination.h"

#include <windows.h>

#include <cstdio>

namespace platform {
namespace {

class StandardErrorSink : public MessageBoxSink {
  public:
    void show(WindowHandle, const char* text, const char* caption, MessageIcon) override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        std::fflush(stderr);
    }
};

StandardErrorSink standardErrorSink;
MessageBoxSink* currentSink = nullptr;

} // namespace

void showMessageBox(WindowHandle owner, const char* text, const char* caption, MessageIcon icon) {
    if (currentSink) {
        currentSink->show(owner, text, caption, icon);
        return;
    }
    HWND window = reinterpret_cast<HWND>(owner);
    if (window && !IsWindow(window))
        window = nullptr;
    UINT flags = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
    // Asked first, so that a request to end arriving from now on ends the box.
    beginModalWait();
    const bool ending = terminationRequested();
    const bool shown = !ending && MessageBoxA(window, text, caption, flags) != 0;
    endModalWait();
    if (!shown)
        standardErrorSink.show(owner, text, caption, icon);
}

void setMessageBoxSink(MessageBoxSink* sink) {
    currentSink = sink;
}

MessageBoxSink& standardErrorMessageBoxes() {
    return standardErrorSink;
}

} // namespace platform
