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
#include <fstream>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

const char* const program = "palovire: ";
const char* const audioName = "audio.wav";
// The video's names, MP4 or (lossless) Matroska; a part's segment's.
struct VideoNames {
    std::string complete;
    // While ffmpeg writes it: a complete video from an earlier capture
    // stays until this one is complete too.
    std::string partial;
    // What an interrupted capture's video is kept as: playable, but not the
    // demo. None for a part: an interrupted part leaves nothing that counts.
    std::string interrupted;
};

bool isPart(const CaptureChoices& choices) {
    return choices.part.parts > 0;
}

VideoNames videoNames(const CaptureChoices& choices) {
    if (isPart(choices))
        return {choices.part.segment(choices.folder), choices.part.partialSegment(choices.folder),
                std::string()};
    const std::string folder = std::string(choices.folder) + "/";
    const char* extension = choices.lossless ? ".mkv" : ".mp4";
    return {folder + "demo" + extension, folder + "demo.partial" + extension,
            folder + "demo.interrupted" + extension};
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
            isPart(choices) ? std::string() : inFolder(choices, audioName),
            videoNames(choices).partial, inFolder(choices, logName), width, height,
            rateText(choices.fps),
            choices.lossless ? losslessSettings() : videoSettingsFor(width, height), bottomUp,
            choices.fps.timeOf(choices.range.first));
        if (!outputs.video->started()) {
            std::fprintf(stderr, "%scannot start ffmpeg\n", program);
            return false;
        }
    } else if (isPart(choices)) {
        std::fprintf(stderr, "%s--part needs ffmpeg on the PATH to write its segment\n", program);
        return false;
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
    const std::string partial = videoNames(choices).partial;
    const std::string log = inFolder(choices, logName);
    const int code = video.finish();
    if (code == 0) {
        std::remove(log.c_str());
        return true;
    }
    std::remove(partial.c_str());
    std::fprintf(stderr, "%sffmpeg could not make %s (exit %d); see %s\n", program,
                 videoNames(choices).complete.c_str(), code, log.c_str());
    return false;
}

// Gives the finished video its name: demo.mp4 when every frame is in it,
// else the name that says it is not the whole capture (an unfinished part
// is removed). Empty when there is none or the rename failed (said on
// standard error).
std::string nameVideo(const CaptureChoices& choices, bool complete) {
    const VideoNames names = videoNames(choices);
    const std::string path = complete ? names.complete : names.interrupted;
    if (path.empty()) {
        std::remove(names.partial.c_str());
        return path;
    }
    std::error_code error;
    std::filesystem::rename(names.partial, path, error);
    if (!error)
        return path;
    std::fprintf(stderr, "%scannot rename %s to %s: %s\n", program, names.partial.c_str(),
                 path.c_str(), error.message().c_str());
    return std::string();
}

} // namespace

CaptureChoices captureChoices(const Options& options) {
    CaptureChoices choices{
        options.captureDir,     options.fps,
        captureFrames(options), options.lossless,
        options.frames,         PartName{options.part, options.parts},
        options.join,           partSettings(options, options.frameWidth, options.frameHeight)};
    if (options.parts > 0)
        choices.range = partFrames(choices.range, options.part, options.parts);
    return choices;
}

Capture::Capture(const CaptureChoices& captureChoices) : choices(captureChoices) {}

Capture::Prepared Capture::prepare() {
    std::error_code error;
    if (choices.join && !std::filesystem::is_directory(choices.folder)) {
        std::fprintf(stderr, "%sno folder %s to join the parts of\n", program, choices.folder);
        return Prepared::Refused;
    }
    std::filesystem::create_directories(choices.folder, error);
    if (error || !std::filesystem::is_directory(choices.folder)) {
        std::fprintf(stderr, "%scannot make the capture folder %s: %s\n", program, choices.folder,
                     error ? error.message().c_str() : "not a folder");
        return Prepared::Failed;
    }
    std::string probe = inFolder(choices, ".palovire-write-test");
    std::FILE* file = std::fopen(probe.c_str(), "wb");
    if (!file || std::fclose(file) != 0) {
        std::fprintf(stderr, "%scannot write in the capture folder %s\n", program, choices.folder);
        return Prepared::Failed;
    }
    std::remove(probe.c_str());
    platform::setMessageBoxSink(&platform::standardErrorMessageBoxes());
    if (choices.join)
        return checkParts() ? Prepared::Render : Prepared::Refused;
    if (!isPart(choices))
        return Prepared::Render;
    if (findPart(choices.folder, choices.settings, choices.part).state == PartState::Complete) {
        std::fprintf(stderr, "capture: part %d of %d is complete in %s already; nothing to do\n",
                     choices.part.part, choices.part.parts, choices.folder);
        return Prepared::Done;
    }
    std::remove(choices.part.record(choices.folder).c_str()); // it counts only once made again
    return Prepared::Render;
}

// Every part of the folder's split, complete and made with this capture's
// settings; else the first that is not, named, on standard error.
bool Capture::checkParts() {
    std::string found;
    const int parts = partsInFolder(choices.folder, found);
    if (parts == 0) {
        std::fprintf(stderr, "%sno parts in %s to join: make them with --part K/N\n", program,
                     choices.folder);
        return false;
    }
    if (parts < 0) {
        std::fprintf(stderr, "%s%s holds parts of splits in %s; join needs the parts of one\n",
                     program, choices.folder, found.c_str());
        return false;
    }
    for (int part = 1; part <= parts; ++part) {
        const PartName name{part, parts};
        const PartFound state = findPart(choices.folder, choices.settings, name);
        const std::string path = name.segment(choices.folder);
        switch (state.state) {
        case PartState::Complete:
            continue;
        case PartState::Missing:
            std::fprintf(stderr, "%spart %d of %d is missing: no %s%s%s\n", program, part, parts,
                         path.c_str(), state.detail.empty() ? "" : ", ", state.detail.c_str());
            return false;
        case PartState::HalfWritten:
            std::fprintf(stderr, "%spart %d of %d is half-written (%s): make it again\n", program,
                         part, parts, state.detail.c_str());
            return false;
        case PartState::OtherSettings:
            std::fprintf(stderr,
                         "%spart %d of %d (%s) was made with other settings: %s; join with its "
                         "options, or make it again\n",
                         program, part, parts, path.c_str(), state.detail.c_str());
            return false;
        }
    }
    joinedParts = parts;
    return true;
}

int Capture::join(Music& music) {
    if (!writeAudio(choices, choices.range, music))
        return 1;
    const std::string list = inFolder(choices, "parts.ffconcat");
    {
        std::ofstream out(list, std::ios::binary | std::ios::trunc);
        out << concatList(choices.settings, joinedParts);
        if (!out.flush()) {
            std::fprintf(stderr, "%scannot write %s\n", program, list.c_str());
            return 1;
        }
    }
    const VideoNames names = videoNames(choices);
    const std::string log = inFolder(choices, logName);
    const std::string audio = "file:" + inFolder(choices, audioName);
    const std::string input = "file:" + list;
    const std::string output = "file:" + names.partial;
    // The segments' frames are copied; only the sound is encoded, once for
    // the whole length, so that no seam has an encoder's priming in it.
    std::vector<const char*> argv = {
        "ffmpeg",      "-y", "-hide_banner", "-nostdin", "-f",  "concat", "-safe", "0",    "-i",
        input.c_str(), "-i", audio.c_str(),  "-map",     "0:v", "-map",   "1:a",   "-c:v", "copy"};
    if (choices.lossless)
        argv.insert(argv.end(), {"-c:a", "flac"});
    else
        argv.insert(argv.end(), {"-c:a", "aac", "-b:a", "192k", "-movflags", "+faststart"});
    argv.insert(argv.end(), {output.c_str(), nullptr});
    const int code = platform::runProcess(argv.data(), log.c_str());
    std::remove(list.c_str());
    if (!choices.keepFrames)
        std::remove(inFolder(choices, audioName).c_str());
    if (code != 0) {
        std::remove(names.partial.c_str());
        std::fprintf(stderr, "%sffmpeg could not join the parts into %s (exit %d); see %s\n",
                     program, names.complete.c_str(), code, log.c_str());
        return 1;
    }
    std::remove(log.c_str());
    const std::string video = nameVideo(choices, true);
    if (video.empty())
        return 1;
    std::fprintf(stderr, "capture: %d parts joined into %s\n", joinedParts, video.c_str());
    return 0;
}

int Capture::run(Passes& passes, Music& music, int width, int height, platform::Counter& counter,
                 FrameStats* stats, double startedAt) {
    const FrameRange range = choices.range;
    if (!isPart(choices) && !writeAudio(choices, range, music))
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
    if (isPart(choices) && videoMade && (!written || rendered.interrupted)) {
        nameVideo(choices, false); // an unfinished part is removed
        if (written)
            std::fprintf(stderr, "%spart %d of %d was interrupted; nothing of it counts\n", program,
                         choices.part.part, choices.part.parts);
    } else if (outputs.video && videoMade) {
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
    if (isPart(choices) && rendered.interrupted)
        return 1;
    if (isPart(choices) && !writePartRecord(choices.folder, choices.settings, choices.part))
        return 1;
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
