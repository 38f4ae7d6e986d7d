// The command line. With no arguments the demo does exactly what it always
// did; options only add.
#pragma once

#include "run/SceneTimeline.h"

#include <cstdio>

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
    // Frames i / fps for i from ceil(from * fps) up to, not including, to * fps.
    const char* captureDir = nullptr;
    // Capture mode: also write the numbered PNG frames beside the video.
    bool frames = false;
    int fps = 60;
    // Capture mode: the frames' size; the 4:3 picture is drawn at the
    // largest size that fits, centred, black around it.
    int frameWidth = 800;
    int frameHeight = 600;
    // Capture mode: the video lossless (H.264 in RGB at CRF 0 and FLAC, in Matroska).
    bool lossless = false;
    // Live: the moment the demo starts at. Capture: the first moment captured.
    double from = 0.0;
    double to = SceneTimeline::endTime;
};

enum class ParseResult {
    Run,       // go on with the options
    ExitOk,    // --help or --version was answered
    ExitUsage, // a bad command line was reported
};

// The largest --fps accepted.
constexpr int maxCaptureFps = 1000;
// The bounds of each side of --size; the GL may allow less (told when it starts).
constexpr int minFrameSide = 16;
constexpr int maxFrameSide = 65536;

// The frames a capture writes: first up to, not including, end.
struct FrameRange {
    long first = 0;
    long end = 0;
};
// Frame i shows time i / fps; the range holds every i with from <= i / fps < to.
FrameRange captureFrames(const Options& options);

// The program's version: the project's, with the checkout's description when
// built from one.
const char* programVersion();

// Reads argv into options. Usage and errors go to err, --help and --version to out.
ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err);
