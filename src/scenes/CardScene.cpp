#include "scenes/CardScene.h"

#include "gl/GL.h"
#include "scenes/BandQuad.h"
#include "scenes/Overlays.h"
#include "scenes/StandIns.h"

CardScene::CardScene(const char* path, ImagePreload* preload)
    : picture(std::make_unique<Texture>(path, preload)) {}

CardScene::CardScene(std::unique_ptr<Texture> givenPicture) : picture(std::move(givenPicture)) {}

void CardScene::warmUp() {
    CardScene card(pngStandIn());
    card.render(0, 0, silentSpectrum);
    freeStandIn(*card.picture);
}

void CardScene::render(float, float, const float*) {
    setOverlaySpace();
    glColor3f(1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    picture->bind();
    drawBandQuad();
    picture->unbind();
    // Blending goes off again because FlashScene draws without turning it off.
    glDisable(GL_BLEND);
}
