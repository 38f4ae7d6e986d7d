#!/usr/bin/env bash
# SIGTERM and SIGINT end a live run promptly, as the close box would (exit 0,
# the window gone, the display as it was), also while a message box is up:
# with no usable sound device the "BASS" box waits for a person.
source "$(dirname "$0")/lib.sh"
start_screen 800x600

# Each case: the signal, the audio driver, and the window to wait for before sending it.
cases=(
  "TERM|nosuchdriver|BASS"
  "INT|nosuchdriver|BASS"
  "TERM|dummy|Palovire Demo"
  "INT|dummy|Palovire Demo"
)
for case in "${cases[@]}"; do
  IFS='|' read -r signal driver window <<<"$case"
  # An audio driver that does not exist fails the device as a machine without one would.
  SDL_AUDIODRIVER=$driver start_demo
  wait_window "$window" >/dev/null
  sleep 0.5
  sent=$(date +%s.%N)
  kill -s "$signal" "$DEMO_PID"
  wait_exit 2
  took=$(seconds_since "$sent")
  note "SIG$signal with \"$window\" up: exit $DEMO_EXIT after ${took}s"
  [[ $DEMO_EXIT -eq 0 ]] || fail "SIG$signal with \"$window\" up: exit $DEMO_EXIT: $(cat "$DEMO_LOG")"
  [[ -z $(window_id "BASS") ]] || fail "a BASS box is left after SIG$signal"
  [[ -z $(window_id "Palovire Demo") ]] || fail "the demo window is left after SIG$signal"
  size=$(xdpyinfo | awk '/dimensions:/{print $2}')
  [[ $size == 800x600 ]] || fail "the display is now $size"
done
