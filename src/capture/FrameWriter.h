// Hands capture frames to their sinks (PNG files, the video pipe) on a
// thread of its own, so that encoding or piping a frame overlaps rendering
// the next. Every buffer is made by the constructor: handing a frame over
// allocates nothing and only waits while all the buffers are still queued.
#pragma once

#include "capture/FrameSink.h"

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class FrameWriter {
  public:
    // RGB frames of width x height, in the rows' order the sinks take, to
    // each sink in turn; the sinks outlive the writer. bufferCount: how
    // many frames may be in flight (at least 1). threaded false: submit
    // hands the frame over before it returns.
    FrameWriter(int width, int height, std::vector<FrameSink*> sinks, int bufferCount = 3,
                bool threaded = true);
    // Hands over what is still queued.
    ~FrameWriter();
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // Room for the next frame's pixels; valid until submit.
    unsigned char* acquire();
    // Queues the frame in the buffer from acquire under the number index.
    void submit(long index);
    // Waits until every queued frame is handed over. False when a sink
    // refused one; failure() then says why. After a refusal, later frames
    // go nowhere.
    bool finish();
    const std::string& failure() const { return failed; }
    // Whether a sink has refused a frame so far; does not wait.
    bool failedYet();

  private:
    struct Frame {
        std::vector<unsigned char> pixels;
        long index = 0;
    };
    void run();
    void write(const Frame& frame);

    std::vector<FrameSink*> sinks;
    std::vector<Frame> buffers; // used in turn
    bool threaded;
    std::size_t nextFree = 0;   // the buffer acquire hands out next
    std::size_t nextQueued = 0; // the buffer the writer takes next
    std::size_t queued = 0;
    bool stopping = false;
    bool refused = false; // written by the writing thread, read under the mutex
    std::string failed;
    std::mutex mutex;
    std::condition_variable changed;
    std::thread worker;
};
