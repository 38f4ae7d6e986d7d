// Capture mode: the demo's passes at a fixed frame rate, each picture read
// back and written to a folder with the soundtrack, instead of shown and
// heard. Frame i is the picture of time i / fps exactly, so a capture is the
// same bytes on every machine and every run, and any range of it matches
// the same frames of a whole capture.
#pragma once

#include "app/Options.h"
#include "platform/Counter.h"

class FrameStats;
class MainLoop;

// Before the window is made: creates the folder (with its parents), checks
// that files can be written in it, sends message boxes to standard error and
// takes the sound device away. False, with the reason on standard error,
// when the folder is unusable.
bool prepareCapture(const Options& options);

// Runs the passes from time 0 and writes the frames of the options' range,
// audio.wav and, when ffmpeg is on the PATH, demo.mp4. Progress goes to
// standard error. stats (may be null) gets each written frame's rendering
// time, and the time from startedAt (counter seconds) to the first frame read
// back. Returns the exit code: 0 when everything was written.
int runCapture(MainLoop& loop, const Options& options, int width, int height,
               platform::Counter& counter, FrameStats* stats, double startedAt);
