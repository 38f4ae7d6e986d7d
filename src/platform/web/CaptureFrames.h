// The page's own way in for its tests: palovire_render_frame (page.js)
// draws a chosen frame of a capture into the canvas, to compare it with the
// capture's picture. A frame loop's client that can draw such frames offers
// it by deriving from CaptureFrames too; the browser's frame loop asks the
// client it runs for it, and no other frame loop knows of it.
//
// PLATFORM
//   Any browser; the header itself includes nothing of Emscripten's, so
//   that portable code may derive from it.
//
// LIMITATIONS
//   A client that does not derive from it answers every call with 0.
//
// DEPENDENCIES
//   None.
#pragma once

namespace platform {

class CaptureFrames {
  public:
    // Draws frame `frame` of a capture at fps frames a second, now. False
    // when it cannot.
    virtual bool renderCaptureFrame(long frame, int fps) = 0;

  protected:
    ~CaptureFrames() = default;
};

} // namespace platform
