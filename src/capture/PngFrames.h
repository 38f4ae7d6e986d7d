// The frames as PNG files, "frame%06d.png" in one folder, numbered by frame.
// The same pixels give the same bytes, so a partial capture's files equal
// a whole capture's.
#pragma once

#include "capture/FrameSink.h"
#include "capture/PngEncoder.h"

#include <vector>

class PngFrames : public FrameSink {
  public:
    // bottomUp: the frames come bottom row first.
    PngFrames(const std::string& folder, int width, int height, bool bottomUp = true);

    bool take(const unsigned char* pixels, long index) override;
    // "cannot write PATH", naming the first file that failed.
    std::string failure() const override;

  private:
    std::string folder;
    std::vector<char> path;
    std::string failedPath;
    bool bottomUp;
    PngEncoder encoder;
};
