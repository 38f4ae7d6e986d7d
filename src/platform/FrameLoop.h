// Who drives the passes. A native program loops until the run ends; a
// browser page may not block, so there the browser's frame callback makes
// each pass and the run's end comes from it.
#pragma once

namespace platform {

class FrameClient {
  public:
    virtual ~FrameClient() = default;
    // One pass; false once the run has ended.
    virtual bool pass() = 0;
    // After the last pass: the run's teardown.
    virtual void ended() = 0;
};

// Runs client's passes and then its end. Native: returns true after ended.
// Browser: returns false at once; the passes follow from the frame
// callback, and the client must outlive them.
bool runFrames(FrameClient& client);

} // namespace platform
