#include "flash/Luminance.h"

#include <array>
#include <cmath>

namespace {

std::array<float, 256> makeLinearTable() {
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) {
        double c = i / 255.0;
        // 0.04045 (IEC 61966-2-1) and WCAG's 0.03928 split no 8-bit value differently.
        table[i] = float(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
    }
    return table;
}

const std::array<float, 256> linearTable = makeLinearTable();

} // namespace

float linearFromSrgb(std::uint8_t component) {
    return linearTable[component];
}

float relativeLuminance(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0.2126f * linearTable[r] + 0.7152f * linearTable[g] + 0.0722f * linearTable[b];
}

float saturatedRed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    float lr = linearTable[r], lg = linearTable[g], lb = linearTable[b];
    if (lr <= 3.9f * (lg + lb)) // short of 0.8 by far: spares most pixels a division
        return 0.0f;
    if (!(lr / (lr + lg + lb) >= 0.8f))
        return 0.0f;
    float red = (lr - lg - lb) * 320.0f;
    return red > 0.0f ? red : 0.0f;
}
