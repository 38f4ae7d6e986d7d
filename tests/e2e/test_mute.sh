#!/usr/bin/env bash
# --mute: the demo plays to its end without touching a sound device. The
# audio driver named here does not exist, so any attempt to open the device
# would put up the "BASS" box, which waits for a person.
source "$(dirname "$0")/lib.sh"
start_screen 800x600
SDL_AUDIODRIVER=nosuchdriver start_demo --mute --stats
wait_window "Palovire Demo" >/dev/null
while kill -0 "$DEMO_PID" 2>/dev/null; do
  [[ -z $(window_id "BASS") ]] || fail "a BASS box came up with --mute"
  less_than "$(seconds_since "$DEMO_STARTED")" 120 || fail "the demo still runs after 120s"
  sleep 0.5
done
wait_exit 1
note "exit $DEMO_EXIT after ${DEMO_SECONDS}s"
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT: $(cat "$DEMO_LOG")"
less_than "$DEMO_SECONDS" 54.5 && fail "ended after ${DEMO_SECONDS}s, before the timeline's end"
grep -q '^slot 8 frames' "$DEMO_LOG" || fail "the credits slot was never reached: $(cat "$DEMO_LOG")"
! grep -q BASS "$DEMO_LOG" || fail "a BASS message with --mute: $(cat "$DEMO_LOG")"
