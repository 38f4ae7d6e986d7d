#include "capture/Capture.h"

#include "audio/Music.h"
#include "capture/CaptureProgress.h"
#include "capture/FrameWriter.h"
#include "capture/PngFrames.h"
#include "capture/VideoPipe.h"
#include "capture/WavWriter.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "platform/MessageBox.h"
#include "platform/Process.h"
#include "platform/SilentAudioDevice.h"
#include "platform/Terminal.h"
#include "run/FrameStats.h"
#include "run/Passes.h"
#include "run/Timer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* const program = "palovire: ";
const char* const audioName = "audio.wav";
// The video's names, MP4 or (lossless) Matroska.
struct VideoNames {
    const char* complete;
    // While ffmpeg writes it: a complete video from an earlier capture
    // stays until this one is complete too.
    const char* partial;
    // What an interrupted capture's video is kept as: playable, but not the demo.
    const char* interrupted;
};
const VideoNames mp4Names = {"demo.mp4", "demo.partial.mp4", "demo.interrupted.mp4"};
const VideoNames matroskaNames = {"demo.mkv", "demo.partial.mkv", "demo.interrupted.mkv"};

const VideoNames& videoNames(const CaptureChoices& choices) {
    return choices.lossless ? matroskaNames : mp4Names;
}
const char* const logName = "ffmpeg.log";
constexpr int sampleRate = 44100;
constexpr int channels = 2;

std::string inFolder(const CaptureChoices& choices, const char* name) {
    return std::string(choices.folder) + "/" + name;
}

// The sound's frame at a video frame's time, as a real number: exact in
// doubles up to the rounding of one division.
double sampleAt(FixedRate rate, long frame) {
    return static_cast<double>(frame) * sampleRate * rate.per / rate.rate;
}

// The soundtrack from frame range.first's time to range.end's, silence where
// the track is missing or over.
bool writeAudio(const CaptureChoices& choices, FrameRange range, Music& music) {
    const auto first = std::llround(sampleAt(choices.fps, range.first));
    const auto end = std::llround(sampleAt(choices.fps, range.end));
    std::vector<std::int16_t> samples(static_cast<std::size_t>(end - first) * channels, 0);
    const Music::Pcm pcm = music.pcm();
    const auto available = static_cast<long long>(pcm.frameCount);
    for (long long frame = std::max(first, 0LL); frame < std::min(end, available); ++frame)
        for (int c = 0; c < channels; ++c)
            samples[static_cast<std::size_t>(frame - first) * channels + c] =
                pcm.frames[static_cast<std::size_t>(frame) * channels + c];
    std::string path = inFolder(choices, audioName);
    if (writeWav(path.c_str(), samples.data(), static_cast<std::size_t>(end - first), channels,
                 sampleRate))
        return true;
    std::fprintf(stderr, "%scannot write %s\n", program, path.c_str());
    return false;
}

// What the capture writes: the video when ffmpeg is there, the PNG frames
// when asked for or when there is no video.
struct Outputs {
    std::unique_ptr<VideoPipe> video;
    std::unique_ptr<PngFrames> frames;

    std::vector<FrameSink*> sinks() const {
        std::vector<FrameSink*> all;
        if (video)
            all.push_back(video.get());
        if (frames)
            all.push_back(frames.get());
        return all;
    }
};

// False, with the reason on standard error, when ffmpeg is there but could
// not be started.
bool openOutputs(const CaptureChoices& choices, int width, int height, bool bottomUp,
                 Outputs& outputs) {
    if (platform::findOnPath("ffmpeg")) {
        outputs.video = std::make_unique<VideoPipe>(
            inFolder(choices, audioName), inFolder(choices, videoNames(choices).partial),
            inFolder(choices, logName), width, height, rateText(choices.fps),
            choices.lossless ? losslessSettings() : videoSettingsFor(width, height), bottomUp);
        if (!outputs.video->started()) {
            std::fprintf(stderr, "%scannot start ffmpeg\n", program);
            return false;
        }
    } else {
        std::fprintf(stderr,
                     "capture: ffmpeg is not on the PATH, and a video needs it: "
                     "writing PNG frames and %s instead\n",
                     audioName);
    }
    if (!outputs.video || choices.keepFrames)
        outputs.frames = std::make_unique<PngFrames>(choices.folder, width, height, bottomUp);
    return true;
}

// How the passes ended.
struct Rendered {
    long next = 0; // the first pass that did not end
    bool interrupted = false;
};

// The passes before the range, run as a seek runs them: every scene's state
// (the logo's beat, the twisting torus) moves on as in a drawn pass, and
// nothing is drawn. False when the demo ends before the range.
bool runUp(Passes& passes, SpectrumAt spectrumAt, FixedRate clock, long first) {
    for (long frame = 0; frame < first; ++frame)
        if (!passes.pass(clock.timeOf(frame), clock.deltaOf(frame), spectrumAt,
                         Passes::Drawing::Off))
            return false;
    return true;
}

// The range's passes, each frame read back and handed to the writer, after
// a run-up through the passes before it. Stops early on a quit request
// (Ctrl-C, SIGTERM) or when the writer has failed.
Rendered renderFrames(Passes& passes, SpectrumAt spectrumAt, const CaptureChoices& choices,
                      FrameRange range, FrameWriter& writer, CaptureProgress& progress,
                      platform::Counter& counter, FrameStats* stats, double startedAt) {
    const FixedRate clock = choices.fps;
    Rendered rendered;
    long& frame = rendered.next;
    // Frame 0 is the first pass, also when it is not written, so every
    // range sees the same passes before its first frame.
    if (!runUp(passes, spectrumAt, clock, range.first))
        return rendered;
    frame = range.first;
    progress.ranUp();
    for (; frame < range.end; ++frame) {
        unsigned char* pixels = writer.acquire();
        const double passStart = counterSeconds(counter);
        if (!passes.window.pumpAndSwap()) {
            rendered.interrupted = true;
            break;
        }
        if (!passes.pass(clock.timeOf(frame), clock.deltaOf(frame), spectrumAt,
                         Passes::Drawing::On))
            break;
        // As stored: the sinks take either order, so the rows need not be
        // turned over here.
        passes.window.readPictureAsStored(pixels);
        if (stats) {
            const double now = counterSeconds(counter);
            if (frame == range.first)
                stats->firstPictureAt(now, startedAt);
            stats->record(passes.cursor.slot, now - passStart);
        }
        writer.submit(frame);
        progress.update(frame + 1);
        if (writer.failedYet())
            break; // a full disk or a failed ffmpeg fails every later frame too
    }
    return rendered;
}

// ffmpeg's end: true when it finished its file. Its log stays only when
// something went wrong, to say what; so does no half-made file.
bool closeVideo(const CaptureChoices& choices, VideoPipe& video) {
    const std::string partial = inFolder(choices, videoNames(choices).partial);
    const std::string log = inFolder(choices, logName);
    const int code = video.finish();
    if (code == 0) {
        std::remove(log.c_str());
        return true;
    }
    std::remove(partial.c_str());
    std::fprintf(stderr, "%sffmpeg could not make %s (exit %d); see %s\n", program,
                 inFolder(choices, videoNames(choices).complete).c_str(), code, log.c_str());
    return false;
}

// Gives the finished video its name: demo.mp4 when every frame is in it,
// else the name that says it is not the whole capture. Empty when the
// rename failed (said on standard error).
std::string nameVideo(const CaptureChoices& choices, bool complete) {
    const VideoNames& names = videoNames(choices);
    const std::string partial = inFolder(choices, names.partial);
    const std::string path = inFolder(choices, complete ? names.complete : names.interrupted);
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (!error)
        return path;
    std::fprintf(stderr, "%scannot rename %s to %s: %s\n", program, partial.c_str(), path.c_str(),
                 error.message().c_str());
    return std::string();
}

} // namespace

CaptureChoices captureChoices(const Options& options) {
    return {options.captureDir, options.fps, captureFrames(options), options.lossless,
            options.frames};
}

Capture::Capture(const CaptureChoices& captureChoices) : choices(captureChoices) {}

bool Capture::prepare() {
    std::error_code error;
    std::filesystem::create_directories(choices.folder, error);
    if (error || !std::filesystem::is_directory(choices.folder)) {
        std::fprintf(stderr, "%scannot make the capture folder %s: %s\n", program, choices.folder,
                     error ? error.message().c_str() : "not a folder");
        return false;
    }
    std::string probe = inFolder(choices, ".palovire-write-test");
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file || std::fclose(file) != 0) {
        std::fprintf(stderr, "%scannot write in the capture folder %s\n", program, choices.folder);
        return false;
    }
    std::remove(probe.c_str());
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    return true;
}

int Capture::run(Passes& passes, Music& music, int width, int height, platform::Counter& counter,
                 FrameStats* stats, double startedAt) {
    const FrameRange range = choices.range;
    if (!writeAudio(choices, range, music))
        return 1;
    Outputs outputs;
    const bool bottomUp = !passes.window.pictureStoredTopDown();
    if (!openOutputs(choices, width, height, bottomUp, outputs))
        return 1;

    FrameWriter writer(width, height, outputs.sinks(), 3);
    CaptureProgress progress(counter, range.first, range.end, stderr, platform::isTerminal(stderr));
    const Rendered rendered = renderFrames(passes, SpectrumAt(music), choices, range, writer,
                                           progress, counter, stats, startedAt);
    progress.finish(rendered.next);
    // Everything rendered reaches its files, and ffmpeg ends its file
    // properly, also after an interruption: what was made stays playable.
    const bool written = writer.finish();
    const bool videoMade = !outputs.video || closeVideo(choices, *outputs.video);
    std::string video;
    if (outputs.video && videoMade) {
        video = nameVideo(choices, written && !rendered.interrupted);
        if (video.empty())
            return 1;
    }
    if (!written)
        std::fprintf(stderr, "%s%s\n", program, writer.failure().c_str());
    if (!written || !videoMade)
        return 1;

    std::fprintf(stderr, "capture: %ld frames in %.1f s (%.1f fps", progress.written(),
                 progress.writingSeconds(), progress.rate());
    if (range.first > 0)
        std::fprintf(stderr, ", after %.1f s running up to frame %ld", progress.runUpSeconds(),
                     range.first);
    std::fprintf(stderr, ") in %s\n", choices.folder);
    if (outputs.video && !choices.keepFrames)
        std::remove(inFolder(choices, audioName).c_str()); // in the video now
    if (outputs.video)
        std::fprintf(stderr, "capture: the video is %s\n", video.c_str());
    if (rendered.interrupted) {
        if (outputs.video)
            std::fprintf(stderr, "%sthe capture was interrupted; what was rendered is in %s\n",
                         program, video.c_str());
        else
            std::fprintf(stderr, "%sthe capture was interrupted; what was rendered is kept\n",
                         program);
        return 1;
    }
    return 0;
}
