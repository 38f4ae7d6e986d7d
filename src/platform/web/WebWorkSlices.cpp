// The worker of the page, which has one thread: each job's steps run in
// slices after each frame (the frame loop calls runWorkSlice) and inline,
// on the page's thread, as far as a waiter needs them.
//
// PLATFORM
//   Any browser.
//
// LIMITATIONS
//   A step runs whole: a long step delays the frame after it. A hidden tab
//   gets no frames, so its jobs go on only when waited for.
//
// DEPENDENCIES
//   Emscripten (emscripten_get_now).
#include "platform/Worker.h"

#include <emscripten.h>

namespace platform {

struct Worker::State {
    Job& job;
    std::size_t steps = 0;
    bool ended = false;
    // The running jobs, in the order they started: an intrusive list, so
    // that a slice allocates nothing.
    State* next = nullptr;

    explicit State(Job& work) : job(work) {}

    void step() {
        ++steps;
        ended = !job.step();
    }
};

namespace {

Worker::State* running = nullptr;
double longestSliceMilliseconds = 0;
double longestStepMilliseconds = 0;

void forget(Worker::State* state) {
    for (Worker::State** at = &running; *at; at = &(*at)->next) {
        if (*at == state) {
            *at = state->next;
            return;
        }
    }
}

} // namespace

Worker::Worker(Job& job, WorkerPriority, int) : state(std::make_unique<State>(job)) {
    Worker::State** last = &running;
    while (*last)
        last = &(*last)->next;
    *last = state.get();
}

Worker::~Worker() {
    forget(state.get());
}

std::size_t Worker::stepsDone() const {
    return state->steps;
}

bool Worker::done() const {
    return state->ended;
}

void Worker::waitUntil(bool (*ready)(const void*), const void* context) {
    while (!state->ended && !ready(context))
        state->step();
    if (state->ended)
        forget(state.get());
}

void Worker::waitForSteps(std::size_t count) {
    waitUntil([&] { return state->steps >= count; });
}

void Worker::finish() {
    waitUntil([] { return false; });
}

void runWorkSlice(std::int64_t budgetNanoseconds) {
    if (!running)
        return;
    const double begin = emscripten_get_now();
    const double end = begin + static_cast<double>(budgetNanoseconds) * 1e-6;
    for (double at = begin; running && at < end;) {
        Worker::State* state = running;
        state->step();
        if (state->ended)
            forget(state);
        const double stepEnd = emscripten_get_now();
        if (stepEnd - at > longestStepMilliseconds)
            longestStepMilliseconds = stepEnd - at;
        at = stepEnd;
    }
    const double took = emscripten_get_now() - begin;
    if (took > longestSliceMilliseconds)
        longestSliceMilliseconds = took;
}

} // namespace platform

// For the benchmarks: the longest slice so far, in milliseconds (what the
// work ahead of need has added to a frame at most), and the longest step
// of a slice (what a slice may overrun its budget by).
extern "C" EMSCRIPTEN_KEEPALIVE double palovire_longest_work_slice_ms() {
    return platform::longestSliceMilliseconds;
}

extern "C" EMSCRIPTEN_KEEPALIVE double palovire_longest_work_step_ms() {
    return platform::longestStepMilliseconds;
}
