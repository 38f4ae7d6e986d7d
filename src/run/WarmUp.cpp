#include "run/WarmUp.h"

#include "assets/Model.h"
#include "assets/PngTexture.h"
#include "assets/Texture.h"
#include "gl/GL.h"
#include "gl/GLWindow.h"
#include "run/SceneTimeline.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/Overlays.h"
#include "scenes/SphereMap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int standInSize = 4; // a power of two, as every shipped picture is

// A picture's stand-in, made the way Texture makes a PNG with alpha: RGBA,
// one level, linear filters, repeat.
std::unique_ptr<Texture> pngStandIn() {
    PngImage image;
    image.width = image.height = standInSize;
    image.channels = 4;
    image.pixels.assign(standInSize * standInSize * 4, 255);
    auto texture = std::make_unique<Texture>();
    texture->textureId = uploadPngTexture(image);
    return texture;
}

// A sphere map's stand-in, made the way Texture makes a JPEG: RGB with its
// mipmaps, linear with nearest mipmap.
std::unique_ptr<Texture> jpegStandIn() {
    const unsigned char pixels[standInSize * standInSize * 3] = {};
    auto texture = std::make_unique<Texture>();
    glGenTextures(1, &texture->textureId);
    glBindTexture(GL_TEXTURE_2D, texture->textureId);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, standInSize, standInSize, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return texture;
}

void putInt(std::vector<unsigned char>& bytes, std::int32_t value) {
    unsigned char le[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    bytes.insert(bytes.end(), le, le + 4);
}

void putFloat(std::vector<unsigned char>& bytes, float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    putInt(bytes, bits);
}

// One small triangle facing the camera, read as a .ebr file would be, so that
// it has normals and texture coordinates like the scenes' meshes.
std::unique_ptr<Model> triangleStandIn() {
    std::vector<unsigned char> bytes;
    putInt(bytes, 1); // meshes
    putInt(bytes, 3); // vertices
    putInt(bytes, 1); // triangles
    putInt(bytes, 0); // no name
    const float vertices[3][5] = {{0, 0, 0, 0, 0}, {10, 0, 0, 1, 0}, {0, 10, 0, 0, 1}};
    for (const auto& vertex : vertices)
        for (float value : vertex)
            putFloat(bytes, value);
    for (int index : {0, 1, 2})
        putInt(bytes, index);
    auto model = std::make_unique<Model>();
    readEbr(bytes.data(), bytes.size(), *model);
    return model;
}

struct StandIns {
    std::unique_ptr<Texture> png = pngStandIn();
    std::unique_ptr<Texture> jpeg = jpegStandIn();
    std::unique_ptr<Model> triangle = triangleStandIn();
    LogoScene picture{pngStandIn(), pngStandIn()}; // a card's drawing too
    FlashScene flash;
};

// What the wave and twirl scenes do around their meshes.
void drawSphereMapped(StandIns& standIns) {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, 4.0 / 3.0, 1.0, 1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 400, 0, 0, 0, 0, 1, 0);
    glColor3f(1, 1, 1);
    enableSphereMap();
    standIns.jpeg->bind();
    standIns.triangle->draw();
    standIns.jpeg->unbind();
    disableSphereMap();
}

const float silence[512] = {};

void drawFlash(StandIns& standIns) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    standIns.flash.render(0, 0, silence, 2);
}

void drawMeshes(StandIns& standIns) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    drawSphereMapped(standIns);
}

void drawPicture(StandIns& standIns) {
    setOverlaySpace();
    standIns.picture.render(0, 0, silence, 7);
}

// How each kind of scene draws: the logo and the cards draw a picture over
// the band, the wave and the twirl sphere-mapped meshes; the sync log draws
// nothing.
using Drawing = void (*)(StandIns&);
Drawing drawingOf(SceneKind kind) {
    switch (kind) {
    case SceneKind::Logo:
    case SceneKind::Card:
        return drawPicture;
    case SceneKind::Flash:
        return drawFlash;
    case SceneKind::Wave:
    case SceneKind::Twirl:
        return drawMeshes;
    case SceneKind::SyncLog:
        break;
    }
    return nullptr;
}

// Each way of drawing the timeline's scenes use, once, in the timeline's
// order; in either context.
void drawScenes(StandIns& standIns) {
    Drawing drawn[SceneTimeline::slotCount] = {};
    unsigned count = 0;
    for (const TimelineSlot& slot : SceneTimeline::slots) {
        const Drawing drawing = drawingOf(slot.scene);
        if (!drawing || std::find(drawn, drawn + count, drawing) != drawn + count)
            continue;
        drawing(standIns);
        drawn[count++] = drawing;
    }
}

// The overlays' own drawing, in the window's context.
void drawOverlays(GLWindow& window, StandIns& standIns) {
    setOverlaySpace();
    drawInset(window);
    drawLetterbox(*standIns.png, *standIns.png);
}

// Every piece of state the drawing touches, saved and put back.
void saveState() {
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
}

void restoreState() {
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopClientAttrib();
    glPopAttrib(); // the matrix mode too
}

void deleteTexture(Texture& texture) {
    glDeleteTextures(1, &texture.textureId);
}

// One target's share, in the target current now. Each share has stand-ins
// of its own: the scenes keep state as they draw. The window's share ends
// with the overlays, which sample the p-buffer's picture, drawn before it.
void warmUpTarget(GLWindow& window, bool inWindow) {
    saveState();
    {
        StandIns standIns;
        glClearColor(0, 0, 0, 0);
        drawScenes(standIns);
        if (inWindow)
            drawOverlays(window, standIns);
        glFinish(); // the GL compiles as it draws; this is where it is paid
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        deleteTexture(*standIns.png);
        deleteTexture(*standIns.jpeg);
        deleteTexture(*standIns.picture.normalLogo);
        deleteTexture(*standIns.picture.beatLogo);
    }
    restoreState();
}

} // namespace

// The p-buffer's share first, then the window's, on the calling thread: no
// context is ever made current on a second thread.
void warmUpDrawing(GLWindow& window) {
    // No GL behind the window (a test's stand-in display): nothing to warm,
    // and GLU would read a version that is not there.
    if (!glGetString(GL_VERSION))
        return;
    window.makePbufferCurrent();
    warmUpTarget(window, false);
    window.makeWindowCurrent();
    warmUpTarget(window, true);
}
