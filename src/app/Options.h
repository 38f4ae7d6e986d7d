// The command line. With no arguments the demo does exactly what it always
// did; options only add.
#pragma once

#include <cstdio>

struct Options {
    bool fullscreen = true;
    bool stats = false;
    // Capture mode: render offline into this folder (null: play live).
    // Frames i / fps for i from ceil(from * fps) up to, not including, to * fps.
    const char* captureDir = nullptr;
    int fps = 60;
    double from = 0.0;
    double to = 54.5; // the end of the timeline
};

enum class ParseResult {
    Run,       // go on with the options
    ExitOk,    // --help was answered
    ExitUsage, // a bad command line was reported
};

// The largest --fps accepted.
constexpr int maxCaptureFps = 1000;

// The frames a capture writes: first up to, not including, end.
struct FrameRange {
    long first = 0;
    long end = 0;
};
// Frame i shows time i / fps; the range holds every i with from <= i / fps < to.
FrameRange captureFrames(const Options& options);

ParseResult parseOptions(int argc, char** argv, Options& options, std::FILE* out, std::FILE* err);
