// Modal message boxes: the program's one way of telling a person what failed.
//
// Every box of the program goes through showMessageBox. By default it is a
// real modal box (SDL, or MessageBoxA on Windows) that returns once dismissed, or a line on
// standard error where no box can be shown. Capture mode and tests replace where the boxes go with
// setMessageBoxSink.
#pragma once

#include "platform/WindowHandle.h"

namespace platform {

enum class MessageIcon {
    None,        // a plain box with an OK button
    Exclamation, // OK button and the warning icon
};

class MessageBoxSink {
  public:
    virtual ~MessageBoxSink() = default;
    virtual void show(WindowHandle owner, const char* text, const char* caption,
                      MessageIcon icon) = 0;
};

// Shows a box and waits until it is dismissed. owner may be null.
void showMessageBox(WindowHandle owner, const char* text, const char* caption, MessageIcon icon);

// How long every showMessageBox call so far took, in seconds: the time boxes
// were up waiting for a person, which start-up timings leave out.
double secondsInMessageBoxes();

// Routes every later box to sink; null restores the modal boxes. The sink is
// not owned and must outlive its use.
void setMessageBoxSink(MessageBoxSink* sink);

// A sink that writes "caption: text" lines to standard error and never blocks.
MessageBoxSink& standardErrorMessageBoxes();

} // namespace platform
