// A sound device for tests: no thread and no sound. The test moves its clock
// and pulls frames as the device's thread would, and can make open or start
// fail. Every call is logged by name.
#pragma once

#include "platform/AudioDevice.h"

#include <cstdint>
#include <string>
#include <vector>

class FakeAudioDevice : public platform::AudioDevice {
  public:
    bool failOpen = false;
    bool failStart = false;
    bool gone = false; // lost() answers this: the output went away
    int latency = 1024;
    // Frames pulled inside start, as a real device's thread may do at once.
    std::size_t pullOnStart = 0;
    std::vector<std::int16_t> pulledOnStart;
    std::int64_t clockNanoseconds = 1000000000; // an arbitrary non-zero start
    std::vector<std::string> calls;

    bool open(platform::AudioSource& newSource) override {
        calls.push_back("open");
        source = failOpen ? nullptr : &newSource;
        return !failOpen;
    }
    bool start() override {
        calls.push_back("start");
        started = source && !failStart;
        if (started && pullOnStart > 0)
            pulledOnStart = pull(pullOnStart);
        return started;
    }
    void stop() override {
        calls.push_back("stop");
        started = false;
    }
    void close() override {
        calls.push_back("close");
        source = nullptr;
        started = false;
    }
    int latencyFrames() const override { return latency; }
    std::int64_t nowNanoseconds() const override { return clockNanoseconds; }
    bool lost() const override { return gone && source != nullptr; }

    bool isOpen() const { return source != nullptr; }
    bool isStarted() const { return started; }

    void advanceSeconds(double seconds) {
        clockNanoseconds += static_cast<std::int64_t>(seconds * 1e9);
    }
    // Rounded up, so that the time read back holds at least that many frames.
    void advanceFrames(std::int64_t frames) {
        clockNanoseconds += (frames * 1000000000 + sampleRate - 1) / sampleRate;
    }

    // Pulls frameCount frames at the current clock reading, as the device's
    // thread would, whether or not the device is started (tests may pull a
    // source that a real device would not). Empty when nothing is open.
    std::vector<std::int16_t> pull(std::size_t frameCount) {
        std::vector<std::int16_t> frames(frameCount * 2, 0x5555);
        if (!source)
            return {};
        source->render(frames.data(), frameCount, clockNanoseconds);
        return frames;
    }

  private:
    platform::AudioSource* source = nullptr;
    bool started = false;
};
