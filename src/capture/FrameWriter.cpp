/*
 * Passes frames through a ring of preallocated buffers between the render thread and one writing
 * thread. acquire waits for a free buffer at nextFree, and submit stamps its index and advances
 * nextFree and queued. run takes buffers at nextQueued in the same order, writes each with the
 * mutex released, then frees it. acquire and submit must alternate, one frame at a time.
 * Unthreaded, submit writes the buffer at once and nextFree never moves. The first sink refusal is
 * stored, and every later frame is dropped.
 */
#include "capture/FrameWriter.h"

FrameWriter::FrameWriter(int width, int height, std::vector<FrameSink*> frameSinks, int bufferCount,
                         bool runThreaded)
    : sinks(std::move(frameSinks)),
      buffers(static_cast<std::size_t>(bufferCount < 1 ? 1 : bufferCount)), threaded(runThreaded) {
    for (Frame& frame : buffers)
        frame.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (threaded)
        worker = std::thread(&FrameWriter::run, this);
}

FrameWriter::~FrameWriter() {
    // finish drains the queue before stopping is set, so every queued frame is written before run
    // sees stopping with nothing queued and returns.
    finish();
    if (threaded) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        changed.notify_all();
        worker.join();
    }
}

unsigned char* FrameWriter::acquire() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return queued < buffers.size(); });
    return buffers[nextFree].pixels.data();
}

void FrameWriter::submit(long index) {
    if (!threaded) {
        buffers[nextFree].index = index;
        write(buffers[nextFree]);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        buffers[nextFree].index = index;
        nextFree = (nextFree + 1) % buffers.size();
        ++queued;
    }
    changed.notify_all();
}

bool FrameWriter::finish() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [this] { return queued == 0; });
    return !refused;
}

bool FrameWriter::failedYet() {
    std::lock_guard<std::mutex> lock(mutex);
    return refused;
}

void FrameWriter::run() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
        changed.wait(lock, [this] { return queued > 0 || stopping; });
        // Woken with nothing queued means stopping was set.
        if (queued == 0)
            return;
        Frame& frame = buffers[nextQueued];
        // The frame stays counted as queued while it is written, so acquire
        // cannot hand it out underneath.
        lock.unlock();
        write(frame);
        lock.lock();
        nextQueued = (nextQueued + 1) % buffers.size();
        --queued;
        changed.notify_all();
    }
}

void FrameWriter::write(const Frame& frame) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (refused)
            return;
    }
    // Sinks take the frame in order; a refusal stops it there, so later sinks never see that
    // frame. The reason is read from the sink before the mutex is taken.
    for (FrameSink* sink : sinks) {
        if (sink->take(frame.pixels.data(), frame.index))
            continue;
        std::string why = sink->failure();
        std::lock_guard<std::mutex> lock(mutex);
        refused = true;
        failed = std::move(why);
        return;
    }
}
