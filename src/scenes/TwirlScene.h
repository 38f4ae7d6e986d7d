// The second 3D scene: a torus twisting about all three axes, its outer
// parts lagging behind the inner ones (TwistMorph), the camera and the grey
// level pulsing with the two lowest spectrum bands. Gentle, both pulses keep
// only a share of their depth: at full depth the torus flickers from dark
// to bright several times a second over much of the picture.
//
// Every render advances the morph one step by its delta, so the two renders
// of a pass take two steps. A torus without a mesh 0, or whose rest copy
// does not match it, is not drawn.
#pragma once

#include "scenes/Scene.h"

#include <memory>

class ImagePreload;
class Model;
class Texture;
class TwistMorph;

// The angles the morph chases at time t: sin(t) times 8.3, 6.9 and 12.6.
struct TwistTargets {
    float x;
    float y;
    float z;
};
TwistTargets twistTargets(float time);

// The share of the pulses' depth the gentle torus keeps (1: all of it).
constexpr float gentleTwirlPulse = 0.2f;

// The camera's distance from the centre: 400 - (s0 + s1) * 50 * pulse.
float twirlCameraDistance(const float* spectrum, float pulse = 1.0f);

// The torus's grey level: 1 while time is at most 10, then 0.5 + (s0 + s1) / 2.
// With a pulse below 1, that level within 0.5 and 1 brought toward 0.75, the
// middle of its swing, so that it swings pulse times as far.
float twirlGrey(float time, const float* spectrum, float pulse = 1.0f);

class TwirlScene : public Scene {
  public:
    // Loads the picture ("Data\x" path, taken from preload when it holds
    // it) and Data\torus2.ebr twice, in that order, with a GL context
    // current; the morph's rest shape is the second torus. gentle: the
    // pulses at gentleTwirlPulse.
    explicit TwirlScene(const char* picture, ImagePreload* preload = nullptr, bool gentle = false);
    ~TwirlScene() override;

    // delta is the morph's rate. Sets its own
    // projection and camera; leaves texturing and texture-coordinate
    // generation off.
    void render(float time, float delta, const float* spectrum) override;
    // Its sphere-mapped mesh, on stand-ins.
    static void warmUp();
    // The morph's step of render, on its angles alone: the torus's positions
    // are rewritten from them by the next render anyway.
    void update(float time, float delta, const float* spectrum) override;
    // The untwisted torus: every angle 0.
    void restart() override;

    std::unique_ptr<Texture> texture;
    std::unique_ptr<Model> torus;     // mesh 0 rewritten on every call
    std::unique_ptr<Model> restTorus; // never changed nor drawn
    std::unique_ptr<TwistMorph> morph;
    float greyPulse = 1.0f;   // twirlGrey's pulse
    float cameraPulse = 1.0f; // twirlCameraDistance's

  private:
    bool torusReady() const;
};
