#include "scenes/LogoMix.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

PngImage picture(int width, int height, int channels, std::initializer_list<int> pixels) {
    PngImage image;
    image.width = width;
    image.height = height;
    image.channels = channels;
    for (int value : pixels)
        image.pixels.push_back(static_cast<unsigned char>(value));
    return image;
}

double linear(double byte) {
    const double v = byte / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// The light the GL's blend leaves over black at pixel i, channel c.
double lightOverBlack(const PngImage& image, int i, int c) {
    const double alpha = image.channels == 4 ? image.pixels[i * 4 + 3] / 255.0 : 1.0;
    return linear(image.pixels[i * image.channels + c] * alpha);
}

} // namespace

// Whatever the two pictures hold (opaque, transparent, half covered), the
// mix leaves over black the given share of the way from the normal
// picture's light to the beat's, to within a step of 8 bits.
TEST(LogoMix, MixesTheLightOverBlackByTheShare) {
    const PngImage normal =
        picture(4, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255, 200, 40, 90, 0, 30, 160, 250, 128});
    const PngImage beat =
        picture(4, 1, 4, {255, 255, 255, 255, 0, 0, 0, 255, 255, 200, 220, 255, 250, 120, 10, 64});
    for (float share : {0.0f, 0.25f, gentleBeatShare, 1.0f}) {
        PngImage mixed;
        ASSERT_TRUE(mixLogoLight(normal, beat, share, mixed));
        ASSERT_EQ(mixed.channels, 4);
        for (int i = 0; i < 4; ++i)
            for (int c = 0; c < 3; ++c) {
                const double want =
                    (1 - share) * lightOverBlack(normal, i, c) + share * lightOverBlack(beat, i, c);
                EXPECT_NEAR(lightOverBlack(mixed, i, c), want, 0.01)
                    << "share " << share << " pixel " << i << " channel " << c;
            }
    }
}

TEST(LogoMix, RefusesPicturesThatDoNotMatch) {
    const PngImage two = picture(2, 1, 3, {1, 2, 3, 4, 5, 6});
    const PngImage one = picture(1, 1, 3, {1, 2, 3});
    PngImage out = picture(1, 1, 3, {7, 7, 7});
    EXPECT_FALSE(mixLogoLight(two, one, 0.4f, out));
    EXPECT_FALSE(mixLogoLight(PngImage{}, PngImage{}, 0.4f, out));
    EXPECT_EQ(out.pixels[0], 7); // untouched
    // Without alpha on either side the mix has none either.
    PngImage mixed;
    ASSERT_TRUE(mixLogoLight(two, two, 0.4f, mixed));
    EXPECT_EQ(mixed.channels, 3);
}
