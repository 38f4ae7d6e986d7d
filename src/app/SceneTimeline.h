// The demo's schedule: nine scene slots and ten times.
//
// Entry 0 of slotTimes is how long the logo overlay (scene 0) is drawn;
// entry s (2 to 8) is the start time of slot s; entry 9 is the end. Slot 1 is
// current from the first pass and its scene is never rendered; slot 0 is
// never current.
#pragma once

#include "scenes/Scene.h"

#include <memory>

struct SceneTimeline {
    static constexpr unsigned slotCount = 9;
    static constexpr unsigned firstSlot = 1;
    static constexpr unsigned lastSlot = 8;

    Scene** scenes = nullptr;   // slotCount entries
    float* slotTimes = nullptr; // slotCount + 1 entries

    // Builds every scene in slot order, loading its content, with the window's
    // context current.
    SceneTimeline();
    // The same schedule over the given scenes (slotCount of them), which it
    // takes over; for tests.
    explicit SceneTimeline(Scene* const* givenScenes);
    ~SceneTimeline();
    SceneTimeline(const SceneTimeline&) = delete;
    SceneTimeline& operator=(const SceneTimeline&) = delete;

    // A short name for what the slot shows ("logo", "flash", "wave", ...),
    // for reports; "none" for a slot the timeline does not have.
    static const char* slotName(unsigned slot);

  private:
    void allocate();
    void store(unsigned slot, Scene* scene);
};

// Where the main loop stands on the timeline.
struct SlotCursor {
    unsigned slot = SceneTimeline::firstSlot;
    unsigned next = SceneTimeline::firstSlot + 1; // index of the next start time in slotTimes

    // Moves on by at most one slot once time has reached the next start time.
    // False when time has reached the end while in the last slot. A time that
    // does not compare (NaN) never moves the cursor.
    bool advance(float time, const float* slotTimes);
};
