// Writing sound to a RIFF WAVE file: 16-bit PCM, the capture's soundtrack.
#pragma once

#include <cstddef>
#include <cstdint>

// samples: frameCount frames of channels interleaved signed 16-bit values.
// The file is little-endian whatever the machine. False on any failure
// (including a sound too long for the format's 32-bit sizes).
bool writeWav(const char* path, const std::int16_t* samples, std::size_t frameCount, int channels,
              int sampleRate);
