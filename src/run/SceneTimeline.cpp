/*
 * Holds the demo's slot table and builds, owns and queries its scenes. kindOf maps each scene kind
 * to a maker and a warm-up, and the constructor runs the makers in slot order, entry 0 first, so
 * content loads in table order. The timeline owns every scene and deletes it on destruction. The
 * static queries read only the table: startOf and logoOverlayShows feed SlotCursor::advance and
 * the passes. pictures and warmUps list each path or warm-up once, in slot order.
 */
#include "run/SceneTimeline.h"

#include "scenes/CardScene.h"
#include "scenes/FlashScene.h"
#include "scenes/LogoScene.h"
#include "scenes/SyncLogScene.h"
#include "scenes/TwirlScene.h"
#include "scenes/WaveScene.h"

#include <algorithm>
#include <cstring>

// The logo overlay shows until 7 s: over slot 1, and over slot 2's first
// pass when that falls on 7 s exactly (the flash hides it).
const TimelineSlot SceneTimeline::slots[slotCount] = {
    {"logo", SceneKind::Logo, 0.0f, false, false, {"Data\\Logo.png", "Data\\Logo2.png"}},
    {"logo", SceneKind::SyncLog, 0.0f, false, true, {nullptr, nullptr}},
    {"flash", SceneKind::Flash, 7.0f, true, true, {nullptr, nullptr}},
    {"wave", SceneKind::Wave, 7.125f, true, false, {"Data\\green.jpg", "Data\\wierd.jpg"}},
    {"flash", SceneKind::Flash, 23.0f, true, false, {nullptr, nullptr}},
    {"twirl", SceneKind::Twirl, 23.125f, true, false, {"Data\\twirl.jpg", nullptr}},
    {"flash", SceneKind::Flash, 32.0f, true, false, {nullptr, nullptr}},
    {"greetings", SceneKind::Card, 32.125f, false, false, {"Data\\Greetz.png", nullptr}},
    {"credits", SceneKind::Card, 42.25f, false, false, {"Data\\Creds.png", nullptr}},
};

namespace {

// What a kind of scene is made from (a slot's pictures) and how it warms
// the GL up (Scene.h); a new kind is a row here and its class.
struct KindOf {
    // Builds a slot's scene from that slot's pictures; each maker passes preload and gentle only
    // when its kind uses them.
    Scene* (*make)(const TimelineSlot& slot, ImagePreload* preload, bool gentle);
    SceneTimeline::WarmUp warmUp; // null: the kind draws nothing
};

// Called once per slot by the constructor and again by warmUps, so it only builds the row and
// makes no scene itself.
KindOf kindOf(SceneKind kind) {
    switch (kind) {
    case SceneKind::Logo:
        return {[](const TimelineSlot& slot, ImagePreload* preload, bool gentle) -> Scene* {
                    return new LogoScene(slot.pictures[0], slot.pictures[1], preload, gentle);
                },
                LogoScene::warmUp};
    case SceneKind::SyncLog:
        // A null warm-up leaves SyncLog out of warmUps, so the warm-up never draws it.
        return {[](const TimelineSlot&, ImagePreload*, bool) -> Scene* { return new SyncLogScene; },
                nullptr};
    case SceneKind::Flash:
        return {[](const TimelineSlot&, ImagePreload*, bool) -> Scene* { return new FlashScene; },
                FlashScene::warmUp};
    case SceneKind::Wave:
        return {[](const TimelineSlot& slot, ImagePreload* preload, bool) -> Scene* {
                    return new WaveScene(slot.pictures[0], slot.pictures[1], preload);
                },
                WaveScene::warmUp};
    case SceneKind::Twirl:
        return {[](const TimelineSlot& slot, ImagePreload* preload, bool gentle) -> Scene* {
                    return new TwirlScene(slot.pictures[0], preload, gentle);
                },
                TwirlScene::warmUp};
    case SceneKind::Card:
        return {[](const TimelineSlot& slot, ImagePreload* preload, bool) -> Scene* {
                    return new CardScene(slot.pictures[0], preload);
                },
                CardScene::warmUp};
    }
    // Reached only for a value outside the enum: a maker that returns null and no warm-up.
    return {[](const TimelineSlot&, ImagePreload*, bool) -> Scene* { return nullptr; }, nullptr};
}

// Compares by content with strcmp, so the same path written in two slots is still listed only
// once; only the first count entries are read.
bool listed(const char* const* paths, unsigned count, const char* path) {
    for (unsigned i = 0; i < count; ++i)
        if (std::strcmp(paths[i], path) == 0)
            return true;
    return false;
}

} // namespace

// The trailing () null-fills the array, so a maker that throws leaves no garbage pointers behind
// it.
SceneTimeline::SceneTimeline(ImagePreload* preload, bool gentle) : scenes(new Scene*[slotCount]()) {
    for (unsigned slot = 0; slot < slotCount; ++slot)
        scenes[slot] = kindOf(slots[slot].scene).make(slots[slot], preload, gentle);
}

// The given pointers become owned here and are deleted by the destructor.
SceneTimeline::SceneTimeline(Scene* const* givenScenes) : scenes(new Scene*[slotCount]()) {
    for (unsigned slot = 0; slot < slotCount; ++slot)
        scenes[slot] = givenScenes[slot];
}

SceneTimeline::~SceneTimeline() {
    for (unsigned slot = 0; slot < slotCount; ++slot)
        delete scenes[slot];
    // Each scene is deleted before the array that holds them.
    delete[] scenes;
}

// slotCount is a valid argument: a cursor in slot 8 has next 9, which reads endTime 54.5 as the
// end.
float SceneTimeline::startOf(unsigned slot) {
    return slot < slotCount ? slots[slot].start : endTime;
}

// Slot 2 at 7.0 s gives true because of <=; from 7.125 s the cursor is in slot 3, which has no
// overlay.
bool SceneTimeline::logoOverlayShows(unsigned slot, float time) {
    return slot < slotCount && slots[slot].logoOverlay && time <= logoOverlayEnd;
}

const char* SceneTimeline::slotName(unsigned slot) {
    return slot < slotCount ? slots[slot].name : "none";
}

// paths needs room for maxPictures (20). Bottom bar, then top bar, then the slots' distinct paths:
// the table as written gives 2 + 7 = 9.
unsigned SceneTimeline::pictures(const char** paths) {
    unsigned count = 0;
    paths[count++] = bottomBarPicture;
    paths[count++] = topBarPicture;
    for (const TimelineSlot& slot : slots)
        for (const char* path : slot.pictures)
            if (path && !listed(paths, count, path))
                paths[count++] = path;
    return count;
}

unsigned SceneTimeline::warmUps(WarmUp* warmUps) {
    unsigned count = 0;
    for (const TimelineSlot& slot : slots) {
        const WarmUp warmUp = kindOf(slot.scene).warmUp;
        // std::find compares function pointers, so Flash's three slots and Card's two yield one
        // entry each; SyncLog's null is skipped, leaving five.
        if (warmUp && std::find(warmUps, warmUps + count, warmUp) == warmUps + count)
            warmUps[count++] = warmUp;
    }
    return count;
}

bool SlotCursor::advance(float time) {
    // NaN fails >= and returns true unmoved. From slot 1 (next 2) at 7.0 s, 7.0 >= 7.0 moves to
    // slot 2 with next 3. Only one step is taken per call, so a jump from 0 to 30 s reaches slot 2
    // alone; later calls catch up.
    if (!(time >= SceneTimeline::startOf(next)))
        return true;
    // In slot 8 at 54.5 s or later the cursor stays put and reports the end.
    if (slot == SceneTimeline::lastSlot)
        return false;
    ++slot;
    ++next;
    return true;
}
