#include "capture/VideoPipe.h"

namespace {

// A path as ffmpeg should take it literally: "file:" keeps a leading '-' or
// a colon from being read as an option or a protocol.
std::string forFfmpeg(const std::string& path) {
    return "file:" + path;
}

} // namespace

VideoSettings losslessSettings() {
    VideoSettings settings;
    settings.preset = "ultrafast";
    settings.crf = 0;
    settings.lossless = true;
    return settings;
}

FfmpegCommand::FfmpegCommand(const std::string& audioPath, const std::string& videoPath, int width,
                             int height, int fps, const VideoSettings& settings) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    // Options beside their values. -nostdin: the standard input is the
    // frames, never keys. vflip only turns ffmpeg's view of the rows around
    // (no copy): the frames arrive bottom row first. -shortest: a capture
    // ended early keeps only the sound of its frames.
    // clang-format off
    words = {
        "ffmpeg", "-y", "-hide_banner", "-nostdin",
        "-f", "rawvideo", "-pix_fmt", "rgb24", "-s", size, "-framerate", std::to_string(fps),
        "-i", "pipe:0",
        "-i", forFfmpeg(audioPath),
        "-map", "0:v", "-map", "1:a", "-vf", "vflip"};
    if (settings.lossless)
        words.insert(words.end(), {
            "-c:v", "libx264rgb", "-preset", settings.preset, "-crf", std::to_string(settings.crf),
            "-pix_fmt", "rgb24",
            "-c:a", "flac",
            "-shortest", forFfmpeg(videoPath)});
    else
        words.insert(words.end(), {
            "-c:v", "libx264", "-preset", settings.preset, "-crf", std::to_string(settings.crf),
            "-pix_fmt", "yuv420p",
            "-c:a", "aac", "-b:a", "192k",
            "-shortest", "-movflags", "+faststart", forFfmpeg(videoPath)});
    // clang-format on
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    argv.push_back(nullptr);
}

VideoPipe::VideoPipe(const std::string& audioPath, const std::string& videoPath,
                     const std::string& logPath, int width, int height, int fps,
                     const VideoSettings& settings)
    : command(audioPath, videoPath, width, height, fps, settings), log(logPath),
      frameBytes(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3),
      process(command.pointers(), logPath.c_str()) {}

bool VideoPipe::take(const unsigned char* pixels, long) {
    return process.write(pixels, frameBytes);
}

std::string VideoPipe::failure() const {
    return "ffmpeg stopped taking frames; see " + log;
}

int VideoPipe::finish() {
    return process.closeAndWait();
}
