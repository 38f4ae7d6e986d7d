// The thresholds of the flash guidelines (WCAG 2.x general and red flash,
// ITU-R BT.1702 for a display whose white is 200 cd/m²), and what a result
// of one field at one frame means.
#pragma once

#include <cstdint>

// One kind of flash: general (relative luminance, 0 to 1) or red (the
// saturated red value (R - G - B) x 320 of red pixels, 0 to 320).
struct FlashChannelRules {
    // A change of the field's mean at least this large is a transition.
    float threshold;
    // ... unless the darker of the two means is at least this bright.
    float darkLimit;
    // A pixel changed when its value moved by more than this; a frame's
    // change counts only where at least areaShare of the field changed.
    float changeFloor;
};

struct FlashRules {
    FlashChannelRules luminance{0.1f, 0.8f, 0.0f};
    // The red value never reaches 321, so no darkness limit applies to red.
    FlashChannelRules red{20.0f, 321.0f, 0.0f};
    float areaShare = 0.25f;
    // Two transitions make a flash: more than 3 flashes in a second fail.
    int maxTransitions = 6;
    // 2 to 3 flashes a second (4 to 6 transitions) for extendedSeconds of
    // the last extendedWindowSeconds make an extended sequence.
    int minTransitions = 4;
    int extendedSeconds = 4;
    int extendedWindowSeconds = 5;
};

// What a field shows at a frame, worst last, as IRIS numbers its results.
enum class FlashResult : std::uint8_t { Pass = 0, Warning = 1, Extended = 2, Fail = 3 };

const char* flashResultName(FlashResult result);
