// The viewer's hands on a live run: Space pauses and resumes, Left and Right
// jump 5 s back and forward, Home starts again, and --loop starts again at
// the end. Each jump is one seek: the slot cursor and the scenes' state
// (Passes::seekTo), the music and the timer, moved together.
//
// Paused, music and time stand still and go on together: the passes keep
// running (the window keeps answering) and draw the moment held, with a
// delta of 0, so the picture stays as it is.
#pragma once

#include "platform/Display.h"

class Music;
class Passes;
class Timer;

class LiveControls {
  public:
    static constexpr float jumpSeconds = 5.0f;

    // music: the soundtrack the keys pause and move.
    LiveControls(Passes& passes, Timer& timer, Music& music, bool loopAtEnd);

    // Acts on a key the window took (Key::None: none).
    // Held keys repeat the jumps; pause and Home act on the first press only.
    void onKey(platform::Key key, bool repeated);
    // This pass's time and delta: the timer's readings (elapsed, then
    // delta), or the moment held while paused.
    void read(float& time, float& delta);
    // The timeline has reached its end: with --loop, seeks to 0 and returns
    // true; otherwise false, and the run ends.
    bool startAgainAtEnd();

    // Brings the whole run to time, clamped to the timeline (0 to the end).
    void seek(float time);
    void togglePause();

    Passes& passes;
    Timer& timer;
    Music& music;
    bool loopAtEnd;
    bool paused = false;
    double pausedAt = 0; // the moment held while paused
    float lastTime = 0;  // the time of the latest pass

  private:
    // Where the run stands now, for a jump.
    double now();
};
