// What a scene kind's warm-up draws with (Scene.h, warmUp): tiny pictures
// and a one-triangle model made as the real ones are, so that drawing with
// them takes the GL through the same state as the scene's own content. Each
// warm-up makes its own and frees their GL textures before it returns.
#pragma once

#include "assets/Model.h"
#include "assets/Texture.h"

#include <memory>

// A picture's stand-in, made the way Texture makes a PNG with alpha: RGBA,
// one level, linear filters, repeat.
std::unique_ptr<Texture> pngStandIn();
// A sphere map's stand-in, made the way Texture makes a JPEG: RGB with its
// mipmaps, linear with nearest mipmap.
std::unique_ptr<Texture> jpegStandIn();
// One small triangle facing the camera, read as a .ebr file would be, so that
// it has normals and texture coordinates like the scenes' meshes.
std::unique_ptr<Model> triangleStandIn();
// Deletes the stand-in's GL texture (a Texture keeps its own for good).
void freeStandIn(Texture& texture);
// What the wave and the twirl do around their meshes, on stand-ins: a
// perspective view of a sphere-mapped, textured mesh with normals. Clears
// the target first.
void drawSphereMappedStandIn();

// The spectrum of silence, for the warm-ups' render calls.
extern const float silentSpectrum[512];
