// The platform's own modal box, under the routing of MessageBox.h. Each
// platform implements it (sdl/, win32/); nothing else calls it.
#pragma once

#include "platform/MessageBox.h"

namespace platform {

// Shows the box and returns once it is dismissed: true. False when no box
// could be shown, with reason naming why where the platform says (else null).
bool showNativeMessageBox(WindowHandle owner, const char* text, const char* caption,
                          MessageIcon icon, const char*& reason);

} // namespace platform
