// Extra coverage for libFuzzer from the structure of an input.
//
// libjpeg and libpng are the system's, not instrumented, so libFuzzer cannot
// see which of their paths an input takes. Counters in this section are
// read by libFuzzer as coverage (cleared before each run, compared by
// bucketed value), so noting what a file holds lets it steer by that.
#pragma once

#include <cstddef>

namespace fuzz {

constexpr std::size_t kFeatureCount = 1024;

__attribute__((section("__libfuzzer_extra_counters"))) inline unsigned char features[kFeatureCount];

inline void note(std::size_t feature) {
    unsigned char& counter = features[feature % kFeatureCount];
    if (counter < 255)
        ++counter;
}

} // namespace fuzz
