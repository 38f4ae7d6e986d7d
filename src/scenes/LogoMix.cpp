/*
 * Blends the normal and beat logo images pixel by pixel: share 0 gives normal and 1 gives beat.
 * Colour is premultiplied by alpha, mixed as linear light and turned back to sRGB. The result is
 * then divided by the mixed alpha to give straight colour. The output has four channels when
 * either input has.
 */
#include "scenes/LogoMix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

// The sRGB transfer curve and its inverse, linear below the 0.04045 and 0.0031308 thresholds.
float linearOf(float srgb) {
    return srgb <= 0.04045f ? srgb / 12.92f : std::pow((srgb + 0.055f) / 1.055f, 2.4f);
}

float srgbOf(float linear) {
    return linear <= 0.0031308f ? linear * 12.92f : 1.055f * std::pow(linear, 1.0f / 2.4f) - 0.055f;
}

float alphaAt(const PngImage& image, std::size_t pixel) {
    return image.channels == 4 ? image.pixels[pixel * 4 + 3] / 255.0f : 1.0f;
}

unsigned char byteOf(float value) {
    return static_cast<unsigned char>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

} // namespace

bool mixLogoLight(const PngImage& normal, const PngImage& beat, float share, PngImage& out) {
    // Mismatched sizes, fewer than three channels or short pixel data return false with out
    // untouched.
    if (normal.width != beat.width || normal.height != beat.height || normal.width <= 0 ||
        normal.height <= 0 || normal.channels < 3 || beat.channels < 3)
        return false;
    const std::size_t count = std::size_t(normal.width) * std::size_t(normal.height);
    if (normal.pixels.size() < count * std::size_t(normal.channels) ||
        beat.pixels.size() < count * std::size_t(beat.channels))
        return false;
    const int channels = normal.channels == 4 || beat.channels == 4 ? 4 : 3;
    out.width = normal.width;
    out.height = normal.height;
    out.channels = channels;
    out.pixels.assign(count * std::size_t(channels), 0);
    for (std::size_t i = 0; i < count; ++i) {
        const float normalAlpha = alphaAt(normal, i);
        const float beatAlpha = alphaAt(beat, i);
        float overBlack[3];
        // Raising alpha to the brightest channel keeps colour over alpha at or below 1. For
        // example, share 0.5 with opaque white and fully transparent inputs gives light 0.5, sRGB
        // 0.735, alpha 0.735, colour 255 and alpha byte 187.
        float alpha = (1.0f - share) * normalAlpha + share * beatAlpha;
        for (std::size_t c = 0; c < 3; ++c) {
            const float normalLight = linearOf(normal.pixels[i * std::size_t(normal.channels) + c] /
                                               255.0f * normalAlpha);
            const float beatLight =
                linearOf(beat.pixels[i * std::size_t(beat.channels) + c] / 255.0f * beatAlpha);
            overBlack[c] = srgbOf((1.0f - share) * normalLight + share * beatLight);
            alpha = std::max(alpha, overBlack[c]);
        }
        unsigned char* to = &out.pixels[i * std::size_t(channels)];
        for (std::size_t c = 0; c < 3; ++c)
            to[c] = alpha > 0.0f ? byteOf(overBlack[c] / alpha) : 0;
        if (channels == 4)
            to[3] = byteOf(alpha);
    }
    return true;
}
