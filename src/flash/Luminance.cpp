#include "flash/Luminance.h"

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

} // namespace

const std::array<float, 256> linearSrgbTable = makeLinearTable();
