// The browser's frame loop: one pass per frame callback
// (requestAnimationFrame), then a slice of the worker's jobs (Worker.h).
// The page may hold the passes (Module.palovireHold) while a test draws chosen frames with
// palovire_render_frame, and hears of the run's end (Module.palovireEnded).
//
// PLATFORM
//   Any browser; the passes run at the page's frame rate.
//
// LIMITATIONS
//   A hidden tab gets no frame callbacks: the passes stop while the music
//   goes on; the timer has run on too when the tab shows again.
//
// DEPENDENCIES
//   Emscripten (emscripten_set_main_loop, EM_JS).
#include "platform/FrameLoop.h"
#include "platform/Worker.h"
#include "platform/web/CaptureFrames.h"

#include <emscripten.h>

namespace {

platform::FrameClient* running = nullptr;
// The work ahead of need each frame may take after its pass (the rest of
// the soundtrack's decoding): small beside a frame's 16.7 ms at 60 Hz.
constexpr std::int64_t workSliceNanoseconds = 3000000;

// clang-format off
EM_JS(int, pageHoldsPasses, (), {
    return Module.palovireHold ? 1 : 0;
});

EM_JS(void, tellPageEnded, (), {
    if (Module.palovireEnded)
        Module.palovireEnded();
});
// clang-format on

void frame(void*) {
    if (!running)
        return;
    // Held passes too: the work goes on while a test draws chosen frames.
    if (pageHoldsPasses() || running->pass()) {
        platform::runWorkSlice(workSliceNanoseconds);
        return;
    }
    emscripten_cancel_main_loop();
    platform::FrameClient* client = running;
    running = nullptr;
    client->ended();
    tellPageEnded();
}

} // namespace

// For tests: frame `frame` of a capture at fps frames a second, drawn into
// the canvas now, when the client offers it (CaptureFrames). 1 when drawn.
extern "C" EMSCRIPTEN_KEEPALIVE int palovire_render_frame(int frame, int fps) {
    auto* frames = dynamic_cast<platform::CaptureFrames*>(running);
    return frames && frames->renderCaptureFrame(frame, fps) ? 1 : 0;
}

namespace platform {

bool runFrames(FrameClient& client) {
    running = &client;
    emscripten_set_main_loop_arg(frame, nullptr, 0, 0);
    return false;
}

} // namespace platform
