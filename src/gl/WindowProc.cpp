/*
 * Answers the demo window's messages: destruction and Escape queue a quit, erasing is skipped, and
 * the rest get the system's default handling.
 */
#include "gl/WindowProc.h"

using platform::MessageKind;

long windowProc(platform::WindowSystem& system, platform::WindowHandle window,
                const platform::WindowMessage& message) {
    switch (message.kind) {
    case MessageKind::Destroy:
        system.postQuit();
        return 0;
    case MessageKind::EraseBackground:
        return 0; // the picture covers the whole window; never erase it
    case MessageKind::KeyDown:
        if (message.key == platform::KeyEscape)
            system.postQuit();
        // Escape still gets default handling after the quit is queued.
        return system.defaultHandling(window, message);
    default:
        return system.defaultHandling(window, message);
    }
}
