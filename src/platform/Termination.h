// Requests from outside to end the program: a session manager, `timeout` or
// Ctrl-C in the terminal (SIGTERM and SIGINT on POSIX systems).
//
// Once watched, a request no longer kills the process on the spot: it is
// noted, a modal wait that is up (a message box) is ended, later boxes are
// not shown, and the main loop ends as through the close box, so the window
// goes and the display mode is restored. A second request ends the process
// at once, the way an unwatched one would.
#pragma once

namespace platform {

// Starts watching. Call once, before the program starts any thread: on POSIX
// the signals are blocked in every thread and taken by a thread of its own,
// and programs started later inherit the block.
void watchTerminationRequests();

// Whether a request has arrived. Any thread.
bool terminationRequested();

// Bracket a modal wait that only a person can end, such as a message box
// run by a helper process of the program: a request that arrives between
// the two calls ends it (on POSIX by ending the program's child processes).
// Main thread only.
void beginModalWait();
void endModalWait();

} // namespace platform
