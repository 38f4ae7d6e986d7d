// Work done ahead of need, in small steps, wherever the port can do it.
//
// A port with threads runs each job on a thread of its own, at the lowest
// priority (lowerThisThreadsPriority) if asked to, resting after each step
// if asked to, unless someone waits for it. A port without threads (the browser page)
// runs the jobs' steps in slices between frames (runWorkSlice, called by
// its frame loop after each frame), and inline, on the waiting thread, as
// far as someone who waits needs them. The core never asks which: it starts
// a job and, where it needs a result, waits for it.
//
// Build, wait on and destroy a Worker on one thread; the job's steps run on
// the worker's thread or on that one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// A piece of work cut into small steps (each well under a millisecond or
// two where the work allows: a step is what a frame may wait for).
class Job {
  public:
    virtual ~Job() = default;
    // Does the next step; false when nothing is left (this step included
    // nothing more to do). Not called again after false.
    virtual bool step() = 0;
};

// How a thread of its own runs a job: Lowest for work that only gets ahead
// of need (it takes a free processor and leaves a busy one to the rest);
// Normal for work that must keep ahead of something running, such as the
// sound being played.
enum class WorkerPriority { Lowest, Normal };

class Worker {
  public:
    // Starts running job's steps, resting restMilliseconds after each one
    // where the steps run on a thread of their own (a slice between frames
    // takes only the time it is given anyway). The job must outlive the
    // worker. A thread that cannot be had: the whole job runs here, now.
    explicit Worker(Job& job, WorkerPriority priority = WorkerPriority::Lowest,
                    int restMilliseconds = 0);
    // Stops the job after the step it is on.
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Steps finished so far, for a waiter that counts them: the results of
    // the first n steps are there to read once stepsDone() >= n.
    std::size_t stepsDone() const;
    // Whether the job has said it is done.
    bool done() const;

    // Returns once at least count steps are done or the job is done.
    void waitForSteps(std::size_t count);
    // Returns once the job is done.
    void finish();
    // Returns once ready() is true or the job is done. ready is asked
    // between steps, on the worker's thread too (a worker that rests asks
    // whether the waiter has what it needs), and may run while a step runs,
    // so it reads only what steps publish atomically. No allocation.
    template <class Ready> void waitUntil(const Ready& ready) {
        waitUntil([](const void* r) { return (*static_cast<const Ready*>(r))(); }, &ready);
    }
    void waitUntil(bool (*ready)(const void*), const void* context);

    struct State;

  private:
    std::unique_ptr<State> state;
};

// For a port without threads, after each frame: steps of the running jobs,
// one job after another in the order they started, until budgetNanoseconds
// have passed (a step begun is finished). Nothing to do elsewhere.
void runWorkSlice(std::int64_t budgetNanoseconds);

} // namespace platform
