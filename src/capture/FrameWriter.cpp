#include "capture/FrameWriter.h"

FrameWriter::FrameWriter(int width, int height, std::vector<FrameSink*> frameSinks, int buffers,
                         bool runThreaded)
    : sinks(std::move(frameSinks)), slots(static_cast<std::size_t>(buffers < 1 ? 1 : buffers)),
      threaded(runThreaded) {
    for (Slot& slot : slots)
        slot.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    if (threaded)
        worker = std::thread(&FrameWriter::run, this);
}

FrameWriter::~FrameWriter() {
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
    changed.wait(lock, [this] { return queued < slots.size(); });
    return slots[nextFree].pixels.data();
}

void FrameWriter::submit(long index) {
    if (!threaded) {
        slots[nextFree].index = index;
        write(slots[nextFree]);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex);
        slots[nextFree].index = index;
        nextFree = (nextFree + 1) % slots.size();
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
        if (queued == 0)
            return;
        Slot& slot = slots[nextQueued];
        // The slot stays counted as queued while it is written, so acquire
        // cannot hand it out underneath.
        lock.unlock();
        write(slot);
        lock.lock();
        nextQueued = (nextQueued + 1) % slots.size();
        --queued;
        changed.notify_all();
    }
}

void FrameWriter::write(const Slot& slot) {
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (refused)
            return;
    }
    for (FrameSink* sink : sinks) {
        if (sink->take(slot.pixels.data(), slot.index))
            continue;
        std::string why = sink->failure();
        std::lock_guard<std::mutex> lock(mutex);
        refused = true;
        failed = std::move(why);
        return;
    }
}
