// A replay's clock: passes at a fixed rate from time zero. A capture makes
// its frames so, a seek repeats them at its own rate and the page's chosen
// frames at the capture's. The rate is `rate` passes every `per` seconds
// (60 per 1: 60 a second; 60000 per 1001: the 59.94 of video). Pass i is at
// i * per / rate seconds exactly and comes per / rate seconds after the one
// before (the first pass's delta is 0), so that a replay at the same rate
// gives every scene the same times and deltas on every machine and in every
// run.
#pragma once

struct FixedRate {
    int rate; // passes every `per` seconds
    int per = 1;

    double timeOf(long pass) const { return static_cast<double>(pass) * per / rate; }
    float deltaOf(long pass) const {
        return pass == 0 ? 0.0f : static_cast<float>(static_cast<double>(per) / rate);
    }
    // The frame number at seconds, as a real number: seconds * rate / per.
    double framesAt(double seconds) const { return seconds * rate / per; }
};
