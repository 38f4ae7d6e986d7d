#include "app/SceneTimeline.h"

#include "scenes/CardScene.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/SyncLogScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/WaveScene.h"

namespace {

// Entry 0: the logo overlay is drawn while time is at most this; entry 1 is
// never compared; entries 2 to 8 start their slots; entry 9 ends the demo.
const float scheduledTimes[SceneTimeline::slotCount + 1] = {7.0f,    0.0f,  7.0f,    7.125f, 23.0f,
                                                            23.125f, 32.0f, 32.125f, 42.25f, 54.5f};

// Slot 1 shows the logo overlay over black; its own scene never renders.
const char* const slotNames[SceneTimeline::slotCount] = {
    "logo", "logo", "flash", "wave", "flash", "twirl", "flash", "greetings", "credits"};

} // namespace

SceneTimeline::SceneTimeline() {
    allocate();
    store(0, new LogoScene);
    store(1, new SyncLogScene);
    store(2, new FlashScene);
    store(3, new WaveScene);
    store(4, new FlashScene);
    store(5, new TwirlScene);
    store(6, new FlashScene);
    store(7, new CardScene("Data\\Greetz.png"));
    store(8, new CardScene("Data\\Creds.png"));
    slotTimes[slotCount] = scheduledTimes[slotCount];
}

SceneTimeline::SceneTimeline(Scene* const* givenScenes) {
    allocate();
    for (unsigned slot = 0; slot < slotCount; ++slot)
        store(slot, givenScenes[slot]);
    slotTimes[slotCount] = scheduledTimes[slotCount];
}

SceneTimeline::~SceneTimeline() {
    for (unsigned slot = 0; slot < slotCount; ++slot)
        delete scenes[slot];
    delete[] scenes;
    delete[] slotTimes;
}

void SceneTimeline::allocate() {
    scenes = new Scene*[slotCount]();
    slotTimes = new float[slotCount + 1]();
}

// Each scene's time is stored right after the scene is built.
void SceneTimeline::store(unsigned slot, Scene* scene) {
    scenes[slot] = scene;
    slotTimes[slot] = scheduledTimes[slot];
}

const char* SceneTimeline::slotName(unsigned slot) {
    return slot < slotCount ? slotNames[slot] : "none";
}

bool SlotCursor::advance(float time, const float* slotTimes) {
    if (!(time >= slotTimes[next]))
        return true;
    if (slot == SceneTimeline::lastSlot)
        return false;
    ++slot;
    ++next;
    return true;
}
