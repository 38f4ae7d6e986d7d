// Message boxes on SDL: the native box under the shared routing (standard
// error where SDL cannot show one, and once the program was asked to end).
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
#include "platform/NativeMessageBox.h"

#include <SDL2/SDL.h>

namespace platform {

bool showNativeMessageBox(WindowHandle owner, const char* text, const char* caption,
                          MessageIcon icon, const char*& reason) {
    Uint32 flags =
        icon == MessageIcon::Exclamation ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    auto* window = reinterpret_cast<SDL_Window*>(owner);
    if (SDL_ShowSimpleMessageBox(flags, caption, text, window) == 0)
        return true;
    reason = SDL_GetError();
    return false;
}

} // namespace platform
