#include "capture/Capture.h"

#include "app/FrameStats.h"
#include "app/MainLoop.h"
#include "audio/Music.h"
#include "capture/CaptureProgress.h"
#include "capture/FrameWriter.h"
#include "capture/WavWriter.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SilentAudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* const program = "palovire: ";
constexpr int sampleRate = 44100;
constexpr int channels = 2;

platform::SilentAudioDevice silentDevice;

std::string inFolder(const Options& options, const char* name) {
    return std::string(options.captureDir) + "/" + name;
}

double seconds(platform::Counter& counter) {
    return static_cast<double>(counter.now()) / static_cast<double>(counter.frequency());
}

// The soundtrack from frame range.first / fps to range.end / fps, silence
// where the track is missing or over.
bool writeAudio(const Options& options, FrameRange range) {
    const auto first = std::llround(static_cast<double>(range.first) * sampleRate / options.fps);
    const auto end = std::llround(static_cast<double>(range.end) * sampleRate / options.fps);
    std::vector<std::int16_t> samples(static_cast<std::size_t>(end - first) * channels, 0);
    Music::Pcm pcm = Music::pcm();
    const auto available = static_cast<long long>(pcm.frameCount);
    for (long long frame = std::max(first, 0LL); frame < std::min(end, available); ++frame)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(frame - first) * channels + c] =
                pcm.frames[static_cast<std::size_t>(frame) * channels + c];
    std::string path = inFolder(options, "audio.wav");
    if (assets::writeWav(path.c_str(), samples.data(), static_cast<std::size_t>(end - first),
                         channels, sampleRate))
        return true;
    std::fprintf(stderr, "%scannot write %s\n", program, path.c_str());
    return false;
}

// A path as ffmpeg should take it literally: "file:" keeps a leading '-' or a
// colon from being read as an option or a protocol.
std::string forFfmpeg(const std::string& path) {
    return "file:" + path;
}

// demo.mp4 from the frames and audio.wav, when ffmpeg is there to make it.
bool writeVideo(const Options& options, FrameRange range, long count) {
    if (!platform::findOnPath("ffmpeg")) {
        std::fprintf(stderr, "capture: ffmpeg is not on the PATH, so no demo.mp4\n");
        return true;
    }
    std::string fps = std::to_string(options.fps);
    std::string start = std::to_string(range.first);
    // Only this capture's frames, even if an earlier, longer one left more:
    // the frames' input ends after count frames' time.
    char length[32];
    std::snprintf(length, sizeof length, "%.6f", static_cast<double>(count) / options.fps);
    // The frame pattern is ffmpeg's own: a '%' of the folder's name is doubled.
    std::string folder;
    for (const char* c = options.captureDir; *c; ++c)
        folder += *c == '%' ? std::string("%%") : std::string(1, *c);
    std::string frames = forFfmpeg(folder + "/frame%06d.png");
    std::string audio = forFfmpeg(inFolder(options, "audio.wav"));
    std::string video = inFolder(options, "demo.mp4");
    std::string output = forFfmpeg(video);
    std::string log = inFolder(options, "ffmpeg.log");
    // Options beside their values.
    // clang-format off
    const char* argv[] = {
        "ffmpeg", "-y", "-hide_banner", "-nostdin",
        "-framerate", fps.c_str(), "-start_number", start.c_str(), "-t", length,
        "-i", frames.c_str(),
        "-i", audio.c_str(),
        "-c:v", "libx264", "-preset", "medium", "-crf", "18", "-pix_fmt", "yuv420p",
        "-c:a", "aac", "-b:a", "192k",
        "-movflags", "+faststart", output.c_str(), nullptr};
    // clang-format on
    std::fprintf(stderr, "capture: encoding %s\n", video.c_str());
    int code = platform::runProcess(argv, log.c_str());
    if (code == 0)
        return true;
    std::fprintf(stderr, "%sffmpeg could not make %s (exit %d); see %s\n", program, video.c_str(),
                 code, log.c_str());
    return false;
}

} // namespace

bool prepareCapture(const Options& options) {
    std::error_code error;
    std::filesystem::create_directories(options.captureDir, error);
    if (error || !std::filesystem::is_directory(options.captureDir)) {
        std::fprintf(stderr, "%scannot make the capture folder %s: %s\n", program,
                     options.captureDir, error ? error.message().c_str() : "not a folder");
        return false;
    }
    std::string probe = inFolder(options, ".palovire-write-test");
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file || std::fclose(file) != 0) {
        std::fprintf(stderr, "%scannot write in the capture folder %s\n", program,
                     options.captureDir);
        return false;
    }
    std::remove(probe.c_str());
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    Music::setAudioDevice(&silentDevice);
    return true;
}

int runCapture(MainLoop& loop, const Options& options, int width, int height,
               platform::Counter& counter, FrameStats* stats, double startedAt) {
    const FrameRange range = captureFrames(options);
    if (!writeAudio(options, range))
        return 1;

    FrameWriter writer(options.captureDir, width, height);
    CaptureProgress progress(counter, range.first, range.end);
    const double fps = options.fps;
    const float step = static_cast<float>(1.0 / fps);
    long frame = 0;
    bool interrupted = false;
    for (; frame < range.end; ++frame) {
        const bool written = frame >= range.first;
        unsigned char* pixels = written ? writer.acquire() : nullptr;
        const double passStart = seconds(counter);
        if (!loop.window.pumpAndSwap()) {
            interrupted = true;
            break;
        }
        // Frame 0 is the first pass, also when it is not written, so every
        // range sees the same passes before its first frame.
        const double at = static_cast<double>(frame) / fps;
        const float time = static_cast<float>(at);
        const float delta = frame == 0 ? 0.0f : step;
        Music::spectrumAt(at, loop.spectrum);
        if (!loop.advance(time))
            break;
        loop.draw(time, delta);
        if (written) {
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_BACK);
            glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
            if (stats) {
                const double now = seconds(counter);
                if (frame == range.first)
                    stats->setFirstFrameSeconds(now - startedAt);
                stats->record(loop.cursor.slot, now - passStart);
            }
            writer.submit(frame);
        }
        progress.update(frame);
        if (writer.failedYet())
            break; // a full disk fails every later frame too
    }
    progress.finish(frame);
    if (!writer.finish()) {
        std::fprintf(stderr, "%scannot write %s\n", program, writer.failedPath().c_str());
        return 1;
    }
    const long count = std::max(0L, frame - range.first);
    const double spent = progress.elapsed();
    std::fprintf(stderr, "capture: %ld frames in %.1f s (%.1f fps) in %s\n", count, spent,
                 spent > 0 ? count / spent : 0.0, options.captureDir);
    if (interrupted) {
        std::fprintf(stderr, "%sthe capture was interrupted\n", program);
        return 1;
    }
    return writeVideo(options, range, count) ? 0 : 1;
}
