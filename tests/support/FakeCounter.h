// A counter whose readings a test sets; each reading can also advance it.
#pragma once

#include "platform/Counter.h"

class FakeCounter : public platform::Counter {
  public:
    std::int64_t ticksPerSecond = 1000000;
    std::int64_t reading = 0;
    std::int64_t stepPerReading = 0; // added after every reading
    int readings = 0;

    std::int64_t frequency() override { return ticksPerSecond; }
    std::int64_t now() override {
        ++readings;
        std::int64_t value = reading;
        reading += stepPerReading;
        return value;
    }
};
