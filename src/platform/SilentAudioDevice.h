// A sound output that plays nothing: it opens and starts, never pulls a
// frame, and keeps time by the machine's monotonic clock. For capture, where
// the soundtrack is written to a file instead of heard.
#pragma once

#include "platform/AudioDevice.h"

namespace platform {

class SilentAudioDevice : public AudioDevice {
  public:
    bool open(AudioSource&) override { return true; }
    bool start() override { return true; }
    void stop() override {}
    void close() override {}
    int latencyFrames() const override { return 0; }
    std::int64_t nowNanoseconds() const override;
};

} // namespace platform
