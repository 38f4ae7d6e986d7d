// Message boxes on SDL, with standard error as the fallback when SDL cannot
// show a box (no display), and once the program has been asked to end.
//
// PLATFORM
//   Linux with SDL2's video drivers (X11 tested, under Xvfb).
//
// LIMITATIONS
//   - SDL's box has no exclamation icon of its own: Exclamation is shown as
//     SDL's warning box.
//   - Where SDL cannot show a box (no display, the offscreen driver), the
//     box is a line on standard error and the program goes on at once.
//
// DEPENDENCIES
//   SDL2 (SDL_ShowSimpleMessageBox).
#include "platform/MessageBox.h"

#include "platform/Termination.h"

#include <SDL2/SDL.h>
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
    Uint32 flags =
        icon == MessageIcon::Exclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    auto* window = reinterpret_cast<SDL_Window*>(owner);
    // Asked first, so that a request arriving from now on ends the box.
    beginModalWait();
    const bool ending = terminationRequested();
    const bool shown = !ending && SDL_ShowSimpleMessageBox(flags, caption, text, window) == 0;
    endModalWait();
    if (shown)
        return;
    standardErrorSink.show(owner, text, caption, icon);
    if (!ending && !terminationRequested())
        std::fprintf(stderr, "palovire: (no message box could be shown: %s)\n", SDL_GetError());
}

void setMessageBoxSink(MessageBoxSink* sink) {
    currentSink = sink;
}

MessageBoxSink& standardErrorMessageBoxes() {
    return standardErrorSink;
}

} // namespace platform
