// Where a capture's frames go: numbered PNG files, or the video encoder's
// pipe. The frame writer hands each frame to its sinks in order, from one
// thread.
#pragma once

#include <string>

class FrameSink {
  public:
    virtual ~FrameSink() = default;
    // Takes frame number index: width x height RGB bytes, tightly packed,
    // in the row order the sink was made for (bottom row first, as
    // glReadPixels gives a picture stored bottom up, or top row first).
    // False when it could not; failure() then says why, as the end of a
    // sentence.
    virtual bool take(const unsigned char* pixels, long index) = 0;
    virtual std::string failure() const = 0;
};
