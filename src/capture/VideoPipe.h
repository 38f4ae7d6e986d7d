// The capture's video: frames go into one ffmpeg process while the timeline
// renders, and ffmpeg makes an MP4 of them with the soundtrack (H.264
// yuv420p, AAC, the index at the front so it plays while it loads), or,
// lossless, a Matroska file of H.264 in RGB at CRF 0 and FLAC, which decodes
// to the frames' exact pixels. The MP4's frames go as YUV 4:2:0 that we
// convert ourselves (YuvFrame.h), the lossless one's as raw RGB.
#pragma once

#include "capture/FrameSink.h"
#include "platform/Process.h"

#include <string>
#include <vector>

// The encoder's settings, chosen with bench/capture_presets.sh: at 800 x 600
// superfast takes a third of the CPU time of x264's medium preset at a
// higher PSNR against the PNG frames (46.0 dB against 45.3 over the whole
// demo), in 25 MB; ultrafast saves another quarter of the time but makes
// 41 MB. Larger frames take ultrafast (videoSettingsFor): at 1920 x 1080
// superfast alone costs about as much as drawing, ultrafast 0.4 of that at
// the same PSNR, in 1.6 times the bytes (docs/performance.md).
//
// Lossless: x264's RGB encoder at CRF 0, ultrafast, measured against FFV1
// over the 10 fps capture (bench/capture_presets.sh has both): a quarter of
// FFV1's CPU time (0.65 of the default's) and 0.6 of its size (75 MB
// against 125; the default makes 10); both decode to the exact frames.
struct VideoSettings {
    const char* preset = "superfast";
    int crf = 18;
    bool lossless = false;
};

// The settings of the video of width x height frames.
VideoSettings videoSettingsFor(int width, int height);
// The settings of the lossless video.
VideoSettings losslessSettings();

// ffmpeg's command line for a video of frames width x height at rate ("60",
// "30000/1001": frames a second, as ffmpeg takes it), and the
// sound of audioPath, into videoPath. With no audioPath, a segment of a
// capture cut into parts: the video alone, its first frame at startSeconds,
// for --join to join. Frames: YUV 4:2:0 frames top row first, or,
// lossless, RGB frames (bottom row first when rgbBottomUp). Null-terminated in
// pointers(); the strings are kept by the command.
class FfmpegCommand {
  public:
    FfmpegCommand(const std::string& audioPath, const std::string& videoPath, int width, int height,
                  const std::string& rate, const VideoSettings& settings = {},
                  bool rgbBottomUp = true, double startSeconds = 0);
    const char* const* pointers() const { return argv.data(); }

  private:
    std::vector<std::string> words;
    std::vector<const char*> argv;
};

class VideoPipe : public FrameSink {
  public:
    // Starts ffmpeg writing videoPath (replaced) from the frames to come and
    // audioPath, its messages into logPath. bottomUp: the frames come bottom
    // row first. No audioPath: a segment starting at startSeconds
    // (FfmpegCommand). started() false when ffmpeg could not be started.
    VideoPipe(const std::string& audioPath, const std::string& videoPath,
              const std::string& logPath, int width, int height, const std::string& rate,
              const VideoSettings& settings = {}, bool bottomUp = true, double startSeconds = 0);

    bool started() const { return process.started(); }
    // Sends the frame to ffmpeg (converted to YUV first unless lossless),
    // waiting while it is behind. False once ffmpeg has stopped reading (it
    // failed): no signal, no more frames.
    bool take(const unsigned char* pixels, long index) override;
    // "ffmpeg stopped taking frames; see LOG".
    std::string failure() const override;
    // Ends the input and waits for ffmpeg to finish the file: 0 when the
    // video is complete with every frame taken, else ffmpeg's exit code (-1
    // when it did not exit normally).
    int finish();

  private:
    FfmpegCommand command;
    std::string log;
    int width;
    int height;
    bool lossless;
    bool bottomUp;
    std::size_t frameBytes;
    std::vector<unsigned char> yuv; // the frame as sent, made once
    platform::PipedProcess process;
};
