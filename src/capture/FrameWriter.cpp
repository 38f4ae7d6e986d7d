#include "capture/FrameWriter.h"

#include <cstdio>

namespace {

// Encoding is the slowest step of a capture. zlib's fastest level with
// per-row filters makes files a few percent larger than its default level in
// half the time (bench_capture); filtering earns its time back in size.
constexpr int compression = 1;

} // namespace

FrameWriter::FrameWriter(const std::string& frameFolder, int width, int height, int buffers,
                         bool runThreaded)
    : folder(frameFolder), path(frameFolder.size() + 32), encoder(width, height, 3, compression),
      slots(static_cast<std::size_t>(buffers < 1 ? 1 : buffers)), threaded(runThreaded) {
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
        if (!write(slots[nextFree]) && !failed) {
            failed = true;
            failure = path.data();
        }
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
    return !failed;
}

bool FrameWriter::failedYet() {
    std::lock_guard<std::mutex> lock(mutex);
    return failed;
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
        bool written = write(slot);
        lock.lock();
        if (!written && !failed) {
            failed = true;
            failure = path.data();
        }
        nextQueued = (nextQueued + 1) % slots.size();
        --queued;
        changed.notify_all();
    }
}

bool FrameWriter::write(const Slot& slot) {
    std::snprintf(path.data(), path.size(), "%s/frame%06ld.png", folder.c_str(), slot.index);
    return encoder.encode(slot.pixels.data(), true) && encoder.writeFile(path.data());
}
