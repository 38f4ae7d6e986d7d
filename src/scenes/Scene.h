// One entry of the timeline. The main loop calls render with the pass's time
// (seconds since the end of loading), the time since the previous pass (0 in
// the first), the spectrum buffer (512 floats, read only) and the current
// slot; every call within a pass gets the same four values. Before the call
// the target context is current and freshly cleared; the matrices are the
// scene's own business.
#pragma once

class Scene {
  public:
    virtual void render(float time, float delta, const float* spectrum, unsigned slot) = 0;
    // What one render call with these values does to the scene's own state,
    // without drawing and without a GL context; so that a seek can bring the
    // scene to a moment. Scenes whose pictures depend only on the call's
    // values have no state and do nothing.
    virtual void update(float /*time*/, float /*delta*/, const float* /*spectrum*/,
                        unsigned /*slot*/) {}
    // Whether update reads the spectrum: a seek analyses the soundtrack only
    // for the passes in which some scene's update does.
    virtual bool updateReadsSpectrum() const { return false; }
    // Back to the state the scene had when it was built.
    virtual void restart() {}
    // Scenes live until the program ends; the destructor exists so that the
    // owner can release them all together.
    virtual ~Scene() = default;
};
