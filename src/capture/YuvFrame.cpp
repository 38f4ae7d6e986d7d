#include "capture/YuvFrame.h"

#include <cstdint>

namespace {

// BT.601 in studio range, in 16-bit fixed point: Y from 16 to 235, U and V
// from 16 to 240 around 128.
constexpr int shift = 16;
constexpr std::int32_t yr = 16829, yg = 33039, yb = 6416;
constexpr std::int32_t ur = -9714, ug = -19070, ub = 28784;
constexpr std::int32_t vr = 28784, vg = -24103, vb = -4681;
constexpr std::int32_t yOffset = (16 << shift) + (1 << (shift - 1));
// Chroma comes from the sum of four pixels: two bits more to shift away.
constexpr std::int32_t chromaOffset = (128 << (shift + 2)) + (1 << (shift + 1));

inline unsigned char luma(const unsigned char* p) {
    return static_cast<unsigned char>((yr * p[0] + yg * p[1] + yb * p[2] + yOffset) >> shift);
}

// One pair of rows, top and bottom, into two rows of Y and one of U and V.
void convertRowPair(const unsigned char* top, const unsigned char* bottom, int width,
                    unsigned char* yTop, unsigned char* yBottom, unsigned char* u,
                    unsigned char* v) {
    for (int x = 0; x < width; x += 2) {
        const unsigned char* a = top + 3 * x;
        const unsigned char* b = bottom + 3 * x;
        yTop[x] = luma(a);
        yTop[x + 1] = luma(a + 3);
        yBottom[x] = luma(b);
        yBottom[x + 1] = luma(b + 3);
        const std::int32_t r = a[0] + a[3] + b[0] + b[3];
        const std::int32_t g = a[1] + a[4] + b[1] + b[4];
        const std::int32_t bl = a[2] + a[5] + b[2] + b[5];
        u[x / 2] =
            static_cast<unsigned char>((ur * r + ug * g + ub * bl + chromaOffset) >> (shift + 2));
        v[x / 2] =
            static_cast<unsigned char>((vr * r + vg * g + vb * bl + chromaOffset) >> (shift + 2));
    }
}

} // namespace

std::size_t yuv420Bytes(int width, int height) {
    const auto pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    return pixels + pixels / 2;
}

void rgbToYuv420(const unsigned char* rgb, int width, int height, bool bottomUp,
                 unsigned char* yuv) {
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    const std::size_t chromaWidth = static_cast<std::size_t>(width) / 2;
    unsigned char* yPlane = yuv;
    unsigned char* uPlane =
        yuv + static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    unsigned char* vPlane = uPlane + chromaWidth * static_cast<std::size_t>(height / 2);
    for (int row = 0; row < height; row += 2) {
        // row counts from the top of the picture.
        const int first = bottomUp ? height - 1 - row : row;
        const int second = bottomUp ? first - 1 : first + 1;
        convertRowPair(rgb + static_cast<std::size_t>(first) * stride,
                       rgb + static_cast<std::size_t>(second) * stride, width,
                       yPlane + static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                       yPlane + static_cast<std::size_t>(row + 1) * static_cast<std::size_t>(width),
                       uPlane + static_cast<std::size_t>(row / 2) * chromaWidth,
                       vPlane + static_cast<std::size_t>(row / 2) * chromaWidth);
    }
}
