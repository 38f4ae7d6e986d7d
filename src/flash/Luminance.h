// The two values the flash rules measure per pixel of an 8-bit sRGB frame:
// relative luminance as WCAG 2.x defines it (sRGB linearised, then
// 0.2126 R + 0.7152 G + 0.0722 B) and the saturated red value (linear
// R / (R + G + B) >= 0.8 gives (R - G - B) x 320 when positive, else 0).
#pragma once

#include <cstdint>

// The linear value of an 8-bit sRGB component (0 to 1).
float linearFromSrgb(std::uint8_t component);
float relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b);
float saturatedRed(std::uint8_t r, std::uint8_t g, std::uint8_t b);
