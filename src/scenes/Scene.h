// One entry of the timeline. The passes call render with the pass's time
// (seconds since the end of loading), the time since the previous pass (0 in
// the first) and the spectrum buffer (512 floats, read only); every call
// within a pass gets the same three values.
//
// What a scene inherits, in either target: the target current with its
// viewport, whose size the scene must not assume. The window's is the
// picture: 800 x 600 by default, and with --fit or a capture's --size the
// largest of those proportions that fits the screen or the frame (any
// width and height within the GL's limits then, its place in the frame
// left to the window). The p-buffer's is square: 256 x 256 at 600 rows of
// picture, in proportion to the picture's rows at other sizes. Colour and
// depth cleared, but for the logo, which is drawn over the window's picture
// after the other overlays; depth testing on with GL_LESS, back faces
// culled, normals normalised; lighting, texturing, blending and
// texture-coordinate generation off; the texture matrix the identity. All
// else it relies on it sets itself: both matrices and the matrix mode, the
// colour, the blend function, the textures it binds. It turns off again
// what it turned on. Its depth values stay for the rest of the pass: the
// overlays all lie at the middle of the depth range, so a scene that draws
// there (the flash's full-target quad) hides the overlays drawn after it.
//
// Each kind of scene also has a static warmUp(), which its row kind in the
// timeline's table names: before the timeline starts, in the target current
// and with the state a render inherits, it draws every way the kind draws,
// once, with stand-ins for its content (scenes/StandIns.h), so that the GL
// pays for its first use of each then rather than in the kind's first
// passes. It may leave any state for the caller to restore, and frees what
// it made. A kind that draws nothing has none.
#pragma once

class Scene {
  public:
    virtual void render(float time, float delta, const float* spectrum) = 0;
    // What one render call with these values does to the scene's own state,
    // without drawing and without a GL context; so that a seek can bring the
    // scene to a moment. Scenes whose pictures depend only on the call's
    // values have no state and do nothing.
    virtual void update(float /*time*/, float /*delta*/, const float* /*spectrum*/) {}
    // Whether update reads the spectrum: a seek analyses the soundtrack only
    // for the passes in which some scene's update does.
    virtual bool updateReadsSpectrum() const { return false; }
    // Back to the state the scene had when it was built.
    virtual void restart() {}
    // Scenes live until the program ends; the destructor exists so that the
    // owner can release them all together.
    virtual ~Scene() = default;
};
