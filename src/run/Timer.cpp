/*
 * Turns platform counter ticks into seconds. Timer keeps a start reading so elapsed counts from
 * reset or setElapsed, and delta counts from the previous delta call.
 */
#include "run/Timer.h"

double counterSeconds(platform::Counter& counter) {
    return counterSeconds(counter, counter.now());
}

double counterSeconds(platform::Counter& counter, std::int64_t count) {
    return static_cast<double>(count) / static_cast<double>(counter.frequency());
}

Timer::Timer(platform::Counter& counterSource) : source(counterSource) {
    frequency = source.frequency();
    secondsPerTick = static_cast<float>(1.0 / static_cast<double>(frequency));
    reset();
    lastElapsed = 0;
}

double Timer::now() {
    counter = source.now();
    return static_cast<double>(counter) * static_cast<double>(secondsPerTick);
}

void Timer::reset() {
    startTime = now();
}

double Timer::elapsed() {
    return now() - startTime;
}

double Timer::delta() {
    double result = 0.0;
    // A lastElapsed of 0 marks the first call, or a setElapsed(0), and yields exactly 0.
    if (!(lastElapsed == 0.0f))
        result = elapsed() - static_cast<double>(lastElapsed);
    // This reads the clock a second time, so the next delta counts from here.
    lastElapsed = static_cast<float>(elapsed());
    return result;
}

void Timer::setElapsed(double seconds) {
    startTime = now() - seconds;
    lastElapsed = static_cast<float>(seconds);
}
