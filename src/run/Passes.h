// The demo's passes. A pass is one moment of the timeline: the slot cursor
// moves on, the spectrum is taken, and the current scene renders into the
// off-screen target and the window with the overlays over it, or, with
// drawing off, only changes its state as those renders would. The live
// loop, the capture and the seek all run their passes through pass(), so a
// seek and a whole run agree on every scene's state.
#pragma once

#include "run/Replay.h"
#include "run/SceneTimeline.h"

#include <cstdint>

class GLCheck;
class GLWindow;
class Music;
class Texture;

// Fills the 512-float spectrum buffer with the soundtrack's spectrum at a
// moment, as Music::spectrumAt does (a live run's ignores the moment and
// gives the sound being heard). A function, or one bound to its object;
// copied freely, it allocates nothing.
class SpectrumAt {
  public:
    using Function = std::uint32_t (*)(double seconds, float* spectrum);
    using Bound = std::uint32_t (*)(void* object, double seconds, float* spectrum);

    SpectrumAt(Function plain) : function(plain) {}
    SpectrumAt(Bound call, void* on) : bound(call), object(on) {}
    // music's spectrumAt; music must outlive the passes given it.
    explicit SpectrumAt(Music& music);

    std::uint32_t operator()(double seconds, float* spectrum) const {
        return bound ? bound(object, seconds, spectrum) : function(seconds, spectrum);
    }

  private:
    Function function = nullptr;
    Bound bound = nullptr;
    void* object = nullptr;
};

class Passes {
  public:
    using SpectrumAt = ::SpectrumAt;
    // Passes a second with which a seek replays the timeline.
    static constexpr int seekRate = 60;

    enum class Drawing {
        On,  // in the window's context: clears, renders the scene into both targets, overlays
        Off, // no GL: each render call of a drawn pass becomes the scene's update
    };

    Passes(GLWindow& window, SceneTimeline& timeline, float* spectrum, Texture& topBar,
           Texture& bottomBar);

    // One pass at `at` seconds (its time is the float nearest), delta seconds
    // after the previous one. False: the demo has ended at this pass, which
    // then takes no spectrum and draws nothing. With drawing off the spectrum
    // is taken only when a scene's update reads it.
    bool pass(double at, float delta, SpectrumAt spectrumAt, Drawing drawing);
    // Brings the slot cursor and the scenes' state to time as a whole run
    // with passes at 0, 1/60, 2/60 ... seconds would have them after a pass
    // at time itself: from the first slot and the scenes' first state, those
    // passes run with drawing off. A time at or past the end leaves the
    // cursor at the end. Allocates nothing; the spectrum buffer is left
    // holding the spectrum at time.
    void seekTo(float time, SpectrumAt spectrumAt);
    // Draws pass `last` of a replay at clock's rate, exactly as a capture at
    // that rate draws its frame `last` (the same times, deltas and spectra):
    // from the first slot and the scenes' first state, the passes before it
    // run with drawing off. False when the demo ends before it; false with
    // nothing changed for a negative pass or a rate below 1.
    bool replayTo(long last, FixedRate clock, SpectrumAt spectrumAt);
    // Back to the first slot and every scene's first state, as before the
    // first pass.
    void rewind();

    GLWindow& window;
    SceneTimeline& timeline;
    float* spectrum;
    Texture& topBar;
    Texture& bottomBar;
    SlotCursor cursor;
    // --gl-check: each drawn pass ends with a look at the errors of every
    // context it drew with (null: none).
    GLCheck* glCheck = nullptr;

  private:
    bool updatesReadSpectrum(float time) const;
    void renderScene(float time, float delta, bool drawn);
    void renderOverlays(float time, float delta, bool drawn);
};
