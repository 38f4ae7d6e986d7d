// A thread's priority on Linux: its own nice value.
//
// PLATFORM
//   Linux; elsewhere (no thread ids) the priority is left alone.
//
// LIMITATIONS
//   Nice 19 is a share of the processor, not a guarantee: a thread at 19
//   still runs, only less when others want the processor too.
//
// DEPENDENCIES
//   The C library's setpriority and syscall.
#include "platform/ThreadPriority.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform {

void lowerThisThreadsPriority() {
#ifdef SYS_gettid
    // Linux keeps a nice value for each thread, named by the thread's id.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 19);
#endif
}

} // namespace platform
