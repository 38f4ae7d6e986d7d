// The two values the flash rules measure per pixel of an 8-bit sRGB frame:
// relative luminance as WCAG 2.x defines it (sRGB linearised, then
// 0.2126 R + 0.7152 G + 0.0722 B) and the saturated red value (linear
// R / (R + G + B) >= 0.8 gives (R - G - B) x 320 when positive, else 0).
// Inline: the analyser calls them for every pixel of every frame.
#pragma once

#include <array>
#include <cstdint>

// The linear values of the 8-bit sRGB components (0 to 1).
extern const std::array<float, 256> linearSrgbTable;

inline float linearFromSrgb(std::uint8_t component) {
    return linearSrgbTable[component];
}

inline float relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126f * linearSrgbTable[r] + 0.7152f * linearSrgbTable[g] +
           0.0722f * linearSrgbTable[b];
}

inline float saturatedRed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    float lr = linearSrgbTable[r], lg = linearSrgbTable[g], lb = linearSrgbTable[b];
    if (lr <= 3.9f * (lg + lb)) // short of 0.8 by far: spares most pixels a division
        return 0.0f;
    if (!(lr / (lr + lg + lb) >= 0.8f))
        return 0.0f;
    float red = (lr - lg - lb) * 320.0f;
    return red > 0.0f ? red : 0.0f;
}
