// The native programs' frame loop: passes back to back, the display's
// present setting the pace.
#include "platform/FrameLoop.h"

namespace platform {

bool runFrames(FrameClient& client) {
    while (client.pass()) {
    }
    client.ended();
    return true;
}

} // namespace platform
