/*
 * Draws the wave scene. The constructor loads a disc model, the sphere model and a second copy of
 * the sphere as its rest shape, then the two textures. Each render first ripples the sphere from
 * the rest copy. It then sets a camera at distance 400 and draws, under sphere mapping, the sphere
 * if the ripple succeeded, followed by the stretched, spinning disc.
 */
#include "scenes/WaveScene.h"

#include "assets/Model.h"
#include "assets/Texture.h"
#include "gl/GL.h"
#include "scenes/SceneCamera.h"
#include "scenes/SphereMap.h"
#include "scenes/StandIns.h"
#include "scenes/WaveRipple.h"

// Members are built in declaration order: the two empty texture pointers, then circle, sphere and
// restSphere. The body then loads the sphere's texture before the disc's.
WaveScene::WaveScene(const char* spherePicture, const char* discPicture, ImagePreload* preload)
    : circle(new Model("Data\\circle.ebr")), sphere(new Model("Data\\hisphere2.ebr")),
      restSphere(new Model("Data\\hisphere2.ebr")) {
    sphereTexture.reset(new Texture(spherePicture, preload));
    circleTexture.reset(new Texture(discPicture, preload));
}

WaveScene::~WaveScene() = default;

void WaveScene::warmUp() {
    drawSphereMappedStandIn();
}

void WaveScene::render(float time, float, const float* spectrum) {
    // The ripple runs before any GL state is set. Its result only decides whether the sphere is
    // drawn below.
    bool sphereReady = rippleModel(*sphere, *restSphere, time, spectrum);

    glDepthFunc(GL_LESS);
    lookFromDistance(400);
    glColor3f(1, 1, 1);
    enableSphereMap();

    sphereTexture->bind();
    glPushMatrix();
    if (sphereReady)
        sphere->draw();
    glPopMatrix();
    sphereTexture->unbind();

    circleTexture->bind();
    glPushMatrix();
    // The rotation is applied to the vertices before the scale. The disc turns inside an outline
    // that stays stretched 2.5 to 1.5 along X. At 125 degrees a second it makes one turn every
    // 2.88 s.
    glScalef(2.5f, 1.5f, 1.5f);
    glRotatef(time * 125.0f, 0, 0, 1); // degrees per second, in the disc's own frame
    circle->draw();
    glPopMatrix();
    circleTexture->unbind();

    // Texture-coordinate generation is left off for the scene that follows.
    disableSphereMap();
}
