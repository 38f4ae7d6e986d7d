// The gentle logo's beat picture: the beat picture seen through the normal
// one at a share of its light, so that a flip changes the light of any part
// of the picture by that share of a full flip's change and no more.
#pragma once

#include "assets/PngTexture.h"

// The share of the beat picture's light in the gentle beat picture. A full
// flip moves the mean luminance of some 10-degree fields by up to 0.34; 0.2
// of it (0.07) stays clear of the 0.1 a flash's transition needs.
constexpr float gentleBeatShare = 0.2f;

// Writes into out, over black, a picture whose light is (1 - share) of
// normal's plus share of beat's, pixel by pixel and channel by channel in
// linear light (sRGB linearised): its colour times its alpha, the colour
// the GL's alpha blend leaves over black, is that mix. Alpha, when either
// picture has it, is mixed by the same share, and raised where the colour
// would not fit under it otherwise (linear light mixed into a faint pixel
// is brighter in sRGB than the alpha's share); out has alpha then (4
// channels), else 3. False, out untouched, when the pictures differ in
// size or either is empty.
bool mixLogoLight(const PngImage& normal, const PngImage& beat, float share, PngImage& out);
