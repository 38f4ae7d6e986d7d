/*
 * Draws a sphere-mapped torus whose rest copy feeds a TwistMorph. Each render advances the morph
 * toward sine-driven angles, writes the twisted positions into the drawn torus and recomputes its
 * normals, then sets the camera distance and grey level from the two lowest spectrum bands, each
 * scaled by its pulse. update runs only the morph's angle step, so a seek stays in step with
 * render without touching the mesh.
 */
#include "scenes/TwirlScene.h"

#include "assets/Model.h"
#include "assets/Texture.h"
#include "gl/GL.h"
#include "scenes/SceneCamera.h"
#include "scenes/SphereMap.h"
#include "scenes/StandIns.h"
#include "scenes/TwistMorph.h"

#include <algorithm>
#include <cmath>

// At time pi/2 the targets peak at 8.3, 6.9 and 12.6.
TwistTargets twistTargets(float time) {
    float swing = std::sin(time);
    return {swing * 8.3f, swing * 6.9f, swing * 12.6f};
}

// With s0 + s1 = 1 at full pulse the camera comes in to 350; with pulse 0.2 it comes in only to
// 390.
float twirlCameraDistance(const float* spectrum, float pulse) {
    return 400.0f - (spectrum[1] + spectrum[0]) * 50.0f * pulse;
}

float twirlGrey(float time, const float* spectrum, float pulse) {
    if (time <= 10.0f)
        return 1.0f;
    const float grey = 0.5f + (spectrum[1] + spectrum[0]) * 0.5f;
    // At full pulse the level is returned unclamped and may go past 1.
    if (pulse == 1.0f)
        return grey;
    // For s0 + s1 = 1, grey is 1.0; with pulse 0.2 it becomes 0.75 + 0.25 * 0.2 = 0.8.
    return 0.75f + (std::clamp(grey, 0.5f, 1.0f) - 0.75f) * pulse;
}

TwirlScene::TwirlScene(const char* picture, ImagePreload* preload, bool gentle)
    : texture(new Texture(picture, preload)), torus(new Model("Data\\torus2.ebr")),
      restTorus(new Model("Data\\torus2.ebr")) {
    if (gentle) {
        greyPulse = gentleTwirlPulse;
        cameraPulse = gentleTwirlPulse;
    }
    // The morph keeps a pointer into restTorus's positions; being declared later, it is destroyed
    // first.
    if (restTorus->meshCount > 0)
        morph.reset(new TwistMorph(restTorus->meshes[0]->positions,
                                   unsigned(restTorus->meshes[0]->vertexCount)));
    else
        morph.reset(new TwistMorph(nullptr, 0));
}

TwirlScene::~TwirlScene() = default;

// A vertex-count mismatch would make the morph write past the drawn mesh's positions.
bool TwirlScene::torusReady() const {
    return torus->meshCount > 0 && morph->count > 0 &&
           unsigned(torus->meshes[0]->vertexCount) == morph->count;
}

void TwirlScene::update(float time, float delta, const float*) {
    if (!torusReady())
        return;
    TwistTargets target = twistTargets(time);
    morph->step(target.x, target.y, target.z, delta);
}

void TwirlScene::restart() {
    morph->restart();
}

void TwirlScene::warmUp() {
    drawSphereMappedStandIn();
}

void TwirlScene::render(float time, float delta, const float* spectrum) {
    bool torusReady = this->torusReady();
    if (torusReady) {
        TwistTargets target = twistTargets(time);
        // Writes the twisted positions into the drawn mesh, so its normals must be rebuilt before
        // drawing.
        morph->update(torus->meshes[0]->positions, target.x, target.y, target.z, delta);
        torus->recomputeNormals();
    }

    lookFromDistance(twirlCameraDistance(spectrum, cameraPulse));
    // The GL clamps the vertices' colour to 0..1 (desktop GL's default
    // vertex colour clamp); said here, since not every GL does it (gl4es on
    // WebGL would brighten the torus where the grey goes past 1).
    const float grey = std::clamp(twirlGrey(time, spectrum, greyPulse), 0.0f, 1.0f);
    glColor3f(grey, grey, grey);
    enableSphereMap();
    texture->bind();
    // Stretches the torus after the camera's modelview has been set.
    glScalef(3, 2, 2);
    if (torusReady)
        torus->draw();
    texture->unbind();
    disableSphereMap();
}
