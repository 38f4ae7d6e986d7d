// A replay's clock: passes at a fixed rate from time zero. A capture makes
// its frames so, a seek repeats them at its own rate and the page's chosen
// frames at the capture's. Pass i is at i / rate seconds exactly and comes
// 1 / rate seconds after the one before (the first pass's delta is 0), so
// that a replay at the same rate gives every scene the same times and deltas
// on every machine and in every run.
#pragma once

struct FixedRate {
    int rate; // passes a second

    double timeOf(long pass) const { return static_cast<double>(pass) / rate; }
    float deltaOf(long pass) const { return pass == 0 ? 0.0f : static_cast<float>(1.0 / rate); }
};
