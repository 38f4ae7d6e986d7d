// The GL's first use of each way the demo draws, paid before the timeline
// starts instead of in the first passes of each scene.
//
// A software GL (Mesa's llvmpipe) compiles code for every combination of
// state the first time it draws with it, once per context: a texture format
// and its filters, blending, sphere mapping, vertex arrays with normals, the
// window's and the p-buffer's targets. That takes up to tens of
// milliseconds a scene. warmUpDrawing has each kind of scene the timeline
// shows warm itself (Scene.h; once, in the timeline's order) and draws the
// overlays, with tiny stand-in textures and a one-triangle model, in both
// targets, one after the other on the calling thread.
#pragma once

class GLWindow;

// Draws the stand-ins into the p-buffer and the window's back buffer, then
// clears both and frees the stand-ins. Nothing of it is ever presented; every
// piece of GL state it touches (matrices, enables, bindings, colour, blend
// and texture-coordinate modes, client arrays) is as it found it, in both
// contexts, and the window's context is current again afterwards. Without a
// current GL context it does nothing.
void warmUpDrawing(GLWindow& window);
