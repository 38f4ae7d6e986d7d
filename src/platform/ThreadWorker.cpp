// The worker of the ports with threads: a thread per job, at the lowest
// priority if asked, resting between steps unless someone waits.
//
// PLATFORM
//   Linux and Windows (std::thread).
//
// LIMITATIONS
//   None known.
//
// DEPENDENCIES
//   The C++ standard library's threads; ThreadPriority.
#include "platform/ThreadPriority.h"
#include "platform/Worker.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform {

struct Worker::State {
    Job& job;
    WorkerPriority priority;
    std::chrono::milliseconds rest;
    std::mutex mutex;
    std::condition_variable progressed; // a step done, a waiter come, a stop
    std::size_t steps = 0;              // under the mutex
    bool ended = false;                 // under the mutex
    bool stopping = false;              // under the mutex
    // The one waiter's wish, under the mutex: the worker rests only while
    // nobody waits for more.
    bool (*waiterReady)(const void*) = nullptr;
    const void* waiterContext = nullptr;
    std::thread thread;

    State(Job& work, WorkerPriority workPriority, int restMilliseconds)
        : job(work), priority(workPriority), rest(restMilliseconds) {}

    bool awaited() const { return waiterReady && !waiterReady(waiterContext); }

    void run() {
        if (priority == WorkerPriority::Lowest)
            lowerThisThreadsPriority();
        bool more = true;
        while (more) {
            more = job.step();
            std::unique_lock<std::mutex> lock(mutex);
            ++steps;
            ended = !more;
            progressed.notify_all();
            if (more && rest.count() > 0)
                progressed.wait_for(lock, rest, [&] { return stopping || awaited(); });
            more = more && !stopping;
        }
        std::lock_guard<std::mutex> lock(mutex);
        ended = true;
        progressed.notify_all();
    }
};

Worker::Worker(Job& job, WorkerPriority priority, int restMilliseconds)
    : state(std::make_unique<State>(job, priority, restMilliseconds)) {
    try {
        state->thread = std::thread(&State::run, state.get());
    } catch (const std::system_error&) {
        // No thread to be had: all of it now.
        while (job.step())
            ++state->steps;
        ++state->steps;
        state->ended = true;
    }
}

Worker::~Worker() {
    {
        std::lock_guard<std::mutex> lock(state->mutex);
        state->stopping = true;
    }
    state->progressed.notify_all();
    if (state->thread.joinable())
        state->thread.join();
}

std::size_t Worker::stepsDone() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->steps;
}

bool Worker::done() const {
    std::lock_guard<std::mutex> lock(state->mutex);
    return state->ended;
}

void Worker::waitUntil(bool (*ready)(const void*), const void* context) {
    std::unique_lock<std::mutex> lock(state->mutex);
    if (state->ended || ready(context))
        return;
    state->waiterReady = ready;
    state->waiterContext = context;
    state->progressed.notify_all(); // no rest while someone waits
    state->progressed.wait(lock, [&] { return state->ended || ready(context); });
    state->waiterReady = nullptr;
}

void Worker::waitForSteps(std::size_t count) {
    // Under the lock already: ready reads steps as the worker left it.
    waitUntil([&] { return state->steps >= count; });
}

void Worker::finish() {
    waitUntil([] { return false; });
}

void runWorkSlice(std::int64_t) {}

} // namespace platform
