// Seconds for the live passes: since the timer was made (time zero of the
// timeline), and since the previous pass (the scenes' step size).
//
// The start reading is kept in double precision, so that time zero does not
// depend on how long the machine has been up.
#pragma once

#include "platform/Counter.h"

#include <cstdint>

// The counter's reading now, and a reading, in seconds since its own origin
// (double precision: a machine may have been up for weeks).
double counterSeconds(platform::Counter& counter);
double counterSeconds(platform::Counter& counter, std::int64_t count);

class Timer {
  public:
    explicit Timer(platform::Counter& counter);

    // Seconds since the counter's own origin.
    double now();
    // Makes this moment time zero.
    void reset();
    // Seconds since time zero.
    double elapsed();
    // Seconds from the end of the previous call to now; exactly 0 on the first call.
    double delta();
    // Makes the time now seconds, as after a seek: elapsed goes on from
    // there, and the next delta counts from this call (0 when seconds is 0,
    // as on the first call).
    void setElapsed(double seconds);

    platform::Counter& source;
    std::int64_t counter = 0;
    std::int64_t frequency = 0;
    float secondsPerTick = 0;
    double startTime = 0;
    float lastElapsed = 0;
};
