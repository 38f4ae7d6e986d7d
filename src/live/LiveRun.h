// A live run's passes, one step at a time: the platform's frame loop
// (platform/FrameLoop.h) calls step(), in a loop of its own on a desktop and
// from the browser's frame callback in a page. The viewer's keys act
// at the start of a pass; passes held by the pause are not counted in the
// figures. Each pass presents what the pass before it drew, so the first
// picture is the second present.
#pragma once

class FrameStats;
class GLWindow;
class LiveControls;
class Music;
class Passes;

class LiveRun {
  public:
    // music: what the passes hear; stats may be null; startedAt: the
    // counter's seconds when the program started, where the first picture is
    // timed from.
    LiveRun(GLWindow& window, Passes& passes, LiveControls& controls, Music& music,
            FrameStats* stats, double startedAt);

    // One pass: presents and takes one event, acts on the viewer's key, and
    // draws this moment's picture. False once the run has ended (the window
    // quit, the timeline ended without --loop, or Escape); it stays ended.
    bool step();

  private:
    void timeFirstPicture();
    void recordPass();

    GLWindow& window;
    Passes& passes;
    LiveControls& controls;
    Music& music;
    FrameStats* stats;
    double startedAt;
    double passStart;
    bool drawn = false;        // a pass has drawn a picture
    bool pictureTimed = false; // and its present has been timed
    bool ended = false;
};
