// The demo's schedule, one table: for each slot the scene it shows, when it
// starts, whether the inset and the logo overlay show over it, and the
// pictures its scene loads. The preload, the warm-up, the passes, --to's
// default and the reports all read it.
//
// Entry 0 is the logo overlay's scene, never current itself; slot 1 is
// current from the first pass and its scene never renders (the logo shows
// over black); slots 2 to 8 follow at their start times, and the demo ends
// at endTime.
#pragma once

#include "scenes/Scene.h"

class ImagePreload;

enum class SceneKind { Logo, SyncLog, Flash, Wave, Twirl, Card };

struct TimelineSlot {
    const char* name; // what the slot shows, for reports
    SceneKind scene;
    float start;             // seconds; entries 0 and 1 never start
    bool inset;              // the p-buffer's picture shows in the corner
    bool logoOverlay;        // the logo is drawn over it while time <= logoOverlayEnd
    const char* pictures[2]; // what its scene loads, in order ("Data\x"; null: none)
};

struct SceneTimeline {
    static constexpr unsigned slotCount = 9;
    static constexpr unsigned firstSlot = 1;
    static constexpr unsigned lastSlot = 8;
    static constexpr unsigned logoSlot = 0; // the overlay's scene
    static const TimelineSlot slots[slotCount];
    static constexpr float logoOverlayEnd = 7.0f;
    static constexpr float endTime = 54.5f;
    // The letterbox bars' pictures, loaded (bottom first) before the scenes.
    static constexpr const char* bottomBarPicture = "Data\\bottom.png";
    static constexpr const char* topBarPicture = "Data\\top.png";

    Scene** scenes = nullptr; // slotCount entries

    // Builds every scene in slot order as the table says, loading its
    // content, with the window's context current; the pictures preload
    // holds are taken from it, the rest read from their files. gentle: the
    // scenes that flash beyond the guidelines' limits (the logo, the twirl)
    // built gentle.
    explicit SceneTimeline(ImagePreload* preload = nullptr, bool gentle = false);
    // The same schedule over the given scenes (slotCount of them), which it
    // takes over; for tests.
    explicit SceneTimeline(Scene* const* givenScenes);
    ~SceneTimeline();
    SceneTimeline(const SceneTimeline&) = delete;
    SceneTimeline& operator=(const SceneTimeline&) = delete;

    // The start of slot (1 to 8; endTime for slotCount).
    static float startOf(unsigned slot);
    // Whether the logo overlay is drawn at time in slot.
    static bool logoOverlayShows(unsigned slot, float time);
    // A short name for what the slot shows ("logo", "flash", "wave", ...),
    // for reports; "none" for a slot the timeline does not have.
    static const char* slotName(unsigned slot);
    // Every picture the demo loads, bars first, then the slots' in slot
    // order, each once; returns how many were written into paths (capacity
    // maxPictures).
    static constexpr unsigned maxPictures = 2 + 2 * slotCount;
    static unsigned pictures(const char** paths);
    // The warm-up of each kind of scene the slots show that draws (Scene.h),
    // each once, in slot order; returns how many were written into warmUps
    // (capacity slotCount).
    using WarmUp = void (*)();
    static unsigned warmUps(WarmUp* warmUps);
};

// Where the passes stand on the timeline.
struct SlotCursor {
    unsigned slot = SceneTimeline::firstSlot;
    unsigned next = SceneTimeline::firstSlot + 1; // the slot that starts next (slotCount: the end)

    // Moves on by at most one slot once time has reached the next start time.
    // False when time has reached the end while in the last slot. A time that
    // does not compare (NaN) never moves the cursor.
    bool advance(float time);
};
