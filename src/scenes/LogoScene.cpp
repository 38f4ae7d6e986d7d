#include "scenes/LogoScene.h"

#include "assets/ImagePreload.h"
#include "assets/PngTexture.h"
#include "gl/GL.h"
#include "scenes/BandQuad.h"
#include "scenes/LogoMix.h"
#include "scenes/Overlays.h"
#include "scenes/StandIns.h"

#include <limits>

namespace {

constexpr float beatThreshold = 0.7f;
constexpr float holdSeconds = 0.1f;

// The decoded picture, from preload when it holds it, as Texture reads it.
PngImage decodedPicture(const char* path, ImagePreload* preload) {
    PngImage image;
    if (!(preload && preload->takePng(path, image)))
        readPngFile(path, image, viewingGamma());
    return image;
}

std::unique_ptr<Texture> uploaded(const PngImage& image) {
    auto texture = std::make_unique<Texture>();
    if (image.width > 0 && image.height > 0) {
        texture->textureId = uploadPngTexture(image);
        texture->width = image.width;
        texture->height = image.height;
    }
    return texture;
}

} // namespace

// The normal logo loads first: a constructor's arguments have no order of
// their own, so the two are made one statement after the other.
LogoScene::LogoScene(const char* normalPath, const char* beatPath, ImagePreload* preload,
                     bool gentle)
    : beatTime(-std::numeric_limits<float>::infinity()) {
    if (gentle) {
        const PngImage normal = decodedPicture(normalPath, preload);
        PngImage mixed;
        const bool mixes =
            mixLogoLight(normal, decodedPicture(beatPath, preload), gentleBeatShare, mixed);
        normalLogo = uploaded(normal);
        beatLogo = uploaded(mixes ? mixed : normal);
    } else {
        normalLogo = std::make_unique<Texture>(normalPath, preload);
        beatLogo = std::make_unique<Texture>(beatPath, preload);
    }
    currentLogo = normalLogo.get();
}

LogoScene::LogoScene(std::unique_ptr<Texture> normal, std::unique_ptr<Texture> beat)
    : currentLogo(normal.get()), normalLogo(std::move(normal)), beatLogo(std::move(beat)),
      beatTime(-std::numeric_limits<float>::infinity()) {}

void LogoScene::pickLogo(float time, float bass) {
    if (bass > beatThreshold) {
        currentLogo = beatLogo.get();
        beatTime = time;
    }
    // Formed in double, as the hold's end is compared with time; a beat in
    // this very pass cannot be undone by it.
    if (static_cast<double>(beatTime) + static_cast<double>(holdSeconds) <
        static_cast<double>(time))
        currentLogo = normalLogo.get();
}

void LogoScene::update(float time, float, const float* spectrum) {
    pickLogo(time, spectrum[0]);
}

void LogoScene::restart() {
    currentLogo = normalLogo.get();
    beatTime = -std::numeric_limits<float>::infinity();
}

void LogoScene::warmUp() {
    LogoScene logo(pngStandIn(), pngStandIn());
    logo.render(0, 0, silentSpectrum);
    freeStandIn(*logo.normalLogo);
    freeStandIn(*logo.beatLogo);
}

void LogoScene::render(float time, float, const float* spectrum) {
    setOverlaySpace();
    glColor3f(1, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    pickLogo(time, spectrum[0]);
    currentLogo->bind();
    drawBandQuad();
    currentLogo->unbind();
    glDisable(GL_BLEND);
}
