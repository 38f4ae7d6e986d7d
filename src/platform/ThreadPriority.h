// Threads that work ahead of need at start-up give way to the thread that
// sets up the window, whose work decides when the first picture comes.
#pragma once

namespace platform {

// Lowers the calling thread's priority as far as a program may without
// rights (a nice value of 19 for the thread alone on Linux, the lowest
// normal priority on Windows), so that it runs when a processor is free
// and otherwise waits. A system that refuses leaves it as it was.
void lowerThisThreadsPriority();

} // namespace platform
