#!/usr/bin/env bash
# The Windows build under Wine, started as a user would (full screen, the
# display switched to 800 x 600), plays its 54.5 s and ends by itself with 0,
# leaving the sync log empty.
source "$(dirname "$0")/lib.sh"
start_screen 800x600
unpack
start_demo --stats
wait_window "Palovire Demo" 60 >/dev/null
dismiss_sound_box
wait_exit 180
note "exit $DEMO_EXIT after ${DEMO_SECONDS}s"; cat "$DEMO_LOG" >&2
[[ $DEMO_EXIT -eq 0 ]] || fail "exit code $DEMO_EXIT"
less_than "$DEMO_SECONDS" 54.5 && fail "ended after ${DEMO_SECONDS}s"
grep -q '^slot 8 frames' "$DEMO_LOG" || fail "the credits slot was never reached"
[[ -f $APP/Data/foo.log ]] || fail "no sync log"
[[ -s $APP/Data/foo.log ]] && fail "the sync log is not empty: $(head -3 "$APP/Data/foo.log")"
true
