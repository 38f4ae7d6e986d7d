// The soundtrack: one stream, started once, never stopped by the program,
// and polled once a pass for the spectrum of what is being heard.
//
// Each step reports its own failure in a box captioned "BASS" and the next
// step runs all the same; with no sound at all the demo goes on silently.
#pragma once

#include "platform/WindowHandle.h"

#include <cstdint>

namespace Music {

// Owner of the boxes of the later steps; set by init.
extern platform::WindowHandle owner;

// Opens the audio output. Failure: box "BASS error".
void init(platform::WindowHandle owner);

// Opens the MP3 file at path (a "Data\\..." name). Failure: box
// "BASS error, file not found?".
void openStream(const char* path);

// Starts playback, then seeks to seconds. Failure to start: box
// "BASS error, can not play stream?"; the seek runs anyway.
void playFrom(double seconds);

// Fills elements 0 to 255 of the 512-float buffer with the spectrum of the
// sound being heard now; the rest is left as it is. Returns non-zero when
// the buffer was written.
std::uint32_t fetchSpectrum(float* buffer);

} // namespace Music
