// Capture mode: the demo's passes at a fixed frame rate, each picture read
// back and sent to a video (or written as PNG files) with the soundtrack,
// instead of shown and heard. Frame i is the picture of time i / fps exactly
// (i * D / N at a rate of N/D), so a capture is the
// same bytes on every machine and every run, and any range of it matches
// the same frames of a whole capture.
#pragma once

#include "capture/CaptureParts.h"
#include "platform/Counter.h"
#include "platform/SilentAudioDevice.h"
#include "run/Options.h"

class FrameStats;
class Music;
class Passes;

// What a capture makes.
struct CaptureChoices {
    const char* folder; // made with its parents when missing
    FixedRate fps;      // frame i shows time i * fps.per / fps.rate
    FrameRange range;   // the frames written (Options: --from, --to)
    bool lossless;      // Matroska with lossless video and sound instead of MP4
    bool keepFrames;    // the PNG frames and audio.wav stay beside the video
    // A part (parts 0: the whole range): range is then the part's own.
    PartName part;
    bool join; // join the parts in the folder instead of rendering
    PartSettings settings;
};
// The command line's.
CaptureChoices captureChoices(const Options& options);

class Capture {
  public:
    explicit Capture(const CaptureChoices& choices);

    // Before the window is made: creates the folder (with its parents),
    // checks that files can be written in it and sends message boxes to
    // standard error. A part already complete with the same settings is
    // left as it is (Done); a part to make again loses its record first. A
    // join checks every part first and refuses (exit 2, nothing written)
    // when one is missing, half-written or made with other settings.
    // Failed, with the reason on standard error, when the folder is
    // unusable.
    enum class Prepared { Render, Done, Failed, Refused };
    Prepared prepare();

    // The device the soundtrack's Music is to play on: a silent one that
    // only keeps time, since a capture writes the sound to a file.
    platform::AudioDevice& soundDevice() { return silentDevice; }

    // Runs the passes from time 0, hearing music, and writes the frames of
    // the range.
    // With ffmpeg on the PATH they stream into a video with the sound of
    // the same range, named demo.mp4 once complete, and the folder ends with
    // demo.mp4 alone (plus the PNG frames and audio.wav with keepFrames;
    // ffmpeg.log when ffmpeg failed). Without ffmpeg: the PNG frames and
    // audio.wav. A quit request (Ctrl-C, SIGTERM) ends the passes; what was
    // rendered is kept, the video finished properly as demo.interrupted.mp4,
    // and a demo.mp4 of an earlier capture stays as it was. Lossless, the
    // same with demo.mkv.
    // Progress goes to standard error. stats (may be null) gets each written
    // frame's rendering time, and the time from startedAt (counter seconds)
    // to the first frame read back. Returns the exit code: 0 when everything
    // was written, 1 when something failed or the capture was interrupted.
    int run(Passes& passes, Music& music, int width, int height, platform::Counter& counter,
            FrameStats* stats, double startedAt);

    // --join, once prepare has found every part: the soundtrack of the whole
    // range (from music) and the parts' segments, copied, into demo.mp4
    // (demo.mkv, FLAC, when lossless), written under its partial name and
    // renamed when complete. The exit code: 0, or 1 when ffmpeg failed
    // (ffmpeg.log kept).
    int join(Music& music);

  private:
    bool checkParts();

    CaptureChoices choices;
    int joinedParts = 0;
    platform::SilentAudioDevice silentDevice;
};
