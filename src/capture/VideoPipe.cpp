#include "capture/VideoPipe.h"

#include "capture/YuvFrame.h"

#include <cstdio>

namespace {

// A path as ffmpeg should take it literally: "file:" keeps a leading '-' or
// a colon from being read as an option or a protocol.
std::string forFfmpeg(const std::string& path) {
    return "file:" + path;
}

// Seconds as ffmpeg reads them, to the microsecond it keeps.
std::string secondsText(double seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", seconds);
    return text;
}

// Frames of more pixels than this take x264's fastest preset.
constexpr long largestSuperfastFrame = 1280L * 720L;

} // namespace

VideoSettings videoSettingsFor(int width, int height) {
    VideoSettings settings;
    if (static_cast<long>(width) * height > largestSuperfastFrame)
        settings.preset = "ultrafast";
    return settings;
}

VideoSettings losslessSettings() {
    VideoSettings settings;
    settings.preset = "ultrafast";
    settings.crf = 0;
    settings.lossless = true;
    return settings;
}

FfmpegCommand::FfmpegCommand(const std::string& audioPath, const std::string& videoPath, int width,
                             int height, const std::string& rate, const VideoSettings& settings,
                             bool rgbBottomUp, double startSeconds) {
    const bool sound = !audioPath.empty();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Options beside their values. -nostdin: the standard input is the
    // frames, never keys. -shortest: a capture ended early keeps only the
    // sound of its frames. A segment is MP4 also when lossless, whose
    // timestamps are exact at any rate (Matroska's are whole milliseconds). The YUV frames come top
    // row first, as x264 takes them, and are said to be BT.601 (as converted) for players that
    // would take a large picture for BT.709. RGB ones that come bottom row first are turned over by
    // vflip, which only turns ffmpeg's view of the rows around, with no copy.
    // clang-format off
    words = {"ffmpeg", "-y", "-hide_banner", "-nostdin", "-f", "rawvideo"};
    if (settings.lossless)
        words.insert(words.end(), {"-pix_fmt", "rgb24"});
    else
        words.insert(words.end(), {"-pix_fmt", "yuv420p", "-color_range", "tv",
                                   "-colorspace", "smpte170m"});
    words.insert(words.end(), {
        "-s", size, "-framerate", rate,
        "-i", "pipe:0"});
    if (sound)
        words.insert(words.end(), {"-i", forFfmpeg(audioPath), "-map", "0:v", "-map", "1:a"});
    else
        words.insert(words.end(), {"-map", "0:v", "-an", "-output_ts_offset", secondsText(startSeconds)});
    if (settings.lossless && rgbBottomUp)
        words.insert(words.end(), {"-vf", "vflip"});
    if (settings.lossless)
        words.insert(words.end(), {
            "-c:v", "libx264rgb", "-preset", settings.preset, "-crf", std::to_string(settings.crf),
            "-pix_fmt", "rgb24"});
    else
        words.insert(words.end(), {
            "-c:v", "libx264", "-preset", settings.preset, "-crf", std::to_string(settings.crf),
            "-pix_fmt", "yuv420p", "-color_range", "tv", "-colorspace", "smpte170m"});
    if (sound && settings.lossless)
        words.insert(words.end(), {"-c:a", "flac", "-shortest"});
    else if (sound)
        words.insert(words.end(), {"-c:a", "aac", "-b:a", "192k", "-shortest"});
    if (!settings.lossless || !sound)
        words.insert(words.end(), {"-movflags", "+faststart"});
    words.push_back(forFfmpeg(videoPath));
    // clang-format on
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
}

VideoPipe::VideoPipe(const std::string& audioPath, const std::string& videoPath,
                     const std::string& logPath, int frameWidth, int frameHeight,
                     const std::string& rate, const VideoSettings& settings, bool rowsBottomUp,
                     double startSeconds)
    : command(audioPath, videoPath, frameWidth, frameHeight, rate, settings, rowsBottomUp,
              startSeconds),
      log(logPath), width(frameWidth), height(frameHeight), lossless(settings.lossless),
      bottomUp(rowsBottomUp),
      frameBytes(lossless ? static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3
                          : yuv420Bytes(width, height)),
      yuv(lossless ? 0 : frameBytes), process(command.pointers(), logPath.c_str()) {}

bool VideoPipe::take(const unsigned char* pixels, long) {
    if (lossless)
        return process.write(pixels, frameBytes);
    rgbToYuv420(pixels, width, height, bottomUp, yuv.data());
    return process.write(yuv.data(), frameBytes);
}

std::string VideoPipe::failure() const {
    return "ffmpeg stopped taking frames; see " + log;
}

int VideoPipe::finish() {
    return process.closeAndWait();
}
