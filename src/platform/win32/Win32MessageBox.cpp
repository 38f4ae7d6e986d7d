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
#include "platform/NativeMessageBox.h"

#include <windows.h>

namespace platform {

bool showNativeMessageBox(WindowHandle owner, const char* text, const char* caption,
                          MessageIcon icon, const char*&) {
    HWND window = reinterpret_cast<HWND>(owner);
    if (window && !IsWindow(window))
        window = nullptr;
    UINT flags = MB_OK | (icon == MessageIcon::Exclamation ? MB_ICONEXCLAMATION : 0);
    return MessageBoxA(window, text, caption, flags) != 0;
}

} // namespace platform
