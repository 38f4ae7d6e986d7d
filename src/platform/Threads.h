// Whether this build can start threads of its own. The browser build runs on
// the page's one thread (a static host cannot send the headers that browser
// threads need); there the work a thread would do ahead of need is done
// where it is needed, on the calling thread.
#pragma once

namespace platform {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool threadsAvailable = false;
#else
constexpr bool threadsAvailable = true;
#endif

} // namespace platform
