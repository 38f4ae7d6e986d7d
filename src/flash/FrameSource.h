// Where flashcheck's frames come from: a video file decoded by ffmpeg
// (ffprobe and ffmpeg on the PATH) through a pipe of raw RGB frames, or a
// folder of PNG frames taken in their names' order. Linux only (fork and
// exec). A failure leaves a one-line reason in error() and no more frames.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class FrameSource {
  public:
    virtual ~FrameSource() = default;
    // The next frame, width x height x 3 bytes, rows top first; false at the
    // end, or on a failure (error() then says which).
    virtual bool next(std::vector<std::uint8_t>& rgb) = 0;
    int width() const { return frameWidth; }
    int height() const { return frameHeight; }
    int fps() const { return framesPerSecond; }
    const std::string& error() const { return failure; }

  protected:
    int frameWidth = 0, frameHeight = 0, framesPerSecond = 0;
    std::string failure;
};

// Opens path: a folder is read as PNG frames at folderFps; anything else as
// a video at its own rate (rounded to whole frames a second, as IRIS does).
// Null with a one-line reason in error on failure.
std::unique_ptr<FrameSource> openFrameSource(const std::string& path, int folderFps,
                                             std::string& error);

// The same frames, the next one read (decoded, piped) on a thread of its
// own while the caller works on the last. The caller reads to the end.
std::unique_ptr<FrameSource> readAhead(std::unique_ptr<FrameSource> source);
