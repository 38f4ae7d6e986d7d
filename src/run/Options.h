// The command line. With no arguments the demo does exactly what it always
// did; options only add.
#pragma once

#include "run/Replay.h"
#include "run/SceneTimeline.h"

#include <cstdio>
#include <string>

struct Options {
    bool fullscreen = true;
    // Full screen at the desktop's own mode, the picture scaled to fit (live only).
    bool fit = false;
    // Start again from 0 at the end, until Escape or the close box (live only).
    bool loop = false;
    // Send the soundtrack to no device; the spectrum still follows the music.
    bool mute = false;
    bool stats = false;
    // Report every GL error with its pass; the run then exits 1 (live and capture).
    bool glCheck = false;
    // The gentle version: no flash beyond the photosensitivity guidelines' limits.
    bool gentle = false;
    // Capture mode: render offline into this folder (null: play live).
    // Frames i * per / rate for i from ceil(from * rate / per) up to, not
    // including, to * rate / per.
    const char* captureDir = nullptr;
    // Capture mode: also write the numbered PNG frames beside the video.
    bool frames = false;
    // Frames a second: a whole number, or a ratio (--fps 30000/1001).
    FixedRate fps{60, 1};
    // Capture mode: the frames' size; the 4:3 picture is drawn at the
    // largest size that fits, centred, black around it.
    int frameWidth = 800;
    int frameHeight = 600;
    // Capture mode: the video lossless (H.264 in RGB at CRF 0 and FLAC, in Matroska).
    bool lossless = false;
    // Capture mode: render only part `part` (1 to parts) of the range cut
    // into `parts` equal runs of frames, a segment that --join joins
    // (parts 0: the whole range).
    int part = 0;
    int parts = 0;
    // Capture mode: join the parts in the folder into the capture's video.
    bool join = false;
    // The options given that change a capture's frames or sound beyond
    // those a part's record names one by one (--fps, --size, --from, --to,
    // --lossless): "--name value" each, in the order given. Every option
    // not listed as changing neither lands here, so that a part made with
    // an option added later is never joined with parts made without it.
    std::string otherSettings;
    // Live: the moment the demo starts at. Capture: the first moment captured.
    double from = 0.0;
    double to = SceneTimeline::endTime;
};

enum class ParseResult {
    Run,       // go on with the options
    ExitOk,    // --help or --version was answered
    ExitUsage, // a bad command line was reported
};

// The largest --fps accepted, and the largest part of a ratio.
constexpr int maxCaptureFps = 1000;
constexpr int maxRatePart = 1000000;
// The bounds of each side of --size; the GL may allow less (told when it starts).
constexpr int minFrameSide = 16;
constexpr int maxFrameSide = 65536;

// The frames a capture writes: first up to, not including, end.
struct FrameRange {
    long first = 0;
    long end = 0;
};
// The most parts a capture is cut into.
constexpr int maxCaptureParts = 9999;

// Frame i shows time i * per / rate; the range holds every such time with
// from <= time < to.
FrameRange captureFrames(const Options& options);
// The frames of part `part` of `parts` (1 to parts) of range: equal runs,
// the later ones a frame longer where the count does not divide.
FrameRange partFrames(FrameRange range, int part, int parts);

// "60" or "60000/1001": the rate as --fps takes it, and as ffmpeg does.
std::string rateText(FixedRate rate);

// The program's version: the project's, with the checkout's description when
// built from one.
const char* programVersion();

// Reads argv into options. Usage and errors go to err, --help and --version to out.
ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err);
