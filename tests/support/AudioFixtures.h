// The MP3 files of tests/fixtures/audio (made by make_audio_fixtures.sh) and
// what the tests know about them. Analyser bin k is k * 44100 / 512 Hz.
#pragma once

#include "TestPaths.h"

#include <string>

// 44.1 kHz stereo, 2 s at half scale: bin 8 for frames [0, 44100), bin 40 after.
constexpr int toneChangeFrame = 44100;
constexpr int toneChangeFrames = 88200;
constexpr int toneChangeOldBin = 8;
constexpr int toneChangeNewBin = 40;
// 1 s mono of bin 20 at half scale, at 48 kHz and at 22.05 kHz.
constexpr int monoBin = 20;

inline std::string audioFixture(const std::string& name) {
    return sourceDir() + "/tests/fixtures/audio/" + name;
}
