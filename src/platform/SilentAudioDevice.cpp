/*
 * Keeps the silent device's time by steady_clock, which never goes backwards, counted in
 * nanoseconds; only differences between readings mean anything.
 */
#include "platform/SilentAudioDevice.h"

#include <chrono>

namespace platform {

std::int64_t SilentAudioDevice::nowNanoseconds() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace platform
