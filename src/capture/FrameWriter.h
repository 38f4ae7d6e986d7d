// Writes capture frames as PNG files, "frame%06d.png" in one folder, on a
// thread of its own so that encoding a frame overlaps rendering the next.
// Every buffer is made by the constructor: handing a frame over allocates
// nothing and only waits while all the buffers are still queued.
#pragma once

#include "capture/PngEncoder.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameWriter {
  public:
    // RGB frames of width x height, bottom row first (as glReadPixels gives
    // them). buffers: how many frames may be in flight (at least 1). threaded
    // false: submit encodes and writes before it returns.
    FrameWriter(const std::string& folder, int width, int height, int buffers = 3,
                bool threaded = true);
    // Writes what is still queued.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Room for the next frame's pixels; valid until submit.
    unsigned char* acquire();
    // Queues the frame in the buffer from acquire under the number index.
    void submit(long index);
    // Waits until every queued frame is written. False when any could not
    // be; failedPath() then names the first.
    bool finish();
    const std::string& failedPath() const { return failure; }
    // Whether a frame has failed to be written so far; does not wait.
    bool failedYet();

  private:
    struct Slot {
        std::vector<unsigned char> pixels;
        long index = 0;
    };
    void run();
    bool write(const Slot& slot);

    std::string folder;
    std::vector<char> path;
    assets::PngEncoder encoder;
    std::vector<Slot> slots;
    bool threaded;
    std::size_t nextFree = 0;   // the slot acquire hands out next
    std::size_t nextQueued = 0; // the slot the writer takes next
    std::size_t queued = 0;
    bool stopping = false;
    bool failed = false;
    std::string failure;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};
