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
    // Scenes live until the program ends; the destructor exists so that the
    // owner can release them all together.
    virtual ~Scene() = default;
};
