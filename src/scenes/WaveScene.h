// The first 3D scene: a sphere rippling along its rest normals, each axis
// driven by one of the three lowest spectrum bands, and a stretched disc
// spinning about the view axis, both sphere-mapped.
//
// Each call rebuilds the sphere from its rest copy, the time and the bass,
// so the two renders of a pass draw the same shape. A sphere model without a
// mesh 0, or whose rest copy does not match it, is not drawn.
#pragma once

#include "scenes/Scene.h"

#include <memory>

class ImagePreload;
class Model;
class Texture;

class WaveScene : public Scene {
  public:
    // Loads Data\circle.ebr, Data\hisphere2.ebr twice, the sphere's picture
    // and the disc's ("Data\x" paths, taken from preload when it holds
    // them), in that order, with a GL context current.
    WaveScene(const char* spherePicture, const char* discPicture, ImagePreload* preload = nullptr);
    ~WaveScene() override;

    // Only time and spectrum elements 0 to 2 are used. Sets its own
    // projection and camera; leaves texturing and texture-coordinate
    // generation off.
    void render(float time, float delta, const float* spectrum) override;
    // Its sphere-mapped mesh, on stand-ins.
    static void warmUp();

    std::unique_ptr<Texture> circleTexture;
    std::unique_ptr<Texture> sphereTexture;
    std::unique_ptr<Model> circle;
    std::unique_ptr<Model> sphere;     // mesh 0 rewritten on every call
    std::unique_ptr<Model> restSphere; // never changed nor drawn
};
